/*
 * Runs one tovrik-levels command: run picks it, has its options parsed into Options and passes
 * them to a cmd function, which does the work and returns an exit status. Input comes in through
 * readWhole, and loadLevels turns it into FileLevel entries from level records or text notation.
 * Files go out through writeOut, with GameDir doing the writing. Code that cannot go on with its
 * input throws BadInput, which run turns into a message and ExitBadInput. check, and solve on a
 * file of several levels, share inLevelOrder, which searches on several threads but prints in
 * level order.
 */
#include "tools/levels/levels_tool.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "model/game_files.h"
#include "ports/game_dir.h"
#include "model/step_rules.h"
#include "model/level_record.h"
#include "model/names.h"
#include "solver/solver.h"
#include "tools/levels/command_line.h"
#include "tools/levels/improve.h"
#include "tools/levels/notation.h"

namespace tovrik::levelstool {

namespace fs = std::filesystem;

namespace {

// Goes in front of the error messages run prints; the notes on skipped levels are printed without
// it.
const char* const Program = "tovrik-levels";

// The help texts by command, with the general one under the empty name. run also takes the keys as
// its list of known commands, so a command without an entry here is refused.
const std::map<std::string, std::string> Usage = {
    {"", "usage: tovrik-levels COMMAND [ARGS]\n"
         "\n"
         "commands:\n"
         "  import FILE [--prefix NAME] [--dir DIR] [--force]   text levels to other level files\n"
         "  export FILE [-n N]                                  a level in text notation\n"
         "  pack FILE... -o LEVELFILE [--force]                 build a level file\n"
         "  play FILE [-n N] MOVES                              apply moves, print the result\n"
         "  solve FILE [-n N] [--optimal] [--improve] [-o F]    find a solution\n"
         "  check FILE [--time S]                               check every level\n"
         "\n"
         "FILE may be - for standard input; -- ends the options.\n"
         "\n"
         "'tovrik-levels COMMAND --help' tells more about a command.\n"},
    {"import", "usage: tovrik-levels import FILE [--prefix NAME] [--dir DIR] [--force]\n"
               "Writes each level of the text collection FILE that can be a game level as an other\n"
               "level file in DIR (default: the current directory): other.TITLE for a level with a\n"
               "title (separators and control characters left out, at most 48 bytes), else\n"
               "other.NAME K, K its place in FILE and NAME FILE's name without its extension;\n"
               "--prefix NAME goes in front of titles too. A level whose floor fits 20 x 14 but\n"
               "whose outer wall does not keeps the board's edge as that wall, and says so.\n"
               "Every level that cannot be a game level is named with its reason and skipped,\n"
               "the others still written; existing files are kept unless --force is given.\n"
               "Exit status: 0 all written, 1 some skipped, 3 bad input (nothing read).\n"},
    {"export", "usage: tovrik-levels export FILE [-n N]\n"
               "Prints the level of a single-level file, or level N of a level file, in text notation.\n"},
    {"pack", "usage: tovrik-levels pack FILE... -o LEVELFILE [--force]\n"
             "Builds a level file from text collections and level record files, in the order given.\n"
             "An existing LEVELFILE is replaced only with --force.\n"
             "Exit status: 0 all levels packed, 1 some skipped, 3 bad input.\n"},
    {"play", "usage: tovrik-levels play FILE [-n N] MOVES\n"
             "Applies MOVES (the game's digits 7 8 9 0, or u d l r in either case) with the game's\n"
             "rules and prints the step counter, the moves made, whether the level is solved, the\n"
             "man's cell and the board.\n"},
    {"solve", "usage: tovrik-levels solve FILE [-n N] [--optimal] [--improve] [--improve-positions N]\n"
              "                           [--time SECONDS] [--memory MB] [-o SOLUTIONFILE]\n"
              "Searches for a solution (with --optimal, one of the fewest pushes) and prints it, or\n"
              "'unsolvable', or 'unknown' when the time (default 10 s) or memory (default 1024 MB)\n"
              "ran out. -o writes the game's solution file.\n"
              "--improve then shortens the solution found: loops on its path cut out, stretches of it\n"
              "searched again for fewer pushes, then for fewer steps with no more pushes. It spends\n"
              "at most --improve-positions positions (default 2000000), so the answer is the same\n"
              "on every machine, and prints the pushes and moves it started from.\n"
              "The solution is printed in the game's digits and as lurd: l u r d a step, L U R D a push.\n"
              "Without -n, a file of several levels has each solved, --jobs N at a time (default: one\n"
              "for each core), and a line printed for each in level order; -o then needs -n.\n"
              "Exit status: 0 solved, 1 unsolvable, 2 unknown, 3 bad input.\n"},
    {"check", "usage: tovrik-levels check FILE [--time SECONDS]\n"
              "Prints a line for every level: crates, goals, whether the man is there once, and\n"
              "whether the solver finds it solvable within the time (default 10 s per level).\n"
              "--jobs N checks N levels at a time (default: one for each core); the lines come in\n"
              "level order. --memory MB holds for each search.\n"
              "Exit status: 0 all sound, 1 some level unsound or unsolvable, 2 some unknown, 3 bad input.\n"},
};

// Carries the message of a command that gives up on its input. It does not derive from
// std::exception, so run needs a handler of its own for it.
struct BadInput {
    std::string message;
};

// What was given on the command line after the command's name. An option or flag that was not
// given has no entry at all, so the commands test with count() and use at() only after that.
struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // options with a value
    // Only flags that were given stay in here, each as true, so count() alone answers whether one
    // is set.
    std::map<std::string, bool> flags;
    bool help = false;
};

// Parses a command's words against the options it accepts: those in `valued` take a value, those
// in `flags` take none, and what is left over becomes positional. How many positional words are
// right is left to each command to check.
Options parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                     const std::vector<std::string>& flags) {
    Options o;
    CLI::App app;
    // Takes away the parser's built-in help, which would end the parse by itself; --help then only
    // sets a bool, and run prints our own text.
    app.set_help_flag();
    app.add_flag("-h,--help", o.help);
    // The parser writes into these strings through references. A std::map does not move its
    // elements when more are added, so the references stay good while the loop fills it.
    std::map<std::string, std::string> values;
    for (const auto& name : valued) commandline::valued(app, name, values[name]);
    for (const auto& name : flags) app.add_flag(name, o.flags[name]);
    app.add_option("words", o.positional);
    try {
        commandline::parse(app, args);
    } catch (const commandline::BadOption& e) {
        throw BadInput{e.message};
    }
    // Only options that were really given are copied over. Without the count an absent -n would
    // look like -n with an empty value.
    for (const auto& name : valued)
        if (app.count(name)) o.values[name] = values[name];
    // Registering a flag created its entry as false; those still false were not given and go,
    // which makes count() a true test.
    std::erase_if(o.flags, [](const auto& flag) { return !flag.second; });
    return o;
}

