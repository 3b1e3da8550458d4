// A level written in the common text notation, for the level tests' small
// hand-made fixtures, and the digits the game writes moves in.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/grid.h"
#include "tools/levels/notation.h"

namespace tovrik::testlevels {

inline Grid level(const std::string& text) {
    const auto c = notation::parseCollection(text);
    EXPECT_EQ(c.levels.size(), 1u);
    const auto g = notation::toGrid(c.levels.front());
    EXPECT_TRUE(g.grid.has_value()) << g.reason;
    return g.grid.value_or(Grid{});
}

// Move digits: 7 left, 8 up, 9 right, 0 down.
constexpr char L = '7', U = '8', R = '9', D = '0';

}  // namespace tovrik::testlevels
