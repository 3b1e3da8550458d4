/*
 * Stands in for the window, dialogs, profile, sound, music, help, address and process behind the
 * game's port interfaces, so the game can run without a screen. A test sets public fields before
 * or between calls, the game calls through the interfaces, and the test then reads the recorded
 * lists and counters. FakePorts owns one of each and hands out their addresses as a Ports value.
 * The file port differs: it works on a real folder through FaultyGameDir.
 */
#pragma once
// Scripted, recording ports for the headless game driver: the tests answer
// dialogs, set the window's size and state, and read back what was shown,
// played, stored and opened.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_game_dir.h"
#include "ports/ports.h"

namespace tovrik {

class FakeWindow : public WindowPort {
public:
    // The size and state are plain fields, so a test can resize or minimize the window between two
    // calls and the game sees the new values at its next query.
    int width = 640, height = 442;
    bool minimized = false;
    int screenW = 1280, screenH = 1024;
    int refreshes = 0;
    int mainFocus = 0;
    int aboutShown = 0;
    int editBarChanges = 0;
    bool ended = false;
    // Runs while the About window is "open", so a test can look at it or tick its timer.
    std::function<void()> onAbout;

    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    bool isMinimized() const override { return minimized; }
    int screenWidth() const override { return screenW; }
    int screenHeight() const override { return screenH; }
    void refresh() override { ++refreshes; }
    void focusMainWindow() override { ++mainFocus; }
    // The count rises before the hook runs, so a test inside onAbout already sees this opening
    // counted. The call returns when the hook does, as a modal window returns on closing; with no
    // hook it returns at once.
    void showAboutModal() override {
        ++aboutShown;
        if (onAbout) onAbout();
    }
    void editBarChanged() override { ++editBarChanges; }
    // Only sets a flag and returns, so the caller's remaining statements still run.
    void endProgram() override { ended = true; }
};

struct ShownMessage {
    std::string text, title;
    int style;
};
struct AskedInput {
    std::string prompt, title, defaultText;
};

class FakeDialogs : public DialogPort {
public:
    std::vector<ShownMessage> messages;
    std::vector<AskedInput> inputs;
    std::deque<int> msgAnswers;          // answers to Yes/No questions; Yes when none left
    std::deque<std::string> inputAnswers;  // typed answers; Cancel (empty) when none left
    std::function<void(const ShownMessage&)> onMessage;

    int MsgBox(const std::string& text, const std::string& title, int style) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
};

class FakeProfile : public ProfilePort {
public:
    // Keyed by section and key together, so the same key in two sections holds two separate
    // values.
    std::map<std::pair<std::string, std::string>, std::string> values;
    bool writable = true;
    int writes = 0;

    std::optional<std::string> read(const std::string& section, const std::string& key) override;
    bool write(const std::string& section, const std::string& key, const std::string& text) override;
    // Shorthand for a test that looks up a key of the "Tvk" section; it goes through the same
    // read() as the game.
    std::optional<std::string> tvk(const std::string& key) { return read("Tvk", key); }
};

class FakeSound : public SoundPort {
public:
    std::vector<std::string> played;
    void PlaySoundAsync(const std::string& file) override { played.push_back(file); }
};

class FakeMusic : public MusicPort {
public:
    std::vector<std::string> commands;
    // Result and status reply per command; commands not listed succeed with no reply.
    std::map<std::string, int> results;
    std::map<std::string, std::string> replies;
    int mciSendString(const std::string& command, std::string& reply) override;
};

class FakeHelp : public HelpPort {
public:
    std::vector<std::string> opened;
    int closes = 0;
    void OpenHelpContents(const std::string& file) override { opened.push_back(file); }
    void CloseHelp() override { ++closes; }
};

class FakeAddress : public AddressPort {
public:
    std::vector<std::string> opened;
    void OpenAddress(const std::string& url) override { opened.push_back(url); }
};

class FakeProcess : public ProcessPort {
public:
    bool anotherInstance = false;
    std::string cwd;
    std::vector<std::string> cwdChanges;
    // A fixed seed makes whatever is derived from it repeatable from run to run; a test changes it
    // to get another sequence.
    std::uint32_t seed = 12345;
    bool AnotherInstanceRunning() override { return anotherInstance; }
    std::string currentDirectory() override { return cwd; }
    // Records the request and reports success but leaves cwd alone, so currentDirectory() keeps
    // returning what the test set.
    bool setCurrentDirectory(const std::string& path) override {
        cwdChanges.push_back(path);
        return true;
    }
    std::uint32_t clockSeed() override { return seed; }
};

struct FakePorts {
    FakeWindow window;
    FakeDialogs dialogs;
    FakeProfile profile;
    FakeSound sound;
    FakeMusic music;
    FakeHelp help;
    FakeAddress address;
    FakeProcess process;
    FaultyGameDir files;

    // The result holds pointers into this object, which must outlive it and stay where it is: a
    // copy of FakePorts needs its own ports() call.
    Ports ports() {
        return Ports{&window, &dialogs, &profile, &sound, &music, &help, &address, &process, &files};
    }
};

}  // namespace tovrik