// Reads a whole number of at least 1. Text that is no number, a number too large for an int, and 0
// or less all end in the same message.
int positiveInt(const std::string& text, const std::string& what) {
    try {
        std::size_t used = 0;
        const int v = std::stoi(text, &used);
        // stoi stops at the first character it cannot use: "3x" gives 3 with used at 1 while the
        // size is 2, so it is refused.
        if (used == text.size() && v >= 1) return v;
    } catch (const std::exception&) {
    }
    throw BadInput{what + " must be a whole number from 1: " + text};
}

// A number above 0 and at most `highest`; anything else, "inf" and "nan" among them, is refused.
double positiveNumber(const std::string& text, const std::string& what, double highest) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        // Each comparison with nan is false and inf is above any finite limit, so neither gets
        // through here.
        if (used == text.size() && v > 0 && v <= highest) return v;
    } catch (const std::exception&) {
    }
    // The stream writes six significant digits at most, so a limit of 31536000 is shown as
    // 3.1536e+07.
    std::ostringstream range;
    range << highest;
    throw BadInput{what + " must be a number above 0 and at most " + range.str() + ": " + text};
}

// No collection or level file of ours comes near this; larger inputs are refused unread.
constexpr std::size_t MaxInputBytes = 16u << 20;

using commandline::characterAt;
using commandline::shown;

// Adds paths to the text version brought in above, so messages can quote either in the same way.
std::string shown(const fs::path& path) { return shown(path.string()); }

// Standard input ("-") and the names the shell gives a pipe (/dev/stdin,
// /dev/fd/N for "<(...)") have no folder to look in: they are read as a
// stream, from the descriptor already open.
bool isStream(const std::string& given) {
    if (given == "-" || given == "/dev/stdin") return true;
    // The rest of the name must be digits and not empty: /dev/fd/63 is a stream, while /dev/fd/
    // and /dev/fd/3x are looked up as files.
    for (const std::string front : {"/dev/fd/", "/proc/self/fd/"})
        if (given.size() > front.size() && given.starts_with(front) &&
            given.find_first_not_of("0123456789", front.size()) == std::string::npos)
            return true;
    return false;
}

// Reads a stream to its end in blocks of 64 KB. Its length is not known beforehand, so the size
// limit is checked while reading.
std::string readStream(const std::string& given) {
    std::ifstream in(given == "-" ? "/dev/stdin" : given, std::ios::binary);
    if (!in) throw BadInput{"cannot read " + shown(given) + ": " + std::strerror(errno)};
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    // The last block is usually short, which makes read fail although bytes arrived; gcount keeps
    // those bytes from being lost. The loop ends when a read brings nothing.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so an endless stream is given up at most one block past the
        // limit.
        if (bytes.size() > MaxInputBytes) throw BadInput{shown(given) + " is larger than 16 MB, refused"};
    }
    // Reaching the end also leaves the stream failed, so only bad() tells a real read error from a
    // normal end.
    if (in.bad()) throw BadInput{"cannot read " + shown(given) + ": " + std::strerror(errno)};
    return bytes;
}

