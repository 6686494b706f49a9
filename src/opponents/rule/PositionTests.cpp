// The tests the rules share on the current position: mostly the opponent's caution (may a piece leave
// its point, is closing a mill now wise, can someone else close one next move).
#include "opponents/rule/Old2AI.h"

#include "opponents/GameView.h"

#include <algorithm>

namespace quarnix {

namespace {
bool contains(std::span<const int> list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
bool inMill(const MillRow& mill, int point) {
    return mill[0] == point || mill[1] == point || mill[2] == point;
}
} // namespace

// The answers sit in a table for the whole board, rebuilt when main->Field differs from the copy
// it was made for, so repeated calls on one position work out the removal rights once. The point
// indexes that table and must be a valid one.
bool Old2AI::isProtected(int point) {
    if (!protectedKnown_ || protectedFor_ != main->Field) {
        const RemovalRights rights = removalInformation(1);
        for (int p = 0; p < MaxFieldSize; ++p)
            protected_[static_cast<std::size_t>(p)] = main->isPoint(p) && rights.isProtected(p);
        protectedFor_ = main->Field;
        protectedKnown_ = true;
    }
    return protected_[static_cast<std::size_t>(point)];
}

// Returns Stone if that piece may leave its point, otherwise oldStoneNumber, which is also the
// result for a piece that is not on the board. Below difficulty 3 a draw can cut the checks short,
// so one position can get different answers.
int Old2AI::InMillCheck(int Stone, int oldStoneNumber) {
    const int s = pointOf(Stone);
    if (!main->isPoint(s)) return oldStoneNumber;
    const int d = difficulty();
    bool failed = false;

    if (ownPieces() == 3) {
        if (millsOf(MyPlayerNumber) == 1) return Stone;
    } else {
        // A piece on a protected point is part of a mill that keeps it safe where it stands.
        failed = isProtected(s);
    }

    // Leaving s must not let a neighbouring player open a locked mill, nor let a jumping player in.
    for (int N : neighbours(s)) {
        if (failed) break;
        if (!isOthers(N)) continue;
        const int owner = ownerOf(N);
        for (const MillRow& mill : main->NormalMills) {
            if (!inMill(mill, N)) continue;
            if (isCompleteMillOf(mill, owner)) {
                if (isLocked(mill)) failed = true;
            } else if (piecesOf(owner) == 3 && jumpOn() && inMill(mill, s)) {
                // The row holds N, s and a third point. If N and the third are the owner's, held
                // is 2 and leaving s opens the gap a jumping piece could fill.
                int held = 0;
                for (int point : mill)
                    if (ownerOf(point) == owner) ++held;
                if (held == 2) failed = true;
            }
            if (failed) break;
        }
    }
    if (failed) return oldStoneNumber;

    // rnd(n) gives 0 to n - 1, so difficulty 2 skips the remaining checks on one value in four, 1
    // on one in three, 0 on one in two. With someone on three pieces there is no skipping.
    if (!someoneOnThree()) {
        if (d == 2 && rnd(4) == 1) return Stone;
        if (d == 1 && rnd(3) == 1) return Stone;
        if (d == 0 && rnd(2) == 1) return Stone;
    }

    // The piece blocks a mill of others: it stays while they could follow it in.
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.others != 2 || c.own != 1 || !inMill(mill, s)) continue;
        std::array<int, 2> rest{};
        int k = 0;
        for (int point : mill)
            if (point != s) rest[static_cast<std::size_t>(k++)] = point;
        for (int n : neighbours(s)) {
            // A piece of others beside s but off the row can step into s and fill the row. One on
            // the row leaves a gap when it steps, so it counts only if some x could refill its
            // point.
            const bool millPoint = n == rest[0] || n == rest[1];
            if (!millPoint) {
                if (isOthers(n)) return oldStoneNumber;
                continue;
            }
            if (ownPieces() == 3) continue;
            for (int x : neighbours(n))
                if (x != rest[0] && x != rest[1] && isOthers(x)) return oldStoneNumber;
        }
    }
    if (d < 3) return Stone;

