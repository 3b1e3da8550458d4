#include "platform/qt/qt_ports.h"

#include "platform/qt/help_placement.h"

#include "ports/game_dir.h"
#include "model/game_files.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QSpacerItem>
#include <QInputDialog>
#include <QPushButton>
#include <QMessageBox>
#include <QUrl>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tovrik {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Wide enough that a window manager's title bar, with its buttons, shows the
// whole title: on its own a message box is only as wide as its text.
int widthForTitle(const QWidget& box, const QString& title) {
    return std::max(320, box.fontMetrics().horizontalAdvance(title) * 2 + 200);
}

// Once the box is complete: setting its icon or buttons lays it out anew.
void fitTitle(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(widthForTitle(box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// The help file is a page of text and a few headings; more than this is no
// help of the game's, and a browser laying out more would hold the game up.
constexpr std::size_t MaxHelpBytes = 1u << 20;

// Shows the help file's bytes as the game directory handed them over and
// opens nothing itself: no other file, however a page names it.
class HelpBrowser : public QTextBrowser {
public:
    QUrl page;
    QByteArray bytes;
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::HtmlResource && name.adjusted(QUrl::RemoveFragment) == page && !bytes.isEmpty())
            return bytes;
        return {};
    }
};

}  // namespace

int QtDialogs::MsgBox(const std::string& text, const std::string& title, int style) {
    QWidget* parent = parent_ ? *parent_ : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(q(title));
    box.setText(q(text));
    if (style == MB_YESNO_QUESTION) {
        box.setIcon(QMessageBox::Question);
        QAbstractButton* yes = box.addButton(QMessageBox::Yes);
        QAbstractButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // The question has only Yes and No: Escape or the close box must not
        // count as No, which would throw the player's work away.
        QAbstractButton* neither = box.addButton(QString(), QMessageBox::RejectRole);
        neither->hide();
        box.setEscapeButton(neither);
        fitTitle(box);
        do {
            box.exec();
        } while (box.clickedButton() != yes && box.clickedButton() != no);
        if (parent) parent->activateWindow();
        return box.clickedButton() == yes ? ID_YES : ID_NO;
    }
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Ok);
    fitTitle(box);
    box.exec();
    if (parent) parent->activateWindow();
    return ID_OK;
}

std::string QtDialogs::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    QWidget* parent = parent_ ? *parent_ : nullptr;
    QInputDialog dialog(parent);
    dialog.setWindowTitle(q(title));
    dialog.setLabelText(q(prompt));
    dialog.setTextValue(q(defaultText));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setMinimumWidth(widthForTitle(dialog, dialog.windowTitle()));
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (parent) parent->activateWindow();
    if (!ok) return {};
    return dialog.textValue().toStdString();
}

std::string QtProfile::profilePath() {
    // A relative XDG value means nothing (it would name a folder inside the
    // game directory): it is passed over as if it were not set.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && config[0] == '/' ? config : "";
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        std::string h = home && home[0] == '/' ? home : "";
        // No HOME: the home the system has for this user, never "/".
        if (h.empty())
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') h = pw->pw_dir;
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        if (h.empty() || h == "/") return {};
        base = h + "/.config";
    }
    return base + "/" + ProfileFolder + "/" + ProfileFileName;
}

QtProfile::QtProfile(GameDir& files) : IniProfile(profilePath(), files) {
    const std::filesystem::path folder = std::filesystem::path(profilePath()).parent_path();
    if (!folder.empty()) files.sweepParts(folder);
}

QtProcess::~QtProcess() {
    if (lock_ >= 0) ::close(lock_);
}

bool QtProcess::AnotherInstanceRunning() {
    // The lock is the game directory itself, whatever runtime folder a copy
    // is given: the system drops it when its copy ends, however it ends, so
    // none is ever left behind, and nothing is written for it.
    if (lock_ < 0) lock_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0) return false;
    if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) return false;
    // A folder that cannot be locked at all (a file system without locks)
    // shows no running copy: this one runs, without the lock.
    return errno == EWOULDBLOCK;
}

std::string QtProcess::currentDirectory() {
    std::string path(256, '\0');
    while (!::getcwd(path.data(), path.size())) {
        if (errno != ERANGE) return {};
        path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
}

bool QtProcess::setCurrentDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::uint32_t QtProcess::clockSeed() {
    return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu);
}

void QtAddress::OpenAddress(const std::string& url) { QDesktopServices::openUrl(QUrl(q(url))); }

void QtHelp::OpenHelpContents(const std::string& file) {
    if (!browser_) {
        browser_ = new HelpBrowser();
        browser_->setObjectName("helpWindow");
        browser_->setAttribute(Qt::WA_DeleteOnClose);
        browser_->setWindowTitle("TOVRIK HELP");
        browser_->resize(640, 520);
        browser_->setOpenExternalLinks(true);
        // The help window's own keys; the game's shortcuts do not reach it.
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), browser_.data());
        QObject::connect(close, &QShortcut::activated, browser_.data(), &QWidget::close);
        auto* copy = new QShortcut(QKeySequence::Copy, browser_.data());
        QObject::connect(copy, &QShortcut::activated, browser_.data(), &QTextBrowser::copy);
        auto* all = new QShortcut(QKeySequence::SelectAll, browser_.data());
        QObject::connect(all, &QShortcut::activated, browser_.data(), &QTextBrowser::selectAll);
        // A window of its own, beside the game's where the screen has room.
        if (QWidget* main = main_ ? *main_ : nullptr) {
            const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
            if (screen) {
                // The help's frame is not known before it shows: it gets the game's.
                const QSize frame = main->frameGeometry().size() - main->geometry().size();
                const QRect where = placeHelpWindow(main->frameGeometry(), browser_->size() + frame, screen->availableGeometry());
                browser_->resize(where.size() - frame);
                browser_->move(where.topLeft());
            }
        }
    }
    // A regular file of the game directory (the current one since start-up,
    // whatever bytes its path holds), not empty, read afresh at every opening
    // so the reader always starts at the contents and a changed help file shows.
    FileResult read = files_.read(".", file, MaxHelpBytes);
    if (read.ok() && read.bytes.empty()) read.error = FileError::Missing;
    auto* browser = static_cast<HelpBrowser*>(browser_.data());
    if (read.ok()) {
        // The name only tells the browser which text it shows; it reads nothing itself.
        QUrl url = QUrl::fromLocalFile(QDir::current().absoluteFilePath(q(file)));
        browser->page = url;
        browser->bytes = QByteArray::fromStdString(read.bytes);
        if (browser_->source().adjusted(QUrl::RemoveFragment) == url) browser_->reload();
        url.setFragment("contents");
        browser_->setSource(url, QTextDocument::HtmlResource);
        browser_->clearHistory();
    } else {
        browser->bytes.clear();
        browser_->setSource(QUrl());
        browser_->setHtml("<h2>TOVRIK HELP</h2><p>The help file <b>" + QString::fromUtf8(file).toHtmlEscaped() +
                          "</b> could not be read from the game directory<br><tt>" +
                          QDir::currentPath().toHtmlEscaped() + "</tt><br>(" +
                          QString::fromUtf8(describe(read)).toHtmlEscaped() + ").</p>");
    }
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

void QtHelp::CloseHelp() {
    if (browser_) browser_->close();
}

}  // namespace tovrik
