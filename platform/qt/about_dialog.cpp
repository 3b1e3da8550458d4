/*
 * Shows the game's About window as a fixed-size Qt dialog. The constructor builds the widgets from
 * the state in game.frm_About, reading captions, visibility, timer and position once, so these
 * must be set before the dialog is made. From then on control runs the other way: link clicks, the
 * OK button and timer ticks call the game's handlers, and after a tick the icon view shows what
 * changed. A picture missing from the resources is replaced by styled text in the same place.
 */
#include "platform/qt/about_dialog.h"

#include <algorithm>

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "platform/qt/surface_view.h"
#include "core/animations.h"
#include "shell/about.h"
#include "shell/help_links.h"

namespace tovrik {

namespace {

const QColor LightGrey(192, 192, 192);

// A picture that opens an address when clicked.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A plain callback, so the class needs no signal of its own and no Q_OBJECT. While it is
    // empty, clicks do nothing.
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onClick) onClick();
    }
};

// The hot spot is read from a small text resource holding two numbers, x and y: "5 2" puts it 5
// pixels right and 2 down. simplified() strips line ends and double spaces, which would otherwise
// add empty parts. Without exactly two parts it stays at the top left corner, and without the
// picture the system's pointing hand is used.
QCursor linkCursor() {
    QPixmap pix(":/about/link_cursor.png");
    if (pix.isNull()) return QCursor(Qt::PointingHandCursor);
    int hx = 0, hy = 0;
    QFile hotspot(":/about/link_cursor.hotspot");
    if (hotspot.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = hotspot.readAll().simplified().split(' ');
        if (parts.size() == 2) {
            hx = parts[0].toInt();
            hy = parts[1].toInt();
        }
    }
    return QCursor(pix, hx, hy);
}

}  // namespace

AboutDialog::AboutDialog(GameState& game, QWidget* parent) : QDialog(parent), game_(game) {
    AboutWindow& about = game_.frm_About;
    setWindowTitle("ABOUT TOVRIK");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // All places below are absolute pixels in this client area; no layout moves them.
    setFixedSize(AboutWindow::ClientWidth, AboutWindow::ClientHeight);
    setModal(true);
    setObjectName("frm_About");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, LightGrey);
    pal.setColor(QPalette::Button, LightGrey);
    setPalette(pal);
    setAutoFillBackground(true);

    // The view gets the address of the game's own icon surface, so the game must outlive the
    // dialog.
    icon_ = new SurfaceView(&about.pic_Icon, this);
    icon_->setObjectName("pic_Icon");
    icon_->setGeometry(16, 16, 32, 32);

    picture("img_Title", ":/about/title.png", "TOVRIK 1.0", QRect(48, 8, 357, 49), TextKind::Title);
    picture("img_Notice0", ":/about/notice.png", "Freeware puzzle game from Orvanta", QRect(48, 56, 308, 29),
            TextKind::Line)
        ->setVisible(about.img_Notice0.visible);
    picture("img_Author0", ":/about/author.png", "by Orvanta", QRect(48, 80, 91, 29), TextKind::Line)
        ->setVisible(about.img_Author0.visible);
    const QRect winPlaces[4] = {{48, 56, 101, 29}, {48, 80, 221, 29}, {48, 56, 140, 29}, {48, 80, 250, 29}};
    const char* winTexts[4] = {"Well done !", "Ready to enter next level ...", "Congratulation !",
                               "You have completed all levels !"};
    for (int i = 0; i < 4; ++i) {
        picture(QString("img_Win%1").arg(i), QString(":/about/win%1.png").arg(i), winTexts[i], winPlaces[i],
                TextKind::Line)
            ->setVisible(about.img_Win[static_cast<std::size_t>(i)].visible);
    }

    const auto& a = makerAddresses();
    struct Link {
        const char* name;
        const char* res;
        std::string text;
        QRect where;
        std::function<void()> click;
    };
    const Link links[4] = {
        {"img_Web0", ":/about/web0.png", a.webHost, {48, 120, 162, 26}, [this] { img_Web_Click(game_, 0); }},
        {"img_Web1", ":/about/web1.png", a.secondWebHost, {48, 152, 192, 26},
         [this] { img_Web_Click(game_, 1); }},
        {"img_Email0", ":/about/email0.png", a.supportMail, {48, 184, 192, 26}, [this] { img_Email_Click(game_, 0); }},
        {"img_Email1", ":/about/email1.png", a.webmasterMail, {48, 216, 215, 26},
         [this] { img_Email_Click(game_, 1); }},
    };
    const QCursor cursor = linkCursor();
    for (const auto& l : links) {
        // The downcast holds only because TextKind::Link makes picture() create a LinkLabel; with
        // another kind it would be undefined behaviour.
        auto* label = static_cast<LinkLabel*>(picture(l.name, l.res, QString::fromStdString(l.text), l.where, TextKind::Link));
        // The callback is copied into the label, so it survives the local links array.
        label->onClick = l.click;
        label->setCursor(cursor);
    }

    auto* ok = new QPushButton(QString::fromStdString(about.btn_Ok.caption), this);
    ok->setObjectName("btn_Ok");
    ok->setGeometry(408, 16, 73, 25);
    ok->setDefault(true);
    ok->setFocus();
    // The game's handler runs first, then accept() closes the dialog.
    connect(ok, &QPushButton::clicked, this, [this] {
        frm_About_btn_Ok_Click(game_);
        accept();
    });

    // The game draws the next icon state before the view is asked to show the changes; the other
    // way round each frame would appear one tick late.
    connect(&timer_, &QTimer::timeout, this, [this] {
        frm_About_tmr_Icon_Timer(game_);
        icon_->showChanges();
    });
    // An interval of 0 means "not running" in the game's timer model, but a QTimer started with 0
    // fires whenever the event loop is idle, hence the check.
    if (about.tmr_Icon.enabled && about.tmr_Icon.interval > 0) timer_.start(about.tmr_Icon.interval);

    // The position is clamped first and then moved by the screen's origin: a left of -20 on a
    // screen that begins at x = 1280 gives 1280.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Centred by the game; on a screen smaller than the window (a large scale
    // factor) its title bar stays on the screen all the same.
    if (screen) move(std::max(0, about.left) + screen->geometry().x(), std::max(0, about.top) + screen->geometry().y());
}

