#pragma once

#include "rules/Board.h"
#include "rules/FixedList.h"

#include <array>
#include <span>
#include <vector>

namespace quarnix::rating {

using OwnerColumn = std::array<int, MaxFieldSize>;

// What one move or removal choice knows of the game. It is taken on the main thread before any
// search thread starts, so the threads never read the controller, the shared settings or the plan
// memory while the main thread may change them, and never touch a game screen that has gone.
struct RatingContext {
    int board = 0;
    int FieldSize = 0;
    int PlayerStones = 0;
    std::span<const AdjacencyRow> FieldToMove;
    std::span<const MillRow> NormalMills;

    bool Jump = true;
    bool CrackMills = false;
    bool MultiSteal = true;
    bool MorabarabaMultiSteal = true;

    int level = 4;
    int aiPlayerNumber = 0;
    // The owner columns of the controller's last four positions, newest first.
    FixedList<OwnerColumn, 4> recentRounds;
    // The last entry of the plan memory, when it has one.
    bool hasPlan = false;
    int planTarget = -1;

    // A board with the shared settings' defaults for its options (tests, benchmarks).
    static RatingContext forBoard(int board, int playerStones);
    void useBoard(const MillBoard& game);
    void rememberRounds(std::span<const FieldGrid> oldRoundsOldestFirst);
    void rememberPlan(const std::vector<int>& plan);

    // One move that closes several mills removes several pieces.
    bool multiStealAllow() const {
        return RuleOptions::multiStealSetting(board, MultiSteal, MorabarabaMultiSteal);
    }
    const AdjacencyRow& neighbours(int point) const { return FieldToMove[static_cast<std::size_t>(point)]; }
};

} // namespace quarnix::rating
