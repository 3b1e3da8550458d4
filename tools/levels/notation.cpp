#include "tools/levels/notation.h"

#include <algorithm>
#include <cctype>

namespace tovrik::notation {

namespace {

bool boardChar(char c) {
    return c == '#' || c == '@' || c == '+' || c == '$' || c == '*' || c == '.' || c == '-' || c == '_' ||
           c == ' ';
}

std::string rtrim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// A line that is meant as part of a board: it starts (after spaces) with a
// board character, or with a run length in front of one.
bool looksLikeBoard(const std::string& line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (line[i] == '|') return true;
    if (std::isdigit(static_cast<unsigned char>(line[i]))) {
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        return i < line.size() && (boardChar(line[i]) || line[i] == '|') && line[i] != ' ';
    }
    return boardChar(line[i]);
}

// Expands run lengths and "|" row breaks into the level; on a bad character,
// its column. Cells past MaxTextCols and rows past MaxTextRows are only counted.
std::optional<int> expand(const std::string& line, TextLevel& level) {
    std::string row;
    std::size_t cells = 0, solid = 0;  // the row's cells so far, and up to its last one that is not a space
    auto endRow = [&] {
        level.width = std::max(level.width, solid);
        ++level.height;
        if (level.rows.size() < static_cast<std::size_t>(MaxTextRows)) {
            row.resize(std::min(row.size(), solid));
            level.rows.push_back(std::move(row));
        }
        row.clear();
        cells = solid = 0;
    };
    std::size_t count = 0;
    bool counting = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(c - '0'), 1000);
            counting = true;
            continue;
        }
        if (c == '|') {
            if (counting) return static_cast<int>(i) + 1;
            endRow();
            continue;
        }
        if (!boardChar(c)) return static_cast<int>(i) + 1;
        const char cell = (c == '-' || c == '_') ? ' ' : c;
        const std::size_t n = counting ? count : 1;
        const std::size_t room = static_cast<std::size_t>(MaxTextCols) - row.size();
        row.append(std::min(n, room), cell);
        cells += n;
        if (cell != ' ' && n > 0) solid = cells;
        count = 0;
        counting = false;
    }
    if (counting) return static_cast<int>(line.size());
    endRow();
    return std::nullopt;
}

}  // namespace

Collection parseCollection(std::string_view text) {
    Collection out;
    TextLevel cur;
    bool inLevel = false;
    auto endLevel = [&] {
        if (inLevel) out.levels.push_back(cur);
        cur = TextLevel{};
        inLevel = false;
    };
    int lineNo = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string raw(text.substr(at, end - at));
        at = end + 1;
        ++lineNo;
        std::replace(raw.begin(), raw.end(), '\t', ' ');
        const std::string line = rtrim(std::move(raw));
        if (line.empty()) {
            endLevel();
            continue;
        }
        const std::size_t first = line.find_first_not_of(' ');
        if (line[first] == ';' || line.compare(first, 2, "::") == 0) continue;
        const bool onlyDigits = line.find_first_not_of("0123456789 ") == std::string::npos;
        if (!onlyDigits && looksLikeBoard(line)) {
            if (!inLevel) {
                if (out.levels.size() >= static_cast<std::size_t>(MaxTextLevels)) {
                    out.error = ParseError{lineNo, 1, "more than " + std::to_string(MaxTextLevels) + " levels"};
                    return out;
                }
                cur.line = lineNo;
                inLevel = true;
            }
            if (auto bad = expand(line, cur)) {
                out.error = ParseError{lineNo, *bad, std::string("unexpected character '") +
                                                         line[static_cast<std::size_t>(*bad - 1)] + "'"};
                return out;
            }
            continue;
        }
        // a note: a "Title:" belongs to the level it follows or stands in
        std::string lower = line.substr(first, 6);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (lower == "title:") {
            std::string title = line.substr(first + 6);
            title.erase(0, title.find_first_not_of(' '));
            if (inLevel) cur.title = title;
            else if (!out.levels.empty() && out.levels.back().title.empty()) out.levels.back().title = title;
        }
        endLevel();
    }
    endLevel();
    return out;
}

