#pragma once
// The 20 x 14 grid of cell codes that holds a level, live (Board) or as
// loaded or edited (LevelLayout).

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tovrik {

enum CellCode : std::int16_t {
    Outside = 0,
    Wall = 1,
    Floor = 2,
    Goal = 3,
    Crate = 4,
    CrateOnGoal = 5,
    ManStart = 6,
};

inline constexpr int BoardCols = 20;
inline constexpr int BoardRows = 14;
inline constexpr int BoardCells = BoardCols * BoardRows;

// Raised by the checked accessor; a step that meets it is a refused step.
struct OutOfBoard : std::out_of_range {
    OutOfBoard() : std::out_of_range("cell outside the 20 x 14 board") {}
};

class Grid {
public:
    static constexpr bool inside(int col, int row) {
        return col >= 0 && col < BoardCols && row >= 0 && row < BoardRows;
    }

    // Checked access by column and row.
    std::int16_t& at(int col, int row) {
        if (!inside(col, row)) throw OutOfBoard();
        return cells_[static_cast<std::size_t>(col + BoardCols * row)];
    }
    std::int16_t at(int col, int row) const {
        if (!inside(col, row)) throw OutOfBoard();
        return cells_[static_cast<std::size_t>(col + BoardCols * row)];
    }
    std::int16_t& operator()(int col, int row) { return at(col, row); }
    std::int16_t operator()(int col, int row) const { return at(col, row); }

    // Unchecked access by element index (column-fastest), for loops over all cells.
    std::int16_t& raw(int index) { return cells_[static_cast<std::size_t>(index)]; }
    std::int16_t raw(int index) const { return cells_[static_cast<std::size_t>(index)]; }

    void fill(std::int16_t code) { cells_.fill(code); }
    int count(std::int16_t code) const {
        int n = 0;
        for (auto v : cells_) n += (v == code);
        return n;
    }

    bool operator==(const Grid&) const = default;

private:
    std::array<std::int16_t, BoardCells> cells_{};
};

}  // namespace tovrik
