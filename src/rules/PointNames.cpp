#include "rules/PointNames.h"

#include "rules/Board.h"

#include <array>

namespace quarnix {

namespace {

struct GridPoint {
    int column; // 0 for a
    int row;    // 0 for 1, counted from the bottom
};

// Boards 0 and 4: three squares, each point 0 at its top-left corner, then clockwise.
GridPoint squaresPoint(int point) {
    constexpr int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    constexpr int dy[8] = {1, 1, 1, 0, -1, -1, -1, 0};
    const int half = 3 - point / 8;
    return {3 + dx[point % 8] * half, 3 + dy[point % 8] * half};
}

// Board 5 is drawn on the same grid; its points in the board's order, rows counted from the top.
constexpr std::array<std::array<int, 2>, 24> loopBoardGrid{
    {{0, 0}, {3, 0}, {6, 0}, {1, 1}, {3, 1}, {5, 1}, {2, 2}, {3, 2}, {4, 2}, {0, 3}, {1, 3}, {2, 3},
     {6, 3}, {5, 3}, {4, 3}, {2, 4}, {3, 4}, {6, 4}, {1, 5}, {3, 5}, {5, 5}, {0, 6}, {3, 6}, {4, 6}}};

std::optional<GridPoint> gridPoint(int board, int point) {
    if (board == 0 || board == 4) return squaresPoint(point);
    if (board == 5) return GridPoint{loopBoardGrid[point][0], 6 - loopBoardGrid[point][1]};
    return std::nullopt;
}

int pointCount(int board) {
    return board >= 0 && board < BoardCount ? geometryOf(board).FieldSize : 0;
}

} // namespace

std::string pointName(int board, int point) {
    if (point < 0 || point >= pointCount(board)) return "?";
    if (const auto at = gridPoint(board, point))
        return {static_cast<char>('a' + at->column), static_cast<char>('1' + at->row)};
    if (board == 1) return static_cast<char>('a' + point / 12) + std::to_string(point % 12 + 1);
    return "p" + std::to_string(point + 1);
}

std::optional<int> pointNamed(int board, std::string_view name) {
    // Every board has at most 36 points: a search over them is as fast as any table.
    for (int point = 0; point < pointCount(board); ++point)
        if (pointName(board, point) == name) return point;
    return std::nullopt;
}

} // namespace quarnix