Conversion toGrid(const TextLevel& level) {
    Conversion out;
    std::size_t textWidth = level.width, textHeight = std::max(level.height, level.rows.size());
    for (const auto& r : level.rows) textWidth = std::max(textWidth, r.size());
    if (textWidth > static_cast<std::size_t>(BoardCols) || textHeight > static_cast<std::size_t>(BoardRows)) {
        out.reason = "larger than 20 x 14 (" + std::to_string(textWidth) + " x " + std::to_string(textHeight) + ")";
        return out;
    }
    const int width = static_cast<int>(textWidth), height = static_cast<int>(textHeight);
    int men = 0, manOnGoal = 0;
    for (const auto& r : level.rows)
        for (char c : r) men += (c == '@' || c == '+'), manOnGoal += (c == '+');
    if (manOnGoal > 0) {
        out.reason = "man on a goal";
        return out;
    }
    if (men == 0) {
        out.reason = "no man";
        return out;
    }
    if (men > 1) {
        out.reason = "several men";
        return out;
    }
    // the bottom row is only partly visible in the window: keep clear of it when the level allows
    const int dc = (BoardCols - width) / 2, dr = height < BoardRows ? (BoardRows - 1 - height) / 2 : 0;
    constexpr std::int16_t Blank = -1;  // no character there: outside, unless the man reaches it
    std::array<std::int16_t, BoardCells> cell;
    cell.fill(Blank);
    int man = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < static_cast<int>(level.rows[static_cast<std::size_t>(y)].size()); ++x) {
            const char c = level.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const int i = (x + dc) + BoardCols * (y + dr);
            switch (c) {
                case '#': cell[i] = Wall; break;
                case '.': cell[i] = Goal; break;
                case '$': cell[i] = Crate; break;
                case '*': cell[i] = CrateOnGoal; break;
                case '@': cell[i] = ManStart, man = i; break;
                default: cell[i] = Blank; break;
            }
        }
    // the inside: what the man reaches without crossing a wall
    std::array<bool, BoardCells> inside{};
    std::vector<int> queue{man};
    inside[man] = true;
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int c = queue[q], col = c % BoardCols, row = c / BoardCols;
        const int nb[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
        const int relCol = col - dc, relRow = row - dr;
        const bool inText = relRow >= 0 && relRow < height && relCol >= 0 &&
                            relCol < static_cast<int>(level.rows[static_cast<std::size_t>(relRow)].size());
        if (!inText) {
            out.reason = "not enclosed by walls";
            return out;
        }
        for (const auto& n : nb) {
            if (!Grid::inside(n[0], n[1])) {
                out.reason = "not enclosed by walls";
                return out;
            }
            const int j = n[0] + BoardCols * n[1];
            if (inside[j] || cell[j] == Wall) continue;
            inside[j] = true;
            queue.push_back(j);
        }
    }
    Grid g;
    int crates = 0, goals = 0, lost = 0;
    for (int i = 0; i < BoardCells; ++i) {
        if (cell[i] == Wall) {
            g.raw(i) = Wall;
        } else if (inside[i]) {
            g.raw(i) = cell[i] == Blank ? static_cast<std::int16_t>(Floor) : cell[i];
            crates += g.raw(i) == Crate || g.raw(i) == CrateOnGoal;
            goals += g.raw(i) == Goal || g.raw(i) == CrateOnGoal;
        } else {
            lost += cell[i] == Goal || cell[i] == Crate || cell[i] == CrateOnGoal;
        }
    }
    if (lost > 0) {
        out.reason = "crate or goal out of the man's reach";
        return out;
    }
    if (crates == 0) {
        out.reason = "no crates";
        return out;
    }
    if (crates != goals) {
        out.reason = "unbalanced: " + std::to_string(crates) + " crates, " + std::to_string(goals) + " goals";
        return out;
    }
    out.grid = g;
    return out;
}

std::string toText(const Grid& layout) {
    int c0 = BoardCols, c1 = -1, r0 = BoardRows, r1 = -1;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if (layout.at(c, r) != Outside) c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
    std::string text;
    for (int r = r0; r <= r1; ++r) {
        std::string row;
        for (int c = c0; c <= c1; ++c) {
            static constexpr char Chars[] = " # .$*@";
            const auto v = layout.at(c, r);
            row.push_back(v >= 0 && v <= ManStart ? Chars[v] : ' ');
        }
        row = rtrim(row);
        text += (row.empty() ? std::string("-") : row) + "\n";
    }
    return text;
}

}  // namespace tovrik::notation
