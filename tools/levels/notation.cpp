#include "tools/levels/notation.h"

#include <algorithm>
#include <cctype>

#include "model/step_rules.h"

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
            // a row cut at MaxTextCols may end in floor that the cut left bare
            while (!row.empty() && row.back() == ' ') row.pop_back();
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

namespace {

// The start of a note, lower-cased, without leading spaces: enough to tell
// "Title:", "Comment:" and "Comment-End:".
std::string noteStart(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::string lower = line.substr(first, 12);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lower;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool commentEnd(const std::string& note) {
    return startsWith(note, "comment-end:") || startsWith(note, "comment_end:");
}

// The text's lines one by one, never all at once, so a flood of blank lines
// costs nothing: a UTF-8 byte-order mark in front is left out, and "\n",
// "\r\n" and a lone "\r" all end a line. Tabs count as spaces and spaces at
// the end are cut.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    }
    bool next(std::string& line) {
        if (at_ >= text_.size()) return false;
        const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
        line.assign(text_.substr(at_, end - at_));
        at_ = end + 1;
        if (end < text_.size() && text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
        ++number_;
        std::replace(line.begin(), line.end(), '\t', ' ');
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        return true;
    }
    int number() const { return number_; }  // of the line last read, from 1

private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

}  // namespace

Collection parseCollection(std::string_view text) {
    Lines lines(text);
    Collection out;
    TextLevel cur;
    bool inLevel = false;
    std::string pendingTitle;  // a title given before its level
    auto endLevel = [&] {
        if (inLevel) {
            if (cur.title.empty()) cur.title = pendingTitle, pendingTitle.clear();
            out.levels.push_back(std::move(cur));
        }
        cur = TextLevel{};
        inLevel = false;
    };
    for (std::string line; lines.next(line);) {
        const int lineNo = lines.number();
        if (line.empty()) {
            endLevel();
            continue;
        }
        const std::size_t first = line.find_first_not_of(' ');
        if (line[first] == ';' || line.compare(first, 2, "::") == 0) continue;
        const std::string note = noteStart(line);
        // "Comment:" opens a block up to "Comment-End:", whatever its lines
        // hold; without an end before the next "Comment:" it is a one-line note
        if (startsWith(note, "comment:")) {
            Lines ahead = lines;
            std::string n;
            bool ended = false;
            for (std::string later; ahead.next(later);) {
                n = noteStart(later);
                if (commentEnd(n) || startsWith(n, "comment:")) {
                    ended = commentEnd(n);
                    break;
                }
            }
            endLevel();
            if (ended) lines = ahead;
            continue;
        }
        const bool onlyDigits = line.find_first_not_of("0123456789 ") == std::string::npos;
        if (!onlyDigits && looksLikeBoard(line)) {
            if (inLevel) {
                // a bad row spoils its level, which is kept in its place to be refused
                if (!cur.problem.empty()) continue;
                if (auto bad = expand(line, cur))
                    cur.problem = "line " + std::to_string(lineNo) + ", column " + std::to_string(*bad) +
                                  ": unexpected character '" + line[static_cast<std::size_t>(*bad - 1)] + "'";
                continue;
            }
            // a level's first row holds a wall; anything else here is a note
            TextLevel start;
            if (!expand(line, start) && line.find('#') != std::string::npos) {
                if (out.levels.size() >= static_cast<std::size_t>(MaxTextLevels)) {
                    out.error = ParseError{lineNo, 1, "more than " + std::to_string(MaxTextLevels) + " levels"};
                    return out;
                }
                cur = std::move(start);
                cur.line = lineNo;
                inLevel = true;
                continue;
            }
        }
        // a note: a "Title:" belongs to the level it stands in or follows, or
        // else to the next one
        if (startsWith(note, "title:")) {
            std::string title = line.substr(first + 6);
            title.erase(0, title.find_first_not_of(' '));
            if (inLevel) cur.title = title;
            else if (!out.levels.empty() && out.levels.back().title.empty()) out.levels.back().title = title;
            else pendingTitle = title;
        }
        endLevel();
    }
    endLevel();
    return out;
}

Conversion toGrid(const TextLevel& level) {
    Conversion out;
    if (!level.problem.empty()) {
        out.reason = level.problem;
        return out;
    }
    std::size_t textWidth = level.width, textHeight = std::max(level.height, level.rows.size());
    for (const auto& r : level.rows) textWidth = std::max(textWidth, r.size());
    const std::string size = " (" + std::to_string(textWidth) + " x " + std::to_string(textHeight) + ")";
    const bool overBoard = textWidth > static_cast<std::size_t>(BoardCols) || textHeight > static_cast<std::size_t>(BoardRows);
    // beyond what the text keeps, nothing can be looked at
    if (textWidth > static_cast<std::size_t>(MaxTextCols) || textHeight > static_cast<std::size_t>(MaxTextRows)) {
        out.reason = "larger than 20 x 14" + size;
        return out;
    }
    const int width = static_cast<int>(textWidth), height = static_cast<int>(textHeight);
    int men = 0, manOnGoal = 0;
    for (const auto& r : level.rows)
        for (char c : r) men += (c == '@' || c == '+'), manOnGoal += (c == '+');
    // without one man on the floor there is no telling whether a large text's
    // inside would fit: its size is the first thing wrong with it
    if (overBoard && (men != 1 || manOnGoal > 0)) {
        out.reason = "larger than 20 x 14" + size;
        return out;
    }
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
    // the text with a blank margin all round, so leaving the text shows as
    // reaching the margin
    const int tw = width + 2, th = height + 2;
    auto charAt = [&](int x, int y) -> char {
        const int row = y - 1, col = x - 1;
        if (row < 0 || row >= static_cast<int>(level.rows.size()) || col < 0) return ' ';
        const auto& r = level.rows[static_cast<std::size_t>(row)];
        return col < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(col)] : ' ';
    };
    // the inside: what the man reaches without crossing a wall
    std::vector<bool> inside(static_cast<std::size_t>(tw * th), false);
    int man = -1;
    for (int y = 0; y < th && man < 0; ++y)
        for (int x = 0; x < tw; ++x)
            if (charAt(x, y) == '@') man = x + tw * y;
    std::vector<int> queue{man};
    inside[static_cast<std::size_t>(man)] = true;
    int x0 = tw, x1 = -1, y0 = th, y1 = -1;
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int x = queue[q] % tw, y = queue[q] / tw;
        if (x == 0 || y == 0 || x == tw - 1 || y == th - 1) {
            out.reason = overBoard ? "larger than 20 x 14" + size : "not enclosed by walls";
            return out;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        for (const int j : {queue[q] - 1, queue[q] + 1, queue[q] - tw, queue[q] + tw}) {
            if (inside[static_cast<std::size_t>(j)] || charAt(j % tw, j / tw) == '#') continue;
            inside[static_cast<std::size_t>(j)] = true;
            queue.push_back(j);
        }
    }
    if (x1 - x0 + 1 > BoardCols || y1 - y0 + 1 > BoardRows) {
        out.reason = "larger than 20 x 14" + size;
        return out;
    }
    int crates = 0, goals = 0, lost = 0;
    for (int j = 0; j < tw * th; ++j) {
        const char c = charAt(j % tw, j / tw);
        const bool crate = c == '$' || c == '*', goal = c == '.' || c == '*';
        if (!inside[static_cast<std::size_t>(j)]) lost += crate || goal;
        else crates += crate, goals += goal;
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
    // the part of the text put on the board: all of it when it fits, else the
    // inside with as much of its wall ring as fits
    auto span = [&](int lo, int hi, int textSize, int limit) -> std::pair<int, int> {
        if (textSize <= limit) return {1, textSize};
        int a = lo - 1, b = hi + 1;
        if (b - a + 1 > limit) --b, out.edgeAsWall = true;
        if (b - a + 1 > limit) ++a;
        return {a, b};
    };
    const auto [cx0, cx1] = span(x0, x1, width, BoardCols);
    const auto [cy0, cy1] = span(y0, y1, height, BoardRows);
    const int cw = cx1 - cx0 + 1, ch = cy1 - cy0 + 1;
    // the bottom row is only partly visible in the window: keep clear of it when the level allows
    const int dc = (BoardCols - cw) / 2, dr = ch < BoardRows ? (BoardRows - 1 - ch) / 2 : 0;
    Grid g;
    for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x) {
            const char c = charAt(x, y);
            std::int16_t code = Outside;
            if (c == '#') code = Wall;
            else if (inside[static_cast<std::size_t>(x + tw * y)])
                code = c == '.' ? Goal : c == '$' ? Crate : c == '*' ? CrateOnGoal : c == '@' ? ManStart : Floor;
            g.at(x - cx0 + dc, y - cy0 + dr) = code;
        }
    out.grid = g;
    return out;
}

std::string toText(const Grid& layout) {
    int c0 = BoardCols, c1 = -1, r0 = BoardRows, r1 = -1;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if (layout.at(c, r) != Outside) c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
    // Where the board's edge stands in for a wall, the text has no edge: it
    // gets the wall, so that it imports as the same level.
    auto open = [&](int c, int r) { return layout.at(c, r) != Outside && layout.at(c, r) != Wall; };
    bool left = false, right = false, top = false, bottom = false;
    for (int r = 0; r < BoardRows; ++r) left |= open(0, r), right |= open(BoardCols - 1, r);
    for (int c = 0; c < BoardCols; ++c) top |= open(c, 0), bottom |= open(c, BoardRows - 1);
    if (c1 >= 0) c0 -= left, c1 += right, r0 -= top, r1 += bottom;
    std::string text;
    for (int r = r0; r <= r1; ++r) {
        std::string row;
        for (int c = c0; c <= c1; ++c) {
            static constexpr char Chars[] = " # .$*@";
            const auto v = Grid::inside(c, r) ? layout.at(c, r) : static_cast<std::int16_t>(Wall);
            row.push_back(v >= 0 && v <= ManStart ? Chars[v] : ' ');
        }
        row = rtrim(row);
        text += (row.empty() ? std::string("-") : row) + "\n";
    }
    return text;
}

std::string toLurd(const Grid& layout, const std::string& digits) {
    PlayPosition pos = setUpPosition(layout);
    std::string out;
    out.reserve(digits.size());
    for (char d : digits) {
        const auto dir = directionForDigit(d);
        if (!dir) continue;
        const int c = pos.manCol + dir->dc, r = pos.manRow + dir->dr;
        const bool push = Grid::inside(c, r) && (pos.board.at(c, r) == Crate || pos.board.at(c, r) == CrateOnGoal);
        const char letter = d == '7' ? 'l' : d == '8' ? 'u' : d == '9' ? 'r' : 'd';
        // a step refused by a wall or a blocked crate is no move at all
        if (playMove(pos, d)) out.push_back(push ? static_cast<char>(letter - 'a' + 'A') : letter);
    }
    return out;
}

}  // namespace tovrik::notation
