#pragma once

#include "opponents/search/SearchPosition.h"

namespace quarnix::search {

// Scores in hundredths of a piece; a won game is far beyond any evaluation.
inline constexpr int WinScore = 30000;
inline constexpr int WinBound = WinScore - 1000; // scores beyond it are won or lost games

// Won and lost games keep their distance from the node they were found at, not from the root, while
// they are stored in the transposition table.
inline int scoreToTable(int score, int ply) {
    return score > WinBound ? score + ply : score < -WinBound ? score - ply : score;
}
inline int scoreFromTable(int score, int ply) {
    return score > WinBound ? score - ply : score < -WinBound ? score + ply : score;
}
inline constexpr int PieceValue = 100;

// How good the position is for `seat`, against the others: in a game of three while all play, each
// opponent counts half; with a seat out, as the game of two that is left (ThreeSeatEvaluation.h).
int evaluate(const SearchPosition& position, int seat);

// The points that would close a mill of `seat` if it stood there: the mill's other two are its own.
// Used to order moves and to find threats.
bool closesMill(const MillBoard& board, int seat, int point, int leaving = -1);

} // namespace quarnix::search
