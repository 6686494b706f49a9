/*
 * Answers a removal query from plain board data: the arguments go into a local board, that board
 * works out the information, and nothing of the board outlives the call. The numbers in the
 * result's list text are then read back by a second, independent step.
 */
#include "rules/StealHelper.h"

#include <charconv>

namespace quarnix {

RemovalInformation StealHelper::getStealInfoStringsArray(int Playerturn, int Min,
                                                         const std::array<int, 3>& CurrentPlayerStones,
                                                         std::span<const MillRow> NormalMills,
                                                         const FieldGrid& Field, int FieldSize,
                                                         const RuleOptions& options) {
    MillBoard board;
    board.FieldSize = FieldSize;
    board.NormalMills = NormalMills;
    board.Field = Field;
    board.CurrentPlayerStones = CurrentPlayerStones;
    return board.removalInformation(Playerturn, Min, options, false);
}

std::vector<int> StealHelper::protectedPoints(const RemovalInformation& info) {
    std::vector<int> points;
    const std::string& list = info[1];
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        int value = 0;
        // A piece that does not start with a number is skipped, so "3,,x,17" gives 3 and 17.
        if (std::from_chars(list.data() + start, list.data() + end, value).ec == std::errc{})
            points.push_back(value);
        start = end + 1;
    }
    return points;
}

} // namespace quarnix
