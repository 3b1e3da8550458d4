#pragma once
// The outside world as the game sees it. Every handler reaches the screen,
// the dialogs, the profile, sound, music, help and links only through these.
// platform/qt/ holds the real ones, platform/fake/ the scripted ones for tests.

#include <cstdint>
#include <optional>
#include <string>

namespace tovrik {

class GameDir;  // ports/game_dir.h

class WindowPort {
public:
    virtual ~WindowPort() = default;
    // The main window's client area in pixels, and whether it is minimised.
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual bool isMinimized() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // Show the persistent image, the counters and the controls as the game state has them.
    virtual void refresh() = 0;
    // The keyboard goes back to the main window (after the edit bar's "&Test").
    virtual void focusMainWindow() = 0;
    // Shows the About window modally from its model in the game state; returns when it is closed.
    virtual void showAboutModal() = 0;
    // The edit bar's model changed: create, rebuild or destroy the tool window to match.
    virtual void editBarChanged() = 0;
    // Ends the program: every window closes and no further event runs.
    virtual void endProgram() = 0;
};

// Message dialog styles and results.
inline constexpr int MB_OK_EXCLAMATION = 48;
inline constexpr int MB_YESNO_QUESTION = 36;
inline constexpr int ID_OK = 1;
inline constexpr int ID_YES = 6;
inline constexpr int ID_NO = 7;

class DialogPort {
public:
    virtual ~DialogPort() = default;
    // Modal; returns 1 (OK), 6 (Yes) or 7 (No).
    virtual int MsgBox(const std::string& text, const std::string& title, int style) = 0;
    // Modal; the text in the field for OK, an empty text for Cancel.
    virtual std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) = 0;
};

class ProfilePort {
public:
    virtual ~ProfilePort() = default;
    // The stored text, or nullopt when the key is missing.
    virtual std::optional<std::string> read(const std::string& section, const std::string& key) = 0;
    // False when the value could not be stored.
    virtual bool write(const std::string& section, const std::string& key, const std::string& text) = 0;
};

class SoundPort {
public:
    virtual ~SoundPort() = default;
    // Returns at once while the sound plays; silent on any failure.
    virtual void PlaySoundAsync(const std::string& file) = 0;
};

class MusicPort {
public:
    virtual ~MusicPort() = default;
    // A sequencer command string ("OPEN x TYPE SEQUENCER ALIAS a", "PLAY a FROM 0",
    // "STOP a", "STATUS a MODE", "CLOSE a"); 0 on success. The status query
    // writes its answer ("stopped", "playing", ...) into reply.
    virtual int mciSendString(const std::string& command, std::string& reply) = 0;
};

class HelpPort {
public:
    virtual ~HelpPort() = default;
    virtual void OpenHelpContents(const std::string& file) = 0;
    virtual void CloseHelp() = 0;
};

class AddressPort {
public:
    virtual ~AddressPort() = default;
    // Hands a web or "mailto:" address to the system; failure is ignored.
    virtual void OpenAddress(const std::string& url) = 0;
};

class ProcessPort {
public:
    virtual ~ProcessPort() = default;
    virtual bool AnotherInstanceRunning() = 0;
    virtual std::string currentDirectory() = 0;
    virtual bool setCurrentDirectory(const std::string& path) = 0;
    // Seed for the random generator, taken from the clock once per run.
    virtual std::uint32_t clockSeed() = 0;
};

struct Ports {
    WindowPort* window = nullptr;
    DialogPort* dialogs = nullptr;
    ProfilePort* profile = nullptr;
    SoundPort* sound = nullptr;
    MusicPort* music = nullptr;
    HelpPort* help = nullptr;
    AddressPort* address = nullptr;
    ProcessPort* process = nullptr;
    GameDir* files = nullptr;  // made once at start-up; every file of the game goes through it
};

}  // namespace tovrik
