#pragma once
// The level programs' options, read by CLI11: "--" ends the options, so a
// file whose name begins with '-' can still be named, and every refusal comes
// back as one line in the tools' own words. And what they print back of what
// they were given, made safe for a terminal.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace tovrik::commandline {

// The length of the whole UTF-8 character at `i`, or 0 when the bytes there are none.
inline std::size_t characterAt(const std::string& text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return 0;
    return len;
}

// Text from a file or a title as it may go to a terminal: control characters
// (escape sequences among them) and bytes that are not UTF-8 shown as \xHH.
inline std::string shown(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = characterAt(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        const bool control = len == 0 || c < 0x20 || c == 0x7f ||
                             (len == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0);
        if (!control) {
            out.append(text, i, len);
            i += len;
            continue;
        }
        for (std::size_t k = 0; k < std::max<std::size_t>(len, 1); ++k) {
            static const char Hex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(text[i + k]);
            out += "\\x";
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
        i += std::max<std::size_t>(len, 1);
    }
    return out;
}

struct BadOption {
    std::string message;
};

// An option with one value; given twice, the last one counts.
inline CLI::Option* valued(CLI::App& app, const std::string& name, std::string& value) {
    return app.add_option(name, value)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// A command's own options and words: the app knows no help of its own (the
// tools print theirs), and what it does not know is refused by name.
inline void parse(CLI::App& app, std::vector<std::string> args) {
    app.set_help_flag();
    app.allow_extras();
    std::reverse(args.begin(), args.end());  // CLI11 takes the words last first
    try {
        app.parse(args);
    } catch (const CLI::ArgumentMismatch& e) {
        // the only mismatch left with one-value options: the value is missing
        const std::string what = e.what();
        throw BadOption{"option " + what.substr(0, what.find(':')) + " needs a value"};
    } catch (const CLI::ParseError& e) {
        throw BadOption{e.what()};
    }
    // after "--" a word beginning with '-' is a word, not an option
    bool optionsEnded = false;
    for (const std::string& extra : app.remaining()) {
        if (extra == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        throw BadOption{!optionsEnded && extra.size() > 1 && extra[0] == '-' ? "unknown option " + extra
                                                                              : "too many arguments"};
    }
}

// What a program printed reaches no one when standard output cannot take it
// (a full disk, /dev/full): that is said with the reason, and the status is
// not 0, so a script never takes a cut level or solution for a whole one.
inline int outputWritten(const char* program, int status) {
    errno = 0;
    std::cout.flush();
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout;
    const int error = errno;
    if (!failed) return status;
    std::cerr << program << ": cannot write standard output" << (error ? std::string(": ") + std::strerror(error) : "")
              << "\n";
    return status != 0 ? status : 3;
}

}  // namespace tovrik::commandline
