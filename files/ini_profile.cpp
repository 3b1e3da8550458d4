/*
 * Reads and writes single values in an INI file held as plain text. Both operations resolve the
 * path, read the file through the game directory, split it into lines and let one search locate
 * the key. A read then undoes the quoting of the raw value, while a write quotes the new text,
 * replaces or inserts one line and joins all the lines again. No contents are cached between
 * calls, so the text on disk is the only shared state.
 */
#include "files/ini_profile.h"

#include <system_error>
#include <utility>
#include <vector>

namespace tovrik {

namespace {

// Carriage returns count as blanks, so lines ending in CR LF match like the others.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A final newline adds no empty line: "a\nb" and "a\nb\n" both give two, so rewriting a file does
// not make it grow.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::optional<std::string> sectionOf(const std::string& line) {
    const std::string t = trim(line);
    // The size test also keeps front() and back() off an empty string. "[]" is a section with an
    // empty name, not nullopt.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
    return trim(t.substr(1, t.size() - 2));
}

// The key and the raw value of a "key=value" line; nullopt for anything else.
std::optional<std::pair<std::string, std::string>> entryOf(const std::string& line) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return std::nullopt;
    // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c".
    const auto eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string key = trim(t.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return std::make_pair(std::move(key), trim(t.substr(eq + 1)));
}

// A value as stored: quotes may hold any text; backslash escapes the next
// character; outside quotes a ';' begins a comment.
std::string unquote(const std::string& raw) {
    // Traced: "x ; y " in quotes, then a blank and ;note, gives six kept characters. The blank
    // after the closing quote is dropped, the one inside stays.
    std::string out;
    bool quoted = false;
    std::size_t kept = 0;  // what quotes or escapes hold is never trimmed
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A backslash at the very end has nothing to escape and is kept as itself.
        if (c == '\\' && i + 1 < raw.size()) {
            const char n = raw[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
            kept = out.size();
        } else if (c == '"') {
            quoted = !quoted;
            kept = out.size();
        } else if (c == ';' && !quoted) {
            break;
        } else {
            out += c;
            if (quoted) kept = out.size();
        }
    }
    while (out.size() > kept && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

std::string quoted(const std::string& text) {
    bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ';
    // Unsigned, because a byte above 0x7F could be negative as a plain char and pass for a control
    // character.
    for (const unsigned char c : text)
        if (c < 0x20 || c == '"' || c == '\\' || c == ';' || c == ',' || c == '#') plain = false;
    if (plain || text.empty()) return text;
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// insertAt means something only when section is set.
struct Found {
    std::optional<std::size_t> section;  // first header of the section
    std::optional<std::size_t> entry;    // the key's line
    std::size_t insertAt = 0;            // after the section's last entry
};

Found find(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
    Found f;
    bool inside = false, first = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionOf(lines[i])) {
            inside = *name == section;
            first = inside && !f.section;
            if (first) {
                f.section = i;
                f.insertAt = i + 1;
            }
            continue;
        }
        if (!inside) continue;
        const auto entry = entryOf(lines[i]);
        // Names match by exact case. The first match wins, even under a repeated header of the
        // same section.
        if (entry && entry->first == key) {
            f.entry = i;
            return f;
        }
        // Notes move the insertion point too, blank lines don't: for "[A]", "x=1", "", "[B]" it is
        // 2, above the gap.
        if (first && !trim(lines[i]).empty()) f.insertAt = i + 1;
    }
    return f;
}

}  // namespace

// The directory is held by reference and must outlive the profile.
IniProfile::IniProfile(std::filesystem::path file, GameDir& dir) : file_(std::move(file)), dir_(dir) {}

std::filesystem::path IniProfile::target() const {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file_, ec)) return file_;
    const auto real = std::filesystem::canonical(file_, ec);
    // A link whose target can't be resolved falls back to its own path.
    return ec ? file_ : real;
}

std::optional<std::string> IniProfile::read(const std::string& section, const std::string& key) {
    const auto path = target();
    const FileResult file = dir_.read(path.parent_path(), path.filename().string(), MaxBytes);
    if (!file.ok()) return std::nullopt;
    const auto lines = splitLines(file.bytes);
    const Found f = find(lines, section, key);
    if (!f.entry) return std::nullopt;
    // Safe to dereference: find sets entry only where entryOf succeeded on that same line.
    return unquote(entryOf(lines[*f.entry])->second);
}

bool IniProfile::write(const std::string& section, const std::string& key, const std::string& text) {
    const auto path = target();
    const auto folder = path.parent_path();
    const auto name = path.filename().string();
    const FileResult file = dir_.read(folder, name, MaxBytes);
    // A profile that is there but cannot be read is never written over.
    if (!file.ok() && file.error != FileError::Missing) return false;
    auto lines = splitLines(file.bytes);
    const std::string line = key + "=" + quoted(text);
    const Found f = find(lines, section, key);
    if (f.entry) {
        // The whole line is replaced, including any note after the old value.
        lines[*f.entry] = line;
    } else if (f.section) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(f.insertAt), line);
    } else {
        if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    }
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    std::error_code ec;
    // An error here is not checked, since the write below decides the result.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    return dir_.write(folder, name, all).ok();
}

}  // namespace tovrik