    // A mill of others with an empty middle, whose end next to s has further company of theirs.
    for (int N : neighbours(s)) {
        if (!isOthers(N)) continue;
        for (const MillRow& mill : main->NormalMills) {
            // For end 0, far is mill[2]; for end 2 it is mill[0]. N could step to the middle and x
            // take its place, which with far fills the row.
            for (int end = 0; end <= 2; end += 2) {
                const int far = mill[static_cast<std::size_t>(2 - end)];
                if (mill[static_cast<std::size_t>(end)] != N || !isEmpty(mill[1]) || !isOthers(far)) continue;
                for (int x : neighbours(N))
                    if (x != mill[1] && x != far && isOthers(x)) return oldStoneNumber;
            }
        }
    }
    return Stone;
}

// Low difficulty, the placing phase, or seats 0 and 1 both on three pieces allow closing at once.
// Otherwise threats from others are weighed first, then whether its own pieces could still build
// another mill.
bool Old2AI::AllowedToCloseAMill() {
    const int d = difficulty();
    if (d <= 1) return true;
    if (d == 2 && rnd(5) == 2) return true;
    if (placing()) return true;
    if (piecesOf(0) == 3 && piecesOf(1) == 3) return true;

    if (ownPieces() == 3) {
        if ((piecesOf(0) == 4 || piecesOf(1) == 4) && jumpOn()) {
            // With three pieces against four, closing is unwise when others hold two combos, or one
            // combo that is already three points strong, or two mills that lack one piece each.
            int combos = 0;
            for (int j = 0; j < 3; ++j) {
                if (j != MyPlayerNumber) {
                    for (auto table : {DangerComboPos, DangerComboPos2})
                        for (const rule::ComboRow& row : table) {
                            // byOthers counts the pieces on the row that are not j's, its own
                            // included. Two of j's and two empty points give 5 - 2 - 2 = 1, still
                            // a combo; with one empty point it is 2 and the row is passed over.
                            const int held = comboCount(row, j);
                            const int byOthers = 5 - held - comboEmpty(row);
                            if (held < 2 || byOthers > 1) continue;
                            // combos carries over from table to table and seat to seat, so a
                            // second combo refuses even if it belongs to another player.
                            if (combos == 1 || held == 3) return false;
                            combos = 1;
                        }
                }
                if (d > 2 || (d == 2 && rnd(2) == 1)) {
                    int nearlyClosed = 0;
                    for (const MillRow& mill : main->NormalMills)
                        if (count(mill).others == 2) ++nearlyClosed;
                    if (nearlyClosed == 2) return false;
                }
            }
            return true;
        }
    } else if (someoneOnThree()) {
        return true;
    }

    if (OpponentMillOpen()) return true;

    // Compare the exits of its complete mills with the pieces it would still need to build others.
    FixedList<int, MaxMills * 3 * 4> exits;
    FixedList<int, MaxMills * 8> used;
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own == 3) {
            for (int point : mill)
                for (int n : neighbours(point))
                    if (isEmpty(n)) exits.push_back(point);
            for (int point : mill) used.push_back(point);
        } else if (c.own == 2 && c.empty == 1) {
            const int e = c.emptyPoint;
            for (int point : mill)
                if (point != e) used.push_back(point);
            bool closer = false;
            for (int n : neighbours(e))
                if (isMine(n) && !inMill(mill, n)) {
                    used.push_back(n);
                    closer = true;
                }
            // A piece of others beside the gap could step in and block this mill, so closing is
            // allowed without weighing the exits.
            if (closer)
                for (int n : neighbours(e))
                    if (isOthers(n)) return true;
        }
    }
    FixedList<int, MaxMills * 8> distinct;
    for (int point : used)
        if (!distinct.contains(point)) distinct.push_back(point);

    // Integer division: 7 distinct points count as 2 mills, enough to refuse against 2 exits but
    // not against 3. With no exits the two searches below decide alone.
    if (!exits.empty() && distinct.size() / 3 >= exits.size()) return false;
    if (CanIBuildMill(distinct)) return false;
    return !CanIBuildAMill2(distinct);
}

// Looks for another player with two pieces and a gap on a row who can fill it next move, from a
// neighbouring point off the row or by jumping. Difficulty 0 overlooks this on one draw value in
// three, difficulty 1 on one in six.
bool Old2AI::OpponentMillOpen() {
    const int d = difficulty();
    if (d == 0 && rnd(3) == 1) return false;
    if (d == 1 && rnd(6) == 1) return false;
    if (ownPieces() == 3 && millsOf(MyPlayerNumber) == 1) return false;
    for (int X = 0; X < 3; ++X) {
        if (X == MyPlayerNumber) continue;
        const bool xJumps = piecesOf(X) == 3 && jumpOn();
        for (const MillRow& mill : main->NormalMills) {
            const MillCount c = count(mill);
            if (c.seat[static_cast<std::size_t>(X)] != 2 || c.empty != 1) continue;
            for (int n : neighbours(c.emptyPoint)) {
                if (inMill(mill, n)) continue;
                if (ownerOf(n) == X || xJumps) return true;
            }
        }
    }
    return false;
}