// The label is a child of the dialog, which deletes it. The kind matters even when the picture
// loads, since it selects the widget class; fonts and colours apply only to the fallback text.
QLabel* AboutDialog::picture(const QString& name, const QString& resource, const QString& fallbackText, QRect where,
                             TextKind kind) {
    QLabel* label = kind == TextKind::Link ? new LinkLabel(this) : new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(where);
    const QPixmap pix(resource);
    if (!pix.isNull()) {
        label->setPixmap(pix);
        label->setScaledContents(true);
        return label;
    }
    // No picture: the same words, drawn to fill the control as the picture would.
    label->setText(fallbackText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font("DejaVu Sans");
    QPalette pal = label->palette();
    // Each case must set a pixel size: the loop below reads pixelSize(), which is -1 for a font
    // sized in points, and would end at once. A 15-pixel line in a place 91 wide shrinks until it
    // measures 89 or less, or reaches 9 pixels.
    switch (kind) {
        case TextKind::Title:
            font.setFamily("DejaVu Serif");
            font.setBold(true);
            font.setPixelSize(38);
            pal.setColor(QPalette::WindowText, QColor(192, 0, 0));
            break;
        case TextKind::Line:
            font.setBold(true);
            font.setPixelSize(15);
            pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
            break;
        case TextKind::Link:
            font.setPixelSize(14);
            font.setUnderline(true);
            pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
            break;
    }
    // Smaller letters rather than a clipped word: the control's size is fixed.
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(fallbackText) > where.width() - 2)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    label->setPalette(pal);
    return label;
}

void AboutDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Line1: an etched rule between the texts and the links.
    QPainter painter(this);
    // Grey directly above white reads as a groove. It lies between the author line, which ends at
    // 109, and the first link at 120.
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(56, 112, 480, 112);
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.drawLine(56, 113, 480, 113);
}

}  // namespace tovrik