// All input of the tool comes through here. A file really named "-" can still be read as ./-,
// since isStream compares the whole name.
std::string readWhole(GameDir& files, const fs::path& path) {
    if (isStream(path.string())) return readStream(path.string());
    // The file the user named, links followed; then read as any file of a
    // game directory: a regular file only, and no more than can be used.
    std::error_code ec;
    // GameDir takes a folder and a plain name, so links are resolved first: the name passed on is
    // then that of the file itself and not of a link to it.
    const fs::path real = fs::canonical(path, ec);
    if (ec) throw BadInput{"no such file: " + shown(path)};
    const FileResult r = files.read(real.parent_path(), real.filename().string(), MaxInputBytes);
    switch (r.error) {
        case FileError::None: return r.bytes;
        case FileError::TooLarge: throw BadInput{shown(path) + " is larger than 16 MB, refused"};
        case FileError::Missing: throw BadInput{"no such file: " + shown(path)};
        case FileError::NotAFile:
        case FileError::BadName: throw BadInput{"not a regular file: " + shown(path)};
        default: throw BadInput{"cannot read " + shown(path) + ": " + describe(r)};
    }
}

// Writes a file the safe way: the old one stays whole when anything fails.
// Without `replace` an existing name is kept and Taken comes back.
FileResult writeOut(GameDir& files, const fs::path& path, const std::string& bytes, bool replace) {
    // A bare name such as "out" has no parent path, and GameDir needs a folder, so the current
    // directory stands in.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string name = path.filename().string();
    return replace ? files.write(folder, name, bytes) : files.create(folder, name, bytes);
}

