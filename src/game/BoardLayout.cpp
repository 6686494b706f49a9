#include "game/BoardLayout.h"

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

// Boards 2 and 3 have no regular shape: these positions were laid out once by a spring model of
// their lines of movement and are kept fixed.
constexpr Vec2 board2[29] = {{872, 894}, {840, 764}, {650, 738}, {479, 724}, {398, 539}, {614, 553},
                             {829, 600}, {950, 487}, {886, 659}, {769, 780}, {586, 647}, {386, 659},
                             {293, 513}, {183, 360}, {50, 392},  {197, 435}, {251, 274}, {389, 367},
                             {564, 344}, {659, 178}, {934, 271}, {771, 130}, {572, 50},  {375, 134},
                             {333, 292}, {475, 461}, {743, 574}, {683, 409}, {785, 248}};
constexpr Vec2 board3[32] = {
    {783, 135}, {880, 217}, {950, 320}, {872, 441}, {816, 640}, {865, 782}, {783, 879}, {680, 949},
    {559, 871}, {360, 815}, {217, 864}, {121, 782}, {50, 679},  {128, 558}, {183, 359}, {134, 217},
    {216, 120}, {319, 50},  {440, 127}, {640, 183}, {782, 296}, {691, 390}, {711, 565}, {704, 781},
    {609, 690}, {434, 709}, {218, 703}, {309, 607}, {289, 433}, {296, 218}, {391, 308}, {566, 288}};

// Board 5 on a 7 × 7 grid. Its sixteen-point loop runs round the top, down the right side, back in
// through the middle and out to the bottom, so it crosses the eight-point square twice; each of its
// eight sides is one straight mill.
constexpr Vec2 board5Grid[24] = {{0, 0}, {3, 0}, {6, 0}, {1, 1}, {3, 1}, {5, 1}, {2, 2}, {3, 2},
                                 {4, 2}, {0, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 3}, {4, 3}, {2, 4},
                                 {3, 4}, {6, 4}, {1, 5}, {3, 5}, {5, 5}, {0, 6}, {3, 6}, {4, 6}};

constexpr float pieceSizes[BoardCount] = {88, 76, 78, 78, 88, 88};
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

Vec2 BoardLayout::supplyPosition(int stone) {
    const int seat = stone / PiecesPerSeatSlot;
    const int k = stone % PiecesPerSeatSlot;
    return {static_cast<float>(52 + k * 74), static_cast<float>(1075 + seat * 85)};
}

float BoardLayout::pieceSize(int board) {
    return board >= 0 && board < BoardCount ? pieceSizes[board] : pieceSizes[0];
}

} // namespace quarnix
