#pragma once
// The room builder's helpers the level maker uses too: walls trimmed to the
// floor, the level centred, and goals placed as the goal layout asks.

#include <random>
#include <vector>

#include "model/grid.h"
#include "tools/levels/level_gen.h"

namespace tovrik::levelgen {

// Walls that touch no floor are not part of the level: they become outside.
void trimWalls(Grid& g);
// Outside cells the walls shut in, and slits of outside one cell wide
// between walls, read as holes in the level: they become wall. The floor,
// and so the puzzle, stays the same.
void wallUpHoles(Grid& g);
// The level in the middle of the board (its upper 13 rows unless made for the whole board).
Grid centred(const Grid& g, bool wholeBoard);
// Puts k goal cells first in `floors`: one compact goal room.
bool goalRoom(const Grid& room, std::vector<int>& floors, int k, std::mt19937& rng);
// Puts k goal cells first in `floors` in the patches the shape's goal layout asks for.
bool goalPatches(const Grid& room, std::vector<int>& floors, int k, const RoomShape& shape, std::mt19937& rng);

}  // namespace tovrik::levelgen
