#pragma once

#include <array>

namespace quarnix::rating {

// The weights every point and move rating is built from.
enum PointIndex : int {
    NextToOpenMillField = 0,
    closeMill = 1,
    preparSafeMill = 2,
    prepareMill = 3,
    FinishDangerCombo = 4,
    SetSecondStoneImEmptyDangerCombo = 5,
    destroyOpponentCombo = 6,
    PointsForFreeField = 7,
    PointsForOwnStoneAsNeighbour = 8,
    PointsForOpoponentStoneASNeighbour = 9,
    opponentInWayBonus = 10,
    StoneInReachPoint = 11,
    StoneInEmptyRangeBonus = 12,
    BlockOpponentOpenMill = 13,
    FieldToSTartPreCombo = 14,
    FiledToBlockOpponentPreCombo = 15,
    blockOpponentMillToOpen = 16,
    blockMyMillToOpen = 17,
    avoidOpponentMill = 18,
    blockLastsOpponentMovePossibilities = 19,
    BlackAndMillToCloseOpenAfterLastSetStone = 20,
    myfourtCenterField = 21,
    CenterField = 22,
    NextToOpenOpponentMillField = 23,
    onMoveOpenMill = 24,
    onMoveOpenButNotCloseMillAndOpponentHasMillOpen = 25,
    onMoveStoneNeedInOpenMill = 26,
    onMoveStoneBlockOpponentFromCloseMill = 27,
    onMoveMyOnlyStoneInOpponentRow = 28,
    onMoveLostMyStoneAsNeighbour = 29,
    onMoveCloseMill = 30,
    onMovePrepareMill = 31,
    FieldInEmptyRow = 32,
    onMoveCloseMIllButNotAllow = 33,
    onMovePreparePreMill = 34,
    SoftForceBySecondPieceInEmptyRow = 35,
};

inline constexpr std::array<int, 36> OptionPoints{
    25,  120, 70, 34,  31, 25, 30,  5,   3,   4,   1,  5,  2,   8,  3, 2,    94, -10,
    100, 250, 90, -10, 5,  8,  150, -90, -60, -65, -5, -3, 120, 32, 2, -250, 27, 20,
};

// A weight scaled the way the ratings have always been computed: the product is taken in single
// precision and truncated toward zero, so 100 × 0.9 is 90 and 94 × (1/3) is 31.
inline int award(int points, float scaling) {
    return static_cast<int>(static_cast<float>(points) * scaling);
}

inline int award(PointIndex index, float scaling) {
    return award(OptionPoints[index], scaling);
}

} // namespace quarnix::rating
