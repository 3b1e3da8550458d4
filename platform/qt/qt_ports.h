#pragma once
// The real dialogs, profile, process services, addresses and help window.

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QWidget>
#include <memory>

#include "files/ini_profile.h"
#include "ports/ports.h"

namespace tovrik {

class QtDialogs : public DialogPort {
public:
    explicit QtDialogs(QWidget** parent) : parent_(parent) {}
    int MsgBox(const std::string& text, const std::string& title, int style) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;

private:
    QWidget** parent_;  // the main window once it exists
};

// $XDG_CONFIG_HOME/tovrik/tovrik.ini (default ~/.config/tovrik/tovrik.ini).
// No lock file: the single-instance lock keeps a second copy from writing.
class QtProfile : public IniProfile {
public:
    explicit QtProfile(GameDir& files);
    // As bytes, whatever the home's path holds; empty when there is no home at all.
    static std::string profilePath();
};

// Paths are bytes here: a game directory whose name is not UTF-8 works like any other.
class QtProcess : public ProcessPort {
public:
    ~QtProcess() override;
    // True while another copy runs on this same game directory.
    bool AnotherInstanceRunning() override;
    std::string currentDirectory() override;
    bool setCurrentDirectory(const std::string& path) override;
    std::uint32_t clockSeed() override;

private:
    int lock_ = -1;  // the game directory, held locked while the game runs
};

class QtAddress : public AddressPort {
public:
    void OpenAddress(const std::string& url) override;
};

// The help window: the HTML help file of the game directory in a browser of its own.
class QtHelp : public HelpPort {
public:
    // mainWindow: where the main window will be, to open the help over it.
    explicit QtHelp(GameDir& files, QWidget** mainWindow = nullptr) : files_(files), main_(mainWindow) {}
    void OpenHelpContents(const std::string& file) override;
    void CloseHelp() override;
    QTextBrowser* window() const { return browser_; }

private:
    GameDir& files_;
    QWidget** main_;
    QPointer<QTextBrowser> browser_;
};

// Sound and music for machines without an audio back end.
class SilentSound : public SoundPort {
public:
    void PlaySoundAsync(const std::string&) override {}
};
class SilentMusic : public MusicPort {
public:
    int mciSendString(const std::string&, std::string&) override { return 1; }
};

}  // namespace tovrik
