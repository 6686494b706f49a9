#pragma once

#include "opponents/rating/Mill.h"
#include "opponents/rating/MoveOption.h"
#include "opponents/rating/OptionDicttionary.h"
#include "rules/FixedList.h"

namespace quarnix::rating {

// Enough for every placement (36 points) and every step of 13 pieces along four lines.
inline constexpr std::size_t MaxMoveOptions = 4 * PiecesPerSeatSlot;
using PointList = FixedList<int, MaxFieldSize>;
using MoveOptionList = FixedList<MoveOption, MaxMoveOptions>;

// The analysis of one position from the view of one side (me).
struct FieldData {
    FieldData() = default;
    explicit FieldData(int fieldSize) : field(fieldSize) {}

    OptionDicttionary field;
    PointList freeFields;
    PointList MyStonePositions;
    PointList OpponentStonePositions;
    // Reachable empty points; MyMovePos only in my moving phase, OpponentMovePos only once the
    // opponent has at most one piece left to place.
    PointList MyMovePos;
    PointList OpponentMovePos;
    MillMap myMills;
    MillMap OpponentMills;
    PointList OpponentStonesToSteal;
    MoveOptionList MyMoveOptions;

    // Whether OpponentStonePositions was filled: a removal may start from a record that never was.
    bool opponentStonesSet = false;

    int rating(int point) const { return field.rating(point); }
};

} // namespace quarnix::rating