// Tells the two kinds of level file apart by content, not by name: a file that starts with one
// full record of digits holds level records, and anything else is read as text notation.
bool isRecordFile(const std::string& bytes) {
    // Comes first because the scan below reads RecordSize bytes without looking for the end.
    if (bytes.size() < static_cast<std::size_t>(RecordSize)) return false;
    return std::all_of(bytes.begin(), bytes.begin() + RecordSize,
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Puts a parse error in the form path:line:column: message.
std::string textError(const fs::path& path, const notation::ParseError& e) {
    return shown(path) + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message;
}

// A level of a file, as the game would set it up, or why it cannot be one.
struct FileLevel {
    // Empty when the level cannot be a game level; `problem` then says why.
    std::optional<Grid> grid;
    std::string problem;
    int line = 0;  // text collections only
};

// Reads all levels of a file of either kind, in file order. A level that cannot be used stays in
// the list without a grid, so an entry's index plus 1 is still its place in the file.
std::vector<FileLevel> loadLevels(GameDir& files, const fs::path& path) {
    const std::string bytes = readWhole(files, path);
    std::vector<FileLevel> levels;
    if (isRecordFile(bytes)) {
        // Steps one record at a time; a tail shorter than a record gives no level.
        for (std::size_t k = 0; k + RecordSize <= bytes.size(); k += RecordSize) {
            LevelRecord r;
            std::copy(bytes.begin() + static_cast<long>(k), bytes.begin() + static_cast<long>(k + RecordSize), r.begin());
            levels.push_back({decodeRecord(r), "", 0});
        }
        return levels;
    }
    const auto collection = notation::parseCollection(bytes);
    // An error in the text refuses the whole file, unlike a level that parses but does not fit the
    // game, which is kept below with its reason.
    if (collection.error) throw BadInput{textError(path, *collection.error)};
    for (const auto& t : collection.levels) {
        auto conv = notation::toGrid(t);
        levels.push_back({conv.grid, conv.reason, t.line});
    }
    if (levels.empty()) throw BadInput{"no levels in " + shown(path)};
    return levels;
}

// Picks the level -n names, counting from 1, or the first without -n. It takes levels already
// loaded so that cmdSolve can count them first without reading its input twice.
Grid pickLevel(const fs::path& path, const std::vector<FileLevel>& levels, const Options& o) {
    const int n = o.values.count("-n") ? positiveInt(o.values.at("-n"), "-n") : 1;
    // Checked before indexing: with 5 levels -n 5 gives index 4, and -n 6 is refused with the real
    // count.
    if (n > static_cast<int>(levels.size()))
        throw BadInput{shown(path) + " has " + std::to_string(levels.size()) + " levels, not " + std::to_string(n)};
    const auto& l = levels[static_cast<std::size_t>(n - 1)];
    if (!l.grid) throw BadInput{"level " + std::to_string(n) + " cannot be a game level: " + l.problem};
    return *l.grid;
}

// For the commands that need a single level and nothing else from the file.
Grid pickLevel(GameDir& files, const fs::path& path, const Options& o) {
    return pickLevel(path, loadLevels(files, path), o);
}

// The title as the part of a file name after "other.": what the player can
// type back (spaces inside kept, none at the ends, since typed names are
// trimmed), a plain name of the game's directory, not too long; empty when
// nothing usable is left.
std::string nameFromTitle(const std::string& title) {
    // Counted in bytes, not characters, so a title in accented letters is cut after fewer letters.
    constexpr std::size_t MaxBytes = 48;
    std::string name;
    for (std::size_t i = 0; i < title.size();) {
        const auto c = static_cast<unsigned char>(title[i]);
        // a whole UTF-8 character or nothing of it
        const std::size_t len = characterAt(title, i);
        // No whole character starts here: one byte is dropped and the scan tries again at the
        // next.
        if (len == 0) {
            ++i;
            continue;
        }
        std::string piece = title.substr(i, len);
        i += len;
        // The control characters from U+0080 to U+009F are two bytes in UTF-8, 0xc2 and then 0x80
        // to 0x9f. i has already moved past the character, so i - 1 is its second byte.
        if (len == 2 && c == 0xc2 && static_cast<unsigned char>(title[i - 1]) < 0xa0) piece = " ";
        if (len == 1) {
            if (c < 0x20 || c == 0x7f || c == ' ') piece = " ";
            else if (c == '/' || c == '\\') piece = "-";
        }
        // Drops spaces at the front and all but the first of a run, control characters included
        // since they became spaces: a title of space, A, tab, space, B gives "A B".
        if (piece == " " && (name.empty() || name.back() == ' ')) continue;
        // Stops at the first character that does not fit, so the name is cut at a character's end
        // and no later, shorter one is added after a gap.
        if (name.size() + piece.size() > MaxBytes) break;
        name += piece;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Both would mean a directory. They are tested last, because trimming and dropped bytes can
    // leave them behind.
    if (name == "." || name == "..") name.clear();
    return name;
}

// Writes each level that can be a game level to a file of its own. Trouble with the input as a
// whole throws before anything is written; trouble with one level is told on `err`, counted, and
// the others go on.
int cmdImport(GameDir& files, const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) throw BadInput{o.positional.empty() ? "missing FILE" : "too many arguments"};
    const fs::path file = o.positional[0];
    const std::string text = readWhole(files, file);
    const auto collection = notation::parseCollection(text);
    if (collection.error) throw BadInput{textError(file, *collection.error)};
    if (collection.levels.empty()) throw BadInput{"no levels in " + shown(file)};
    const bool prefixed = o.values.count("--prefix") > 0;
    // the prefix, given or the file's own name, is held to the rule of
    // titles: a plain name, so no file can land outside --dir
    const std::string stem = !isStream(file.string()) ? file.stem().string()
                             : file == "-" || file == "/dev/stdin" ? "stdin"
                                                                   : "pipe";
    // May come out empty when nothing usable is left; the names below then do without it.
    const std::string prefix = nameFromTitle(prefixed ? o.values.at("--prefix") : stem);
    const fs::path dir = o.values.count("--dir") ? fs::path(o.values.at("--dir")) : fs::path(".");
    std::error_code ec;
    const fs::file_status found = fs::status(dir, ec);
    if (!fs::is_directory(found)) {
        // "no such" only when nothing has that name: a name too long, a way
        // without search permission or a file there say so
        if (fs::exists(found)) throw BadInput{"not a directory: " + shown(dir)};
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw BadInput{"cannot use the directory " + shown(dir) + ": " + ec.message()};
        throw BadInput{"no such directory: " + shown(dir)};
    }
    const bool force = o.flags.count("--force") > 0;
    int skipped = 0;
    std::set<std::string> taken;  // names given in this run: two levels never share a file
    for (std::size_t k = 0; k < collection.levels.size(); ++k) {
        const auto& level = collection.levels[k];
        // The place counts skipped levels too, so an untitled level keeps its number whatever
        // happens to those before it.
        const std::string place = std::to_string(k + 1);
        const std::string titled = nameFromTitle(level.title);
        // a titled level is called by its title (after --prefix when given),
        // an untitled one by the collection and its place in it
        const std::string front = titled.empty() || prefixed ? prefix : "";
        // an untitled level of a file whose name leaves nothing is known by its place alone
        std::string name = OtherLevelPrefix + front + (front.empty() ? "" : " ") + (titled.empty() ? place : titled);
        // Of two levels titled Cave, at places 2 and 5, the first keeps the plain name and the
        // second gets " (5)" after it.
        if (taken.count(name)) name += " (" + place + ")";
        // Noted before the level is converted, so a level that gets skipped still holds its name,
        // and later names do not depend on whether it could be written.
        taken.insert(name);
        const std::string what = "level " + place + (level.title.empty() ? "" : " \"" + shown(level.title) + "\"");
        const auto conv = notation::toGrid(level);
        if (!conv.grid) {
            err << shown(what + " (line " + std::to_string(level.line) + "): skipped: " + conv.reason) << "\n";
            ++skipped;
            continue;
        }
        const fs::path target = dir / name;
        const auto record = encodeRecord(*conv.grid);
        const FileResult written = writeOut(files, target, std::string(record.begin(), record.end()), force);
        // Comes only without --force. The existing file stays and the level counts as skipped, so
        // a second run over the same directory ends with the status for skipped levels.
        if (written.error == FileError::Taken) {
            err << what << ": " << name << " exists, not overwritten (use --force)\n";
            ++skipped;
            continue;
        }
        if (!written.ok()) {
            err << what << ": cannot write " << shown(target) << ": " << describe(written) << "\n";
            ++skipped;
            continue;
        }
        out << "wrote " << name << (conv.edgeAsWall ? " (the board's edge serves as its outer wall)" : "") << "\n";
    }
    // ExitUnsolvable also serves as the status for some levels skipped; the help gives both as 1.
    return skipped ? ExitUnsolvable : ExitOk;
}

int cmdExport(GameDir& files, const Options& o, std::ostream& out) {
    if (o.positional.size() != 1) throw BadInput{o.positional.empty() ? "missing FILE" : "too many arguments"};
    out << notation::toText(pickLevel(files, o.positional[0], o));
    return ExitOk;
}

// Joins the levels of all inputs into one string of records and writes it in one go at the end.
// The inputs are fully read by then, so with --force the target may be one of them.
int cmdPack(GameDir& files, const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.empty()) throw BadInput{"missing FILE"};
    if (!o.values.count("-o")) throw BadInput{"missing -o LEVELFILE"};
    const fs::path target = o.values.at("-o");
    const bool force = o.flags.count("--force") > 0;
    std::error_code ec;
    // An early answer before any input is read. symlink_status does not follow links, so a link
    // that leads nowhere counts as existing too.
    if (!force && fs::exists(fs::symlink_status(target, ec)))
        throw BadInput{shown(target) + " exists, not overwritten (use --force)"};
    std::string bytes;
    int skipped = 0, packed = 0;
    for (const auto& name : o.positional) {
        const auto levels = loadLevels(files, name);
        for (std::size_t k = 0; k < levels.size(); ++k) {
            if (!levels[k].grid) {
                // Only text levels can lack a grid, so the line number is always a real one here.
                err << shown(name + ": level " + std::to_string(k + 1) + " (line " + std::to_string(levels[k].line) +
                             "): skipped: " + levels[k].problem)
                    << "\n";
                ++skipped;
                continue;
            }
            const auto r = encodeRecord(*levels[k].grid);
            bytes.append(r.begin(), r.end());
            ++packed;
        }
    }
    // Both counts are checked before writing, so a pack refused here leaves an existing target as
    // it was.
    if (packed == 0) throw BadInput{"no level to pack"};
    if (packed > 32767) throw BadInput{"more than 32767 levels"};
    const FileResult written = writeOut(files, target, bytes, force);
    // The name may have been taken while the inputs were read; without --force the write itself
    // refuses it then.
    if (written.error == FileError::Taken) throw BadInput{shown(target) + " exists, not overwritten (use --force)"};
    if (!written.ok()) throw BadInput{"cannot write " + shown(target) + ": " + describe(written)};
    out << "packed " << packed << (packed == 1 ? " level into " : " levels into ") << shown(target) << "\n";
    return skipped ? ExitUnsolvable : ExitOk;
}

// Turns moves in either notation into the game's digits: "rrD" becomes "990". The case of a letter
// is dropped, since whether a move pushes follows from the board.
std::string moveDigits(const std::string& moves) {
    std::string digits;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        switch (moves[i]) {
            case '7': case '8': case '9': case '0': digits.push_back(moves[i]); break;
            case 'l': case 'L': digits.push_back('7'); break;
            case 'u': case 'U': digits.push_back('8'); break;
            case 'r': case 'R': digits.push_back('9'); break;
            case 'd': case 'D': digits.push_back('0'); break;
            default:
                // Positions in the message count from 1.
                throw BadInput{std::string("bad move '") + moves[i] + "' at position " + std::to_string(i + 1)};
        }
    }
    return digits;
}

