#include "opponents/search/Evaluation.h"

#include "opponents/search/MillTable.h"
#include "opponents/search/ThreeSeatEvaluation.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace quarnix::search {

namespace {

struct Weights {
    static constexpr int closedMill = 12;
    static constexpr int openMillPlacing = 22;
    static constexpr int openMillReachable = 24;
    static constexpr int openMillStuck = 6;
    static constexpr int openMillJumping = 30;
    static constexpr int doubleMill = 90;
    static constexpr int freeStep = 4;
    // An empty point next to the seat's pieces: the other side must fill every one to block it.
    static constexpr int liberty = 6;
    static constexpr int blockedPiece = 18;
    // A seat of two with few steps left is close to the loss of a blocked seat: by the steps it has.
    static constexpr std::array<int, 5> fewSteps = {0, 90, 50, 25, 10};
    // Per liberty short of what the other side can still fill with its pieces in hand and spare.
    static constexpr int fewLiberties = 30;
    // An empty point on two mills that each hold one own piece and nothing else: placing there makes
    // two open mills at once, and only one can be blocked.
    static constexpr int forkPoint = 14;
    // Against a seat that jumps, every own pair with its third point free is a threat it must answer.
    static constexpr int threatAgainstJumper = 40;
    // A mill the side to move can close now is most of a piece; two the other side can close at
    // different points cannot both be stopped.
    static constexpr int millToClose = 70;
    static constexpr int fork = 60;
};

struct SeatScore {
    int score = 0;
    int threats = 0; // points where the seat closes a mill with its next move
};

bool neighbourOf(const MillBoard& board, int seat, int point, const MillRow& except) {
    for (int n : board.FieldToMove[static_cast<std::size_t>(point)])
        if (n != -1 && board.ownerOf(n) == seat && n != except[0] && n != except[1] && n != except[2])
            return true;
    return false;
}

int piecesInHand(const MillBoard& board, int seat) {
    return std::max(0, board.PlayerStones - board.StonesSet[seat]);
}

// A seat of two that cannot move has lost, and its pieces are blocked long before the placing is
// over: what counts is how many empty points touch them against how many the others can still fill.
int mobility(const SearchPosition& position, int seat, bool placing) {
    const MillBoard& board = position.board();
    int score = 0, steps = 0;
    std::bitset<MaxFieldSize> liberties;
    for (int point = 0; point < board.FieldSize; ++point) {
        if (board.ownerOf(point) != seat) continue;
        int free = 0;
        for (int n : board.FieldToMove[static_cast<std::size_t>(point)])
            if (n != -1 && board.ownerOf(n) == -1) {
                ++free;
                liberties.set(static_cast<std::size_t>(n));
            }
        steps += free;
        if (free == 0) score -= Weights::blockedPiece;
    }
    const int reach = static_cast<int>(liberties.count());
    score += Weights::freeStep * steps + Weights::liberty * reach;
    if (position.seats() == 2 && !placing && steps < static_cast<int>(Weights::fewSteps.size()))
        score -= Weights::fewSteps[static_cast<std::size_t>(steps)];
    if (position.seats() == 2 && (!placing || piecesInHand(board, seat) <= 2)) {
        const int fillers = piecesInHand(board, 1 - seat);
        score -= Weights::fewLiberties * std::max(0, 4 + fillers - reach);
    }
    return score;
}

int forkPoints(const MillBoard& board, int seat) {
    const MillTable& mills = MillTable::of(board);
    int forks = 0;
    for (int point = 0; point < board.FieldSize; ++point) {
        if (board.ownerOf(point) != -1) continue;
        int open = 0;
        for (const MillPartners& mill : mills.through(point)) {
            const int a = board.ownerOf(mill.first), b = board.ownerOf(mill.second);
            if ((a == seat && b == -1) || (a == -1 && b == seat)) ++open;
        }
        if (open >= 2) ++forks;
    }
    return forks;
}

SeatScore seatScore(const SearchPosition& position, int seat, bool againstJumper) {
    const MillBoard& board = position.board();
    const int pieces = board.CurrentPlayerStones[seat];
    if (pieces <= 0) return {};
    const bool placing = board.StonesSet[seat] < board.PlayerStones;
    const bool jumping = !placing && jumpsWith(pieces, position.options().Jump);
    int score = PieceValue * pieces;
    std::bitset<MaxFieldSize> threats;

    for (const MillRow& mill : board.NormalMills) {
        int own = 0, empty = 0, emptyPoint = -1;
        for (int point : mill) {
            const int owner = board.ownerOf(point);
            if (owner == seat)
                ++own;
            else if (owner == -1) {
                ++empty;
                emptyPoint = point;
            }
        }
        if (own == 3) {
            score += Weights::closedMill;
            // A mill one of whose pieces steps out to close another and back: it scores every turn.
            for (int point : mill)
                for (int n : board.FieldToMove[static_cast<std::size_t>(point)])
                    if (!placing && !jumping && n != -1 && board.ownerOf(n) == -1 &&
                        closesMill(board, seat, n, point))
                        score += Weights::doubleMill;
        } else if (own == 2 && empty == 1) {
            if (againstJumper && !placing) score += Weights::threatAgainstJumper;
            const bool reachable = placing || jumping || neighbourOf(board, seat, emptyPoint, mill);
            if (reachable) threats.set(static_cast<std::size_t>(emptyPoint));
            if (placing)
                score += Weights::openMillPlacing;
            else if (jumping)
                score += Weights::openMillJumping;
            else
                score += reachable ? Weights::openMillReachable : Weights::openMillStuck;
        }
    }

    if (!jumping) score += mobility(position, seat, placing);
    if (placing) score += Weights::forkPoint * std::min(forkPoints(board, seat), 2);
    return {score, static_cast<int>(threats.count())};
}

int threatBonus(const SearchPosition& position, int seat, const SeatScore& score) {
    if (position.removing()) return 0;
    if (position.toMove() == seat) return score.threats >= 1 ? Weights::millToClose : 0;
    return score.threats >= 2 ? Weights::fork : 0;
}

} // namespace

