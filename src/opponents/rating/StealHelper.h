#pragma once

#include "opponents/rating/BoardCombos.h"
#include "opponents/rating/FieldData.h"
#include "opponents/rating/GameData.h"
#include "opponents/rating/RatingContext.h"
#include "opponents/rating/StealPosData.h"

#include <array>
#include <span>

namespace quarnix::rating {

// Which opponent pieces may be removed, and how good removing each one is. It keeps no state, so
// the search threads share one instance.
class StealHelper {
  public:
    enum class PointIndex : int {
        LastFreeMoving = 0,
        BlockMyMillToClose = 1,
        couldBlockMyMillToOpen = 2,
        blockMyMillToOpen = 3,
        inOpenOpponentMill = 4,
        couldCloseAOpponentMIll = 5,
        BlockOpponentMillToOpen = 6,
        PreDangerCombo = 7,
        CanBlockMyMillToOpenAndClose = 8,
        CanPrepareASaveMill = 9,
    };
    static constexpr std::array<int, 10> OptionPoints{600, 131, 30, 60, 150, 130, -70, 25, 25, 40};

    // Pieces in a closed mill are protected, unless crack-mill frees them because nothing else is left.
    static PointList getAllowedFieldsToStealFrom(const FieldData& fieldData, const RatingContext& main);
    // For each open line of mine with a closer: its two pieces and its first closer.
    static FixedList<int, 3 * MaxMills> MyOpenMillFields(const FieldData& fieldData);
    // The removable pieces, best first.
    static FixedList<StealPosData, MaxFieldSize>
    getStealPositionByRating(const FieldGrid& Field, const RatingContext& main, const FieldData& fieldData,
                             const GameData& roundData, std::span<const ComboRow> DangerComboPos);
};

} // namespace quarnix::rating