// Plays the moves from the level's start and prints what came of them. Counter, moves and board
// are taken from the position afterwards, not from what was typed.
int cmdPlay(GameDir& files, const Options& o, std::ostream& out) {
    if (o.positional.size() < 2) throw BadInput{o.positional.empty() ? "missing FILE" : "missing MOVES"};
    if (o.positional.size() > 2) throw BadInput{"too many arguments"};
    const Grid layout = pickLevel(files, o.positional[0], o);
    // The whole text is turned into digits before the first move, so a bad character stops the
    // command with nothing printed.
    const std::string digits = moveDigits(o.positional[1]);
    PlayPosition pos = setUpPosition(layout);
    if (!pos.hasMan) throw BadInput{"the level has no man"};
    for (char d : digits) playMove(pos, d);
    out << "steps: " << pos.stepCount << "\n"
        << "moves: " << pos.moveHistory << "\n"
        << "solved: " << (isSolved(pos.board, pos.goalCount) ? "yes" : "no") << "\n"
        << "man: " << pos.manCol << " " << pos.manRow << "\n"
        << "board:\n";
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const auto v = pos.board.at(c, r);
            // A value that is not a single digit is printed as 0, which keeps each row exactly
            // BoardCols characters long.
            out << static_cast<char>(v >= 0 && v <= 9 ? '0' + v : '0');
        }
        out << "\n";
    }
    return ExitOk;
}

