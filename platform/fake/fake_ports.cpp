/*
 * Answers dialog, profile and music calls from queues and maps that a test fills beforehand,
 * noting messages, questions, successful writes and commands for it to read back.
 */
#include "platform/fake/fake_ports.h"

namespace tovrik {

int FakeDialogs::MsgBox(const std::string& text, const std::string& title, int style) {
    messages.push_back({text, title, style});
    // Runs before an answer is taken, so the callback can still queue the answer to this very
    // question.
    if (onMessage) onMessage(messages.back());
    // A message with any other style uses up no answer, which keeps the queue in step with the
    // Yes/No questions.
    if (style != MB_YESNO_QUESTION) return ID_OK;
    if (msgAnswers.empty()) return ID_YES;
    const int answer = msgAnswers.front();
    msgAnswers.pop_front();
    return answer;
}

std::string FakeDialogs::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    inputs.push_back({prompt, title, defaultText});
    if (inputAnswers.empty()) return {};
    std::string answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

std::optional<std::string> FakeProfile::read(const std::string& section, const std::string& key) {
    const auto it = values.find({section, key});
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool FakeProfile::write(const std::string& section, const std::string& key, const std::string& text) {
    if (!writable) return false;
    ++writes;
    values[{section, key}] = text;
    return true;
}

int FakeMusic::mciSendString(const std::string& command, std::string& reply) {
    commands.push_back(command);
    // Commands match as whole strings; without a listed reply the caller's text stays as it was.
    if (const auto it = replies.find(command); it != replies.end()) reply = it->second;
    if (const auto it = results.find(command); it != results.end()) return it->second;
    return 0;
}

}  // namespace tovrik