// Looks for a complete mill of its own, other than row index, with an empty point beside it to
// step out to. Mills holding the piece stoneToClose do not count.
bool Old2AI::canIOpenAnExtraMill(int index, int stoneToClose) {
    if (difficulty() <= 1) return false;
    if (ownPieces() != 3 && someoneOnThree()) return false;
    for (int i = 0; i < static_cast<int>(main->NormalMills.size()); ++i) {
        if (i == index) continue;
        const MillRow& mill = main->NormalMills[static_cast<std::size_t>(i)];
        if (!isCompleteMillOf(mill, MyPlayerNumber)) continue;
        bool holdsStone = false;
        for (int point : mill)
            if (pieceOn(point) == stoneToClose) holdsStone = true;
        if (holdsStone) continue;
        for (int point : mill)
            if (hasEmptyNeighbour(point)) return true;
    }
    return false;
}

// Needs a row with one piece of its own and two gaps, each gap with a free piece of its own beside
// it. UsedStones holds points, not piece numbers, and rules out the pieces standing there.
bool Old2AI::CanIBuildMill(std::span<const int> UsedStones) {
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 1 || c.empty != 2) continue;
        int a = -1;
        for (int point : mill)
            if (isMine(point)) a = point;
        int reached = 0;
        for (int q : mill) {
            if (!isEmpty(q)) continue;
            for (int n : neighbours(q))
                if (n != a && isMine(n) && isFree(pieceOn(n)) && !contains(UsedStones, n)) {
                    ++reached;
                    break;
                }
        }
        if (reached == 2) return true;
    }
    return false;
}

// Takes the rows CanIBuildMill() passes over, those with two pieces of its own and one gap. The
// piece stepping into the gap must be free and not stand on a point in UsedStones.
bool Old2AI::CanIBuildAMill2(std::span<const int> UsedStones) {
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 2 || c.empty != 1) continue;
        const int e = c.emptyPoint;
        std::array<int, 2> pieces{};
        int k = 0;
        for (int point : mill)
            if (point != e) pieces[static_cast<std::size_t>(k++)] = pieceOn(point);
        // One of the two can step into the gap while another piece of its own refills its point.
        bool refill = false;
        for (int point : mill) {
            if (point == e) continue;
            bool helper = false;
            for (int n : neighbours(point))
                if (isMine(n) && pieceOn(n) != pieces[0] && pieceOn(n) != pieces[1]) helper = true;
            if (helper && isFree(pieceOn(point))) {
                refill = true;
                break;
            }
        }
        if (!refill) continue;
        for (int n : neighbours(e)) {
            const int piece = pieceOn(n);
            if (!isMine(n) || (piece != pieces[0] && piece != pieces[1])) continue;
            if (!contains(UsedStones, n) && isFree(piece)) return true;
        }
    }
    return false;
}

// Decided by the other player's mill count alone: yes below two mills, except on board 1, where
// the answer is no.
bool Old2AI::MyMillCantbeBlock() {
    if (main->ruleOptions().board == 1) return false;
    return millsOf(theOtherPlayer()) < 2;
}

// True if a piece of others beside field belongs to a complete mill that is locked, which an empty
// field would give a way out.
bool Old2AI::blockopponentMill(int field) {
    for (int n : neighbours(field)) {
        if (!isOthers(n)) continue;
        for (const MillRow& mill : main->NormalMills)
            if (inMill(mill, n) && isCompleteMillOf(mill, ownerOf(n)) && isLocked(mill)) return true;
    }
    return false;
}

// Two pieces of others on the rest of a row are enough, even if they belong to different players.
// A piece off the board gives false.
bool Old2AI::inOpponentMillWithouAnyOtherChecks(int PieceToCheck) {
    const int s = pointOf(PieceToCheck);
    if (!main->isPoint(s)) return false;
    for (const MillRow& mill : main->NormalMills) {
        if (!inMill(mill, s)) continue;
        int others = 0;
        for (int point : mill)
            if (point != s && isOthers(point)) ++others;
        if (others == 2) return true;
    }
    return false;
}

} // namespace quarnix