// The limits for one search. An option not given leaves the solver's own default in place.
solver::Limits limitsOf(const Options& o) {
    solver::Limits l;
    // A year of searching, a terabyte of tables: beyond either no search ends anyway.
    if (o.values.count("--time")) l.seconds = positiveNumber(o.values.at("--time"), "--time", 365.0 * 24 * 3600);
    // Given in MB and held in bytes, and parts of a MB count: 0.5 gives 524288 bytes.
    if (o.values.count("--memory"))
        l.memoryBytes = static_cast<std::size_t>(positiveNumber(o.values.at("--memory"), "--memory", 1024.0 * 1024) * 1024 * 1024);
    return l;
}

// The searches a collection runs at once: --jobs, or one for each core.
int jobsOf(const Options& o) {
    constexpr int MostJobs = 1024;  // far beyond any machine's cores, and threads the system will give
    if (o.values.count("--jobs")) {
        const int jobs = positiveInt(o.values.at("--jobs"), "--jobs");
        if (jobs > MostJobs) throw BadInput{"--jobs must be a whole number from 1 to " + std::to_string(MostJobs)};
        return jobs;
    }
    // hardware_concurrency may return 0 when the number of cores is not known; the 1 keeps at
    // least one worker.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// What one level of a collection gave: its line, and how it counts for the exit status.
struct LevelLine {
    std::string text;
    bool failed = false;   // unsound, unsolvable or not a game level
    bool unknown = false;  // a limit stopped the search
};

// Works out every level's line, `jobs` at a time, and prints the lines in
// level order, each as soon as those before it are out. The worst outcome
// sets the status: failing before unknown.
int inLevelOrder(std::size_t count, int jobs, const std::function<LevelLine(std::size_t)>& work, std::ostream& out) {
    // One slot per level: a worker fills it, and the printing loop below empties it. Both do so
    // only while holding `m`.
    std::vector<std::optional<LevelLine>> done(count);
    std::mutex m;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // More threads than levels would find nothing to do.
    const auto threads = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
    auto workThrough = [&] {
        // The atomic step hands each index to one worker only, so no level is done twice. A worker
        // takes a new level as soon as it is free, and one long search does not hold up the rest.
        for (std::size_t k; (k = next++) < count;) {
            LevelLine line;
            try {
                line = work(k);
            } catch (const std::exception& e) {
                // An exception from the work becomes a failed line for this level. The slot must
                // be filled all the same, or the printing loop would wait for it forever.
                line = {"level " + std::to_string(k + 1) + ": failed: " + shown(std::string(e.what())) + "\n", true};
            }
            // Taken only to store the line, after the search, so the searches themselves run side
            // by side.
            const std::lock_guard lock(m);
            done[k] = std::move(line);
            ready.notify_all();
        }
    };
    // as many as the system gives, and at least one
    for (std::size_t w = 0; w < threads; ++w) {
        try {
            workers.emplace_back(workThrough);
        } catch (const std::system_error&) {
            // With no worker at all nothing would fill the slots, so the error goes on to the
            // caller. With at least one, the levels still get done, only fewer at a time.
            if (workers.empty()) throw;
            break;
        }
    }
    bool failed = false, unknown = false;
    for (std::size_t k = 0; k < count; ++k) {
        std::unique_lock lock(m);
        // The test runs under the lock before waiting, so a line finished earlier is not missed.
        // If level 3 is done before level 1, it stays in its slot until its turn.
        ready.wait(lock, [&] { return done[k].has_value(); });
        const LevelLine line = std::move(*done[k]);
        done[k].reset();
        // Let go before printing, so slow output does not keep workers from handing in their
        // lines.
        lock.unlock();
        out << line.text << std::flush;
        failed = failed || line.failed;
        unknown = unknown || line.unknown;
    }
    // The workers use this function's local variables by reference, so they must have ended before
    // it returns; a std::thread destroyed without a join would also end the program.
    for (auto& w : workers) w.join();
    // With one level solved, one unknown and one unsolvable the status is ExitUnsolvable.
    return failed ? ExitUnsolvable : unknown ? ExitUnknown : ExitOk;
}

// Names what stopped a search without a verdict. When both limits are marked, the time limit is
// the one named.
std::string unknownReason(const solver::Result& r) {
    return r.timeLimitHit     ? "the time limit stopped the search"
           : r.memoryLimitHit ? "the memory limit stopped the search"
                              : "the search stopped";
}

// The solution to print: the search's own, or with --improve what the
// improvement pass made of it, and the words that say where it started.
struct Answer {
    std::string moves;
    int pushes = 0;
    // Also tells cmdSolve whether the improvement pass ran: without it this is empty.
    std::string before;  // ", found: moves M, pushes P" with --improve
};

// Makes the answer out of a solved result. It may only be called with a solved one, since the
// improvement starts from its moves.
Answer answerOf(const Grid& layout, const solver::Result& r, const Options& o) {
    // Giving --improve-positions is enough to turn the improvement on, without --improve.
    if (!o.flags.count("--improve") && !o.values.count("--improve-positions")) return {r.moves, r.pushes, ""};
    levelgen::ImproveBudget budget;
    // Read as a number with a fraction so that forms such as 2e6 are accepted too; without the
    // option the budget's default holds.
    if (o.values.count("--improve-positions"))
        budget.nodes = static_cast<std::uint64_t>(positiveNumber(o.values.at("--improve-positions"),
                                                                 "--improve-positions", 1e12));
    const auto better = levelgen::improvePushes(layout, r.moves, budget);
    return {better.moves, better.pushesAfter,
            ", found: moves " + std::to_string(r.moves.size()) + ", pushes " + std::to_string(r.pushes)};
}

// Every level of a file of several, when no -n picks one.
int solveAll(const Options& o, const std::vector<FileLevel>& levels, std::ostream& out) {
    // Refused before any search starts, as several solutions cannot go into one file.
    if (o.values.count("-o")) throw BadInput{"-o writes one level's solution: give -n N"};
    const auto mode = o.flags.count("--optimal") ? solver::Mode::PushOptimal : solver::Mode::Fast;
    // Worked out before the threads start, so a bad --time or --memory is refused at once. The
    // limits hold for each level by itself, not for the whole file.
    const auto limits = limitsOf(o);
    // Runs on several threads at once: it only reads what it shares with the others and returns
    // its text instead of printing it, which keeps the lines whole and in order.
    return inLevelOrder(levels.size(), jobsOf(o), [&](std::size_t k) {
        const std::string head = "level " + std::to_string(k + 1) + ": ";
        if (!levels[k].grid) return LevelLine{head + "cannot be a game level: " + shown(levels[k].problem) + "\n", true};
        const Grid& g = *levels[k].grid;
        if (g.count(ManStart) == 0) return LevelLine{head + "the level has no man\n", true};
        const auto r = solver::solve(g, mode, limits);
        // Looked at before the verdict, which says nothing useful about a level the solver did not
        // accept.
        if (r.badLevel) return LevelLine{head + "the level has no goal\n", true};
        switch (r.verdict) {
            case solver::Verdict::Solved: {
                const Answer a = answerOf(g, r, o);
                return LevelLine{head + "solution " + a.moves + ", lurd " + notation::toLurd(g, a.moves) + ", moves " +
                                 std::to_string(a.moves.size()) + ", pushes " + std::to_string(a.pushes) + a.before +
                                 "\n"};
            }
            case solver::Verdict::Unsolvable: return LevelLine{head + "unsolvable\n", true};
            case solver::Verdict::Unknown: break;
        }
        return LevelLine{head + "unknown: " + unknownReason(r) + "\n", false, true};
    }, out);
}

// Solves one level with the answer spread over several lines, or passes a file of several to
// solveAll. One level that has no man or no goal is bad input here, while solveAll marks it as
// failed and goes on.
int cmdSolve(GameDir& files, const Options& o, std::ostream& out) {
    if (o.positional.size() != 1) throw BadInput{o.positional.empty() ? "missing FILE" : "too many arguments"};
    // standard input can be read only once
    const auto levels = loadLevels(files, o.positional[0]);
    // A file with a single level never goes this way, so its output has the same form with or
    // without -n.
    if (!o.values.count("-n") && levels.size() > 1) return solveAll(o, levels, out);
    const Grid layout = pickLevel(o.positional[0], levels, o);
    if (layout.count(ManStart) == 0) throw BadInput{"the level has no man"};
    const auto mode = o.flags.count("--optimal") ? solver::Mode::PushOptimal : solver::Mode::Fast;
    const auto r = solver::solve(layout, mode, limitsOf(o));
    if (r.badLevel) throw BadInput{"the level has no goal"};
    switch (r.verdict) {
        case solver::Verdict::Solved: {
            const Answer a = answerOf(layout, r, o);
            // the solution is out before a failed -o can end the run
            out << "solution: " << a.moves << "\nlurd: " << notation::toLurd(layout, a.moves)
                << "\nmoves: " << a.moves.size() << "\npushes: " << a.pushes << "\n";
            // Printed only when the improvement ran; the numbers come from the search's own
            // result, before it was shortened.
            if (!a.before.empty())
                out << "found: moves " << r.moves.size() << ", pushes " << r.pushes << "\n";
            out << std::flush;
            if (o.values.count("-o")) {
                // Replaces an existing solution file without asking; solve has no --force.
                const FileResult written = writeOut(files, o.values.at("-o"), a.moves, true);
                if (!written.ok()) throw BadInput{"cannot write " + shown(o.values.at("-o")) + ": " + describe(written)};
            }
            return ExitOk;
        }
        case solver::Verdict::Unsolvable:
            out << "unsolvable\n";
            return ExitUnsolvable;
        // Leaves the switch only, for the common ending below.
        case solver::Verdict::Unknown:
            break;
    }
    // the first word stays "unknown" for scripts; the rest says what stopped it
    out << "unknown: " << unknownReason(r) << "\n";
    return ExitUnknown;
}

// Gives each level one line and counts it as sound only when the man is there once, crates and
// goals are equal in number and the solver did not find it unsolvable.
int cmdCheck(GameDir& files, const Options& o, std::ostream& out) {
    if (o.positional.size() != 1) throw BadInput{o.positional.empty() ? "missing FILE" : "too many arguments"};
    const auto levels = loadLevels(files, o.positional[0]);
    const auto limits = limitsOf(o);
    return inLevelOrder(levels.size(), jobsOf(o), [&](std::size_t k) {
        LevelLine line{"level " + std::to_string(k + 1) + ": "};
        if (!levels[k].grid) {
            line.text += "cannot be a game level: " + shown(levels[k].problem) + "\n";
            line.failed = true;
            return line;
        }
        const Grid& g = *levels[k].grid;
        // A crate on a goal counts on both sides: 3 loose crates, 3 bare goals and 1 crate on a
        // goal make 4 crates and 4 goals.
        const int crates = g.count(Crate) + g.count(CrateOnGoal), goals = g.count(Goal) + g.count(CrateOnGoal);
        const int men = g.count(ManStart);
        line.text += "crates " + std::to_string(crates) + ", goals " + std::to_string(goals) + ", man " +
                     (men == 1 ? "once" : men == 0 ? "missing" : std::to_string(men) + " times") + ", solvable ";
        // Settled without a search: with no man nothing can be moved, and with no goal there is
        // nothing to reach.
        if (men == 0 || goals == 0) {
            line.text += "no\n";
            line.failed = true;
            return line;
        }
        const auto r = solver::solve(g, solver::Mode::Fast, limits);
        line.text += r.verdict == solver::Verdict::Solved       ? "yes\n"
                     : r.verdict == solver::Verdict::Unsolvable ? "no\n"
                                                                : "unknown\n";
        // A line can say "yes" and still fail, for instance with 5 crates for 4 goals or with the
        // man there twice.
        line.failed = men != 1 || crates != goals || r.verdict == solver::Verdict::Unsolvable;
        // May be set together with `failed`; inLevelOrder lets failing win.
        line.unknown = r.verdict == solver::Verdict::Unknown;
        return line;
    }, out);
}

}  // namespace

