#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarnix {

// Short, unique names for the points of every board, as records and people write them. Boards 0, 4
// and 5 lie on a 7 × 7 grid and take its coordinates, a1 at the bottom left to g7 at the top right.
// The hexagon names its three rings a (outer), b and c (inner) and counts twelve points round each,
// clockwise from its first point: a1 … a12, b1 … c12. Boards 2 and 3 lie on no grid: their points
// are p1, p2, … in the board's own numbering plus one. docs/notation.md draws every board.
std::string pointName(int board, int point);
// The point a name stands for on the board, if any.
std::optional<int> pointNamed(int board, std::string_view name);

} // namespace quarnix