bool closesMill(const MillBoard& board, int seat, int point, int leaving) {
    for (const MillPartners& mill : MillTable::of(board).through(point))
        if (mill.first != leaving && mill.second != leaving && board.ownerOf(mill.first) == seat &&
            board.ownerOf(mill.second) == seat)
            return true;
    return false;
}

int evaluate(const SearchPosition& position, int seat) {
    if (const auto twoLeft = evaluateWithASeatOut(position, seat)) return *twoLeft;
    const MillBoard& b = position.board();
    auto jumps = [&](int s) {
        return b.StonesSet[s] >= b.PlayerStones &&
               jumpsWith(b.CurrentPlayerStones[s], position.options().Jump);
    };
    bool anotherJumps = false;
    for (int s = 0; s < position.seats(); ++s)
        if (s != seat && jumps(s)) anotherJumps = true;
    const SeatScore own = seatScore(position, seat, anotherJumps);
    const int mine = own.score + threatBonus(position, seat, own);
    int others = 0, count = 0;
    for (int s = 0; s < position.seats(); ++s) {
        if (s == seat) continue;
        const SeatScore other = seatScore(position, s, jumps(seat));
        others += other.score + threatBonus(position, s, other);
        ++count;
    }
    // The side to move has the next tempo.
    const int tempo = position.toMove() == seat ? 8 : -8;
    const int score = mine - (count > 0 ? others / count : 0) + tempo;
    // Turns without a mill run towards a draw: an advantage that is not turned into a mill soon is
    // worth less and less, so the engine presses on instead of shuffling.
    const int limit = position.seats() == 3 ? 22 : 17;
    const int left = std::max(limit - b.RoundWithoutMills, 1);
    return score * (left + limit) / (2 * limit);
}

} // namespace quarnix::search
