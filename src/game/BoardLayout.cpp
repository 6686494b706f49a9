#include "game/BoardLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarnix {

namespace {
using platform::Vec2;

// Boards 0 and 4: three squares, point 0 of each at its top-left corner, clockwise.
void squares(std::array<Vec2, MaxFieldSize>& at) {
    constexpr float half[3] = {440, 295, 150};
    constexpr float dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    constexpr float dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    for (int ring = 0; ring < 3; ++ring)
        for (int k = 0; k < 8; ++k) at[ring * 8 + k] = {500 + dx[k] * half[ring], 500 + dy[k] * half[ring]};
}

// Board 1: three hexagons of twelve points; the spoke points are the side midpoints, and the inner
// rings are turned so that point 13 lies on the spoke of point 0 and point 26 on it too.
void hexagons(std::array<Vec2, MaxFieldSize>& at) {
    constexpr float radius[3] = {452, 322, 192};
    for (int ring = 0; ring < 3; ++ring)
        for (int k = 0; k < 12; ++k) {
            const int step = k - ring; // position around the ring, in twelfths
            const double angle = std::numbers::pi / 6 * step - std::numbers::pi / 2;
            // Midpoints of a hexagon's sides lie closer to the centre than its corners.
            const double r = radius[ring] * ((step % 2 == 0) ? std::cos(std::numbers::pi / 6) : 1.0);
            at[ring * 12 + k] = {static_cast<float>(500 + r * std::cos(angle)),
                                 static_cast<float>(500 + r * std::sin(angle))};
        }
}

// Boards 2 and 3 turn four times onto themselves about the centre (board 2: its twelve outer points
// form a pinwheel of four sides, with point 21 in the middle; board 3: a ring of twenty round an
// eight-point square). These positions were solved once for that shape: every mill's three points
// on one straight line, no two lines crossing, no point on a line it does not belong to.
constexpr Vec2 board2[29] = {{934, 251}, {818, 454}, {764, 730}, {725, 934}, {525, 819}, {640, 701},
                             {729, 611}, {662, 507}, {701, 340}, {730, 215}, {452, 165}, {250, 55},
                             {215, 251}, {164, 527}, {55, 725},  {250, 764}, {279, 640}, {370, 729},
                             {474, 662}, {578, 595}, {596, 403}, {490, 490}, {385, 578}, {318, 474},
                             {251, 370}, {340, 279}, {611, 251}, {507, 318}, {403, 385}};
constexpr Vec2 board3[32] = {
    {681, 60},  {792, 190}, {909, 327}, {841, 480}, {768, 646}, {923, 680}, {793, 791}, {657, 909},
    {503, 840}, {338, 767}, {303, 923}, {191, 793}, {74, 657},  {142, 503}, {217, 337}, {61, 302},
    {191, 190}, {328, 73},  {481, 142}, {647, 217}, {748, 354}, {706, 512}, {592, 607}, {629, 748},
    {471, 706}, {377, 591}, {236, 629}, {277, 471}, {392, 377}, {356, 234}, {513, 277}, {607, 391}};

// Board 5 on a 7 × 7 grid. Its sixteen-point loop runs round the top, down the right side, back in
// through the middle and out to the bottom, so it crosses the eight-point square twice; each of its
// eight sides is one straight mill.
constexpr Vec2 board5Grid[24] = {{0, 0}, {3, 0}, {6, 0}, {1, 1}, {3, 1}, {5, 1}, {2, 2}, {3, 2},
                                 {4, 2}, {0, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 3}, {4, 3}, {2, 4},
                                 {3, 4}, {6, 4}, {1, 5}, {3, 5}, {5, 5}, {0, 6}, {3, 6}, {4, 6}};

constexpr float pieceSizes[BoardCount] = {88, 76, 86, 86, 88, 88};
} // namespace

std::array<Vec2, MaxFieldSize> BoardLayout::pointPositions(int board) {
    std::array<Vec2, MaxFieldSize> at{};
    switch (board) {
    case 0:
    case 4:
        squares(at);
        break;
    case 1:
        hexagons(at);
        break;
    case 2:
        std::copy(std::begin(board2), std::end(board2), at.begin());
        break;
    case 3:
        std::copy(std::begin(board3), std::end(board3), at.begin());
        break;
    case 5:
        for (int i = 0; i < 24; ++i)
            at[i] = {60 + board5Grid[i].x * (880.0f / 6), 60 + board5Grid[i].y * (880.0f / 6)};
        break;
    default:
        break;
    }
    return at;
}

Vec2 BoardLayout::supplyPosition(int stone, int pieces) {
    const int seat = stone / PiecesPerSeatSlot;
    const int k = stone % PiecesPerSeatSlot;
    // 74 apart, so that the longest row (13 pieces) still fits the board's width.
    const float first = 500.0f - 74.0f * static_cast<float>(std::clamp(pieces, 1, PiecesPerSeatSlot) - 1) / 2;
    return {first + static_cast<float>(k * 74), static_cast<float>(1075 + seat * 85)};
}

float BoardLayout::spaceHeight(int seats) {
    // Half a row of room under the last seat's row.
    return supplyPosition(PiecesPerSeatSlot * (seatCount(seats) - 1)).y + 40.0f;
}

float BoardLayout::pieceSize(int board) {
    return board >= 0 && board < BoardCount ? pieceSizes[board] : pieceSizes[0];
}

} // namespace quarnix
