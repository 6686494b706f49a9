/*
 * Fills a RatingContext either from a board's fixed geometry or from a running game; the board
 * must be set before the rounds are remembered, because FieldSize bounds what is copied from them.
 */
#include "opponents/rating/RatingContext.h"

namespace quarnix::rating {

RatingContext RatingContext::forBoard(int board, int playerStones) {
    RatingContext context;
    const BoardGeometry& geometry = geometryOf(board);
    context.board = board;
    context.FieldSize = geometry.FieldSize;
    context.FieldToMove = geometry.FieldToMove;
    context.NormalMills = geometry.NormalMills;
    context.PlayerStones = playerStones;
    return context;
}

void RatingContext::useBoard(const MillBoard& game) {
    board = game.FieldNumberInUse;
    FieldSize = game.FieldSize;
    PlayerStones = game.PlayerStones;
    FieldToMove = game.FieldToMove;
    NormalMills = game.NormalMills;
}

void RatingContext::rememberRounds(std::span<const FieldGrid> oldRoundsOldestFirst) {
    recentRounds.clear();
    for (auto round = oldRoundsOldestFirst.rbegin(); round != oldRoundsOldestFirst.rend(); ++round) {
        // The walk starts at the newest round, so of six stored positions the sixth, fifth, fourth
        // and third are kept.
        if (recentRounds.size() == recentRounds.capacity()) break;
        OwnerColumn owners{};
        // Points past FieldSize keep -1, the value of an empty point.
        owners.fill(-1);
        for (int point = 0; point < FieldSize; ++point) owners[point] = (*round)[point][0];
        recentRounds.push_back(owners);
    }
}

void RatingContext::rememberPlan(const std::vector<int>& plan) {
    hasPlan = !plan.empty();
    planTarget = hasPlan ? plan.back() : -1;
}

} // namespace quarnix::rating
