#include "rules/RemovalPhase.h"

#include "rules/StealHelper.h"

#include <cassert>

namespace quarnix {

RemovalInformation removalOverAllOwed(const MillBoard& board, int mover, const RuleOptions& options) {
    auto info = StealHelper::getStealInfoStringsArray(mover, 1, board.CurrentPlayerStones, board.NormalMills,
                                                      board.Field, board.FieldSize, options);
    for (int extra = 0; extra < board.StonesToStealAdditional; ++extra)
        info[0] += StealHelper::getStealInfoStringsArray(mover, extra + 2, board.CurrentPlayerStones,
                                                         board.NormalMills, board.Field, board.FieldSize,
                                                         options)[0];
    return info;
}

int removalsOwed(const std::string& seatsToRob, const RuleOptions& options) {
    if (seatsToRob.empty()) return 0;
    return options.board == 1 && !options.FairPlay ? 1 : static_cast<int>(seatsToRob.size());
}

std::vector<std::string> splitProtectedPoints(const RemovalInformation& info) {
    std::vector<std::string> points;
    const std::string& list = info[1];
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        points.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return points;
}

void RemovalPhase::begin(const RemovalInformation& allOwed, int owedRemovals) {
    PlayerToStealNumber = allOwed[0] + "9999";
    FieldPosNotToSteal = splitProtectedPoints(allOwed);
    StonesStealed = 0;
    StonesAllowToSteal = owedRemovals;
}

bool RemovalPhase::mayRob(int seat) const {
    if (seat < 0 || seat > 2) return false;
    const std::size_t end = PlayerToStealNumber.find('9');
    return PlayerToStealNumber.substr(0, end).find(static_cast<char>('0' + seat)) != std::string::npos;
}

bool RemovalPhase::isProtected(int point) const {
    const std::string text = std::to_string(point);
    for (const std::string& guarded : FieldPosNotToSteal)
        if (guarded == text) return true;
    return false;
}

bool RemovalPhase::take(int owner, const RuleOptions& options) {
    assert(!over() && "a removal after the phase ended");
    ++StonesStealed;
    if (options.board != 1 || options.FairPlay) {
        const auto at = PlayerToStealNumber.find(static_cast<char>('0' + owner));
        if (at != std::string::npos) PlayerToStealNumber.erase(at, 1);
    } else {
        end(); // one piece from either opponent ends the phase
    }
    return over();
}

} // namespace quarnix