// The tool's single entry. Streams and files are handed in, so the caller decides where output
// goes and which directory access is used. Errors that reach it are printed on `err` and end in
// ExitBadInput.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, GameDir& files) {
    std::string command = args.empty() ? "" : args[0];
    try {
        // Help that was asked for goes to `out` with ExitOk; a call without a command gets the
        // same text on `err` and counts as bad input.
        if (command.empty() || command == "--help" || command == "-h" || command == "help") {
            (command.empty() ? err : out) << Usage.at("");
            return command.empty() ? ExitBadInput : ExitOk;
        }
        if (!Usage.count(command) || command.empty()) throw BadInput{"unknown command '" + command + "' (see --help)"};
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // The options each command accepts: first those with a value, then the plain flags. A new
        // command needs an entry here and in Usage, since at() below throws for a missing one, and
        // a branch of its own further down.
        static const std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> OptionsOf = {
            {"import", {{"--prefix", "--dir"}, {"--force"}}},
            {"export", {{"-n"}, {}}},
            {"pack", {{"-o"}, {"--force"}}},
            {"play", {{"-n"}, {}}},
            {"solve", {{"-n", "--time", "--memory", "-o", "--jobs", "--improve-positions"}, {"--optimal", "--improve"}}},
            {"check", {{"--time", "--memory", "--jobs"}, {}}},
        };
        const auto& accepted = OptionsOf.at(command);
        const Options o = parseOptions(rest, accepted.first, accepted.second);
        // Answered before the command looks at its words, so --help works without FILE.
        if (o.help) {
            out << Usage.at(command);
            return ExitOk;
        }
        if (command == "import") return cmdImport(files, o, out, err);
        if (command == "export") return cmdExport(files, o, out);
        if (command == "pack") return cmdPack(files, o, out, err);
        if (command == "play") return cmdPlay(files, o, out);
        if (command == "solve") return cmdSolve(files, o, out);
        // What is left can only be check, as the other commands in the table have returned above.
        return cmdCheck(files, o, out);
    } catch (const BadInput& e) {
        // The command is named only when it is a known one; an unknown one is already quoted in
        // the message itself.
        err << Program << (Usage.count(command) ? " " + command : "") << ": " << shown(e.message) << "\n";
    } catch (const std::exception& e) {
        err << Program << ": " << shown(std::string(e.what())) << "\n";
    }
    // Reached only from the two handlers above.
    return ExitBadInput;
}

}  // namespace tovrik::levelstool
