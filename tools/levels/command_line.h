#pragma once
// The level programs' options, read by CLI11: "--" ends the options, so a
// file whose name begins with '-' can still be named, and every refusal comes
// back as one line in the tools' own words.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace tovrik::commandline {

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
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;
        throw BadOption{extra.size() > 1 && extra[0] == '-' ? "unknown option " + extra : "too many arguments"};
    }
}

}  // namespace tovrik::commandline
