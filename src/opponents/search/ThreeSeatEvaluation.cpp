#include "opponents/search/ThreeSeatEvaluation.h"

#include "opponents/search/Evaluation.h"
#include "opponents/search/JumpPhase.h"

#include <algorithm>
#include <array>

namespace quarnix::search {

namespace {

// The two-seat game is drawn after this many turns without a mill.
constexpr int QuietTurnsToDrawOfTwo = 17;
constexpr int PieceNumbersPerSeat = 13;
// From this many pieces down, an opponent is counted on to go out: at 3 in full, at 5 a third.
constexpr int CloseToOut = 6;

int piecesOf(const SearchPosition& position, int seat) {
    return position.board().CurrentPlayerStones[static_cast<std::size_t>(seat)];
}

// While all three play, the evaluation counts each opponent half; once one is out, the other counts
// in full, and the root seat has one opponent fewer. Judged by that alone, putting a weak seat out
// would look like a loss whenever the other opponent is stronger, and the search would keep a seat of
// three alive rather than take its last piece. So the closer the weaker opponent is to going out, the
// more the position is judged as the game of two it is becoming: at three pieces it is that game
// already, and the removal that ends the seat changes the value by no more than the piece.
int goingOut(const SearchPosition& position, int seat) {
    int weak = -1, strong = -1;
    for (int s = 0; s < 3; ++s) {
        if (s == seat) continue;
        if (weak < 0 || piecesOf(position, s) < piecesOf(position, weak)) {
            strong = weak;
            weak = s;
        } else {
            strong = s;
        }
    }
    const int closeness = std::max(0, CloseToOut - piecesOf(position, weak));
    const int shift = PieceValue * (piecesOf(position, weak) - piecesOf(position, strong)) / 2;
    return shift * closeness / (CloseToOut - 3);
}

} // namespace

int evaluateThreeSeats(const SearchPosition& position, int seat, int drawCost) {
    const int quietTurns = std::clamp(position.board().RoundWithoutMills, 0, QuietTurnsToDraw);
    const int drawComing = drawCost * quietTurns / QuietTurnsToDraw;
    if (const auto twoLeft = evaluateWithASeatOut(position, seat)) return *twoLeft - drawComing;
    return evaluate(position, seat) + goingOut(position, seat) + pressureOnTwoJumpers(position, seat) -
           drawComing;
}

TwoSeatGame asTwoSeatGame(const SearchPosition& position, int seat) {
    const MillBoard& board = position.board();
    std::array<int, 3> renumbered{-1, -1, -1};
    int next = 0;
    for (int s = 0; s < 3; ++s)
        if (board.CurrentPlayerStones[static_cast<std::size_t>(s)] >= 3)
            renumbered[static_cast<std::size_t>(s)] = next++;

    MillBoard two = board;
    two.stonePos.fill(-1);
    for (int point = 0; point < board.FieldSize; ++point) {
        const int owner = board.ownerOf(point);
        if (owner < 0) continue;
        const int now = renumbered[static_cast<std::size_t>(owner)];
        if (now < 0) {
            two.Field[static_cast<std::size_t>(point)] = {-1, -1};
        } else {
            const int piece =
                board.Field[static_cast<std::size_t>(point)][1] + PieceNumbersPerSeat * (now - owner);
            two.Field[static_cast<std::size_t>(point)] = {now, piece};
            if (two.isPiece(piece)) two.stonePos[static_cast<std::size_t>(piece)] = point;
        }
    }
    two.StonesSet = {};
    two.CurrentPlayerStones = {};
    two.PlayerMills = {};
    for (int s = 0; s < 3; ++s) {
        const int now = renumbered[static_cast<std::size_t>(s)];
        if (now < 0) continue;
        two.StonesSet[static_cast<std::size_t>(now)] = board.StonesSet[static_cast<std::size_t>(s)];
        two.CurrentPlayerStones[static_cast<std::size_t>(now)] =
            board.CurrentPlayerStones[static_cast<std::size_t>(s)];
        two.PlayerMills[static_cast<std::size_t>(now)] = board.PlayerMills[static_cast<std::size_t>(s)];
    }
    two.RoundWithoutMills = board.RoundWithoutMills * QuietTurnsToDrawOfTwo / QuietTurnsToDraw;

    RuleOptions options = position.options();
    options.CountofPlayer = 2;
    const int toMove = std::max(renumbered[static_cast<std::size_t>(position.toMove())], 0);
    return {SearchPosition(two, options, toMove), std::max(renumbered[static_cast<std::size_t>(seat)], 0)};
}

std::optional<int> evaluateWithASeatOut(const SearchPosition& position, int seat) {
    if (position.seats() != 3) return std::nullopt;
    const auto& pieces = position.board().CurrentPlayerStones;
    const auto inPlay = std::count_if(pieces.begin(), pieces.end(), [](int p) { return p >= 3; });
    if (inPlay != 2 || pieces[static_cast<std::size_t>(seat)] < 3) return std::nullopt;
    const TwoSeatGame game = asTwoSeatGame(position, seat);
    return evaluate(game.position, game.seat) + millsOfAJumper(position, seat);
}

} // namespace quarnix::search
