#include "opponents/search/SearchPosition.h"

#include "opponents/search/Zobrist.h"

#include <algorithm>

namespace quarnix::search {

SearchPosition::SearchPosition(const MillBoard& board, const RuleOptions& options, int toMove)
    : board_(board), options_(options), seats_(seatCount(options.CountofPlayer)), toMove_(toMove),
      owners_(ownersHash(board.Field, board.FieldSize)) {
    // A seat that is out while its pieces wait out the pause is out for the search as a seat with
    // no pieces is: it has no turn and nobody robs it. Its pieces still hold their points for the
    // move searched now, so they stay on the board.
    for (int seat = 0; seat < 3; ++seat)
        if (board_.seatLeaving[static_cast<std::size_t>(seat)])
            board_.CurrentPlayerStones[static_cast<std::size_t>(seat)] = 0;
}

SearchPosition SearchPosition::inRemoval(const MillBoard& board, const RuleOptions& options, int toMove,
                                         const RemovalPhase& phase) {
    SearchPosition position(board, options, toMove);
    position.removal_ = phase;
    if (!position.anythingToTake()) position.removal_.end();
    return position;
}

std::uint64_t SearchPosition::key() const {
    std::uint64_t key = owners_ ^ zobrist.toMove[toMove_];
    for (int seat = 0; seat < seats_; ++seat)
        key ^= zobrist.placed[seat][std::clamp(board_.StonesSet[seat], 0, PiecesPerSeatSlot)];
    key ^= zobrist.quietTurns[static_cast<std::size_t>(std::clamp(board_.RoundWithoutMills, 0, 31))];
    if (removing())
        for (int seat = 0; seat < 3; ++seat) {
            const auto owed = std::count(removal_.left.seats.begin(), removal_.left.seats.end(), seat);
            if (owed > 0) key ^= zobrist.removalsOwed[seat][std::min<long>(owed, 7)];
        }
    return key;
}

Outcome SearchPosition::outcomeFor(int seat) const {
    const auto& pieces = board_.CurrentPlayerStones;
    int out = 0;
    for (int s = 0; s < seats_; ++s)
        if (pieces[s] <= 2) ++out;
    if (seats_ == 2 ? out >= 1 : out >= 2) return pieces[seat] >= 3 ? Outcome::Won : Outcome::Lost;
    if (pieces[seat] <= 2) return Outcome::Lost;
    // A seat of two that cannot move loses, unless the other cannot move either (a full board at the
    // end of the placing): the game calls that a draw. One of three is out (handled when the turn
    // passes).
    if (seats_ == 2 && !board_.canMove(toMove_, options_.Jump)) {
        if (!board_.canMove(1 - toMove_, options_.Jump)) return Outcome::Draw;
        return toMove_ == seat ? Outcome::Lost : Outcome::Won;
    }
    return Outcome::Playing;
}

bool SearchPosition::drawnByQuietTurns() const {
    return board_.RoundWithoutMills > (seats_ == 3 ? 21 : 16);
}

void SearchPosition::legalActions(ActionList& out) const {
    if (!removing()) {
        legalMoves(board_, toMove_, options_, out);
        return;
    }
    out.clear();
    for (int point = 0; point < board_.FieldSize; ++point)
        if (removal_.mayTake(board_.ownerOf(point), point))
            out.push_back(Move::removal(toMove_, board_.Field[point][1], point));
}

void SearchPosition::play(const Move& action) {
    if (action.kind == MoveKind::Removal) {
        const int owner = board_.ownerOf(action.from);
        takeOff(action.from);
        removal_.take(owner, options_);
        // In a game of three the seat that drops to two is out; its pieces leave the board.
        if (seats_ == 3 && board_.CurrentPlayerStones[owner] <= 2) clearSeat(owner);
        if (!removing() || !anythingToTake()) passTurn();
        return;
    }
    board_.StonesToStealAdditional = 0;
    if (action.from >= 0) owners_ ^= zobrist.owner[action.seat][action.from];
    owners_ ^= zobrist.owner[action.seat][action.to];
    if (applyMove(board_, action, options_))
        startRemovalPhase();
    else
        passTurn();
}

void SearchPosition::startRemovalPhase() {
    // The game reads the rights first in its own way, which may lower the extra removals owed.
    if (settleOwedRemovals(board_, toMove_, options_).empty()) {
        passTurn();
        return;
    }
    removal_.begin(removalOverAllOwed(board_, toMove_, options_), board_.StonesToStealAdditional + 1);
    if (!anythingToTake()) passTurn();
}

void SearchPosition::passTurn() {
    removal_.end();
    if (board_.StonesSet[seats_ - 1] == board_.PlayerStones) ++board_.RoundWithoutMills;
    toMove_ = seatAfter(toMove_);
    // A seat of three with nothing to move is out, its pieces taken off, and the turn goes on.
    for (int step = 0; step < 2 && seats_ == 3; ++step) {
        if (board_.CurrentPlayerStones[toMove_] < 3 || board_.canMove(toMove_, options_.Jump)) break;
        clearSeat(toMove_);
        toMove_ = seatAfter(toMove_);
    }
}

void SearchPosition::takeOff(int point) {
    const int owner = board_.ownerOf(point);
    if (owner < 0) return;
    owners_ ^= zobrist.owner[owner][point];
    applyRemoval(board_, Move::removal(toMove_, board_.Field[point][1], point));
}

void SearchPosition::clearSeat(int seat) {
    const int extra = board_.StonesToStealAdditional;
    for (int point = 0; point < board_.FieldSize; ++point)
        if (board_.ownerOf(point) == seat) takeOff(point);
    board_.StonesToStealAdditional = extra;
    board_.CurrentPlayerStones[seat] = 0;
}

bool SearchPosition::anythingToTake() const {
    for (int point = 0; point < board_.FieldSize; ++point)
        if (removal_.mayTake(board_.ownerOf(point), point)) return true;
    return false;
}

int SearchPosition::seatAfter(int seat) const {
    int next = seat;
    for (int step = 0; step < seats_; ++step) {
        next = (next + 1) % seats_;
        if (board_.CurrentPlayerStones[next] >= 3) break;
    }
    return next;
}

void SearchPosition::handTurnTo(int seat, int turnsPassedOver) {
    removal_.end();
    toMove_ = seat;
    if (board_.StonesSet[seats_ - 1] == board_.PlayerStones) board_.RoundWithoutMills += turnsPassedOver;
}

} // namespace quarnix::search
