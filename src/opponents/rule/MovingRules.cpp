// What the rules do once every piece is placed: move a piece to a neighbouring empty point or, with
// three pieces and jumping on, jump it to any empty point. A free piece is one InMillCheck lets go.
#include "opponents/rule/Old2AI.h"

#include "opponents/GameView.h"

#include <algorithm>

namespace quarnix {

namespace {
bool inMill(const MillRow& mill, int point) {
    return mill[0] == point || mill[1] == point || mill[2] == point;
}
} // namespace

// Fills target with the first neighbouring piece of its own that passes the test below. Whether
// that piece stands in a mill is not looked at here.
bool Old2AI::winWithBlockMoving(int target) {
    const int other = theOtherPlayer();
    for (int g : neighbours(target)) {
        if (!isMine(g)) continue;
        // Leaving g must not hand him a new free point.
        bool touchesHim = false;
        for (int n : neighbours(g))
            if (ownerOf(n) == other) touchesHim = true;
        if (!touchesHim) return act(pieceOn(g), target);
    }
    return false;
}

// Collects the closings possible now and leaves plans for later steps: StoneNumber and NewPos for
// an approach, StoneToMove2 and FieldToMove2 for a second-best move. A false return therefore does
// not mean that nothing changed.
bool Old2AI::closeMillMoving() {
    const bool A = AllowedToCloseAMill();
    const bool O = OpponentMillOpen();
    // This exit comes before the loop, so it adds no gap to MillclosingFields and makes no plan
    // either.
    if (removalInformation(1).empty() && !main->ruleOptions().CrackMills) return false;
    const int d = difficulty();

    Closings closings;
    std::array<bool, PieceNumbers> used{};
    const auto& mills = main->NormalMills;
    for (int i = 0; i < static_cast<int>(mills.size()); ++i) {
        const MillRow& mill = mills[static_cast<std::size_t>(i)];
        const MillCount c = count(mill);
        if (c.own == 1 && c.empty == 2) {
            planSecondBest(mill);
            continue;
        }
        if (c.own != 2 || c.empty != 1) continue;
        const int E = c.emptyPoint;
        std::array<int, 2> pair{};
        int k = 0;
        for (int point : mill)
            if (point != E) pair[static_cast<std::size_t>(k++)] = pieceOn(point);
        MillclosingFields.push_back(E);
        if (!A) continue;

        if (jumping()) {
            for (int point = 0; point < main->FieldSize; ++point)
                if (isMine(point) && pieceOn(point) != pair[0] && pieceOn(point) != pair[1])
                    return act(pieceOn(point), E);
            continue;
        }
        // planApproach may overwrite both members, so the plan from earlier mills is kept to be
        // put back if this gap turns out contested.
        const int keptStone = StoneNumber;
        const int keptPos = NewPos;
        bool contested = false;
        for (int g : neighbours(E)) {
            const int piece = pieceOn(g);
            if (isMine(g)) {
                if (piece == pair[0] || piece == pair[1]) continue;
                if (O || !canIOpenAnExtraMill(i, piece)) {
                    closings.push_back({piece, E, i});
                    // Marks the two pieces that hold this row, so that closing another mill can
                    // prefer a piece that holds none.
                    used[static_cast<std::size_t>(pair[0])] = used[static_cast<std::size_t>(pair[1])] = true;
                }
            } else if (isEmpty(g)) {
                planApproach(g, pair);
            } else {
                contested = true;
            }
        }
        // Another player next to the gap would step in first: the approach is not worth it.
        if (contested && d >= 2) {
            StoneNumber = keptStone;
            NewPos = keptPos;
        }
    }
    if (closings.empty()) return false;

    if (d >= 2) {
        // At difficulty 2 one of two draws holds the closing back, but a player on three pieces or
        // an open mill of an opponent overrides that.
        const bool holdBack = (StoneToMove2 != -1 && !AllowedToCloseAMill()) || (d == 2 && rnd(2) != 1);
        if (holdBack && !someoneOnThree() && !OpponentMillOpen()) return false;
    }

    Closings preferred;
    const RuleOptions options = main->ruleOptions();
    // With multiStealOption the same move found through two mills is preferred: piece 4 to point
    // 9, listed for mills 2 and 6, shuts both at once. Without such a move, preference goes to
    // pieces that hold no pair.
    if (options.multiStealOption())
        for (const Closing& a : closings)
            for (const Closing& b : closings)
                if (a.piece == b.piece && a.target == b.target && a.mill != b.mill) {
                    preferred.push_back(a);
                    break;
                }
    if (preferred.empty())
        for (const Closing& a : closings)
            if (!used[static_cast<std::size_t>(a.piece)]) preferred.push_back(a);
    // Below difficulty 3 one draw in three ignores the preference. closings is not empty here, so
    // neither pool can be.
    const bool usePreferred = d >= 3 || rnd(3) != 1;
    const Closings& pool = usePreferred && !preferred.empty() ? preferred : closings;
    const Closing& chosen = pool[rnd(pool.size())];
    return act(chosen.piece, chosen.target);
}

// NewPos changes only when InMillCheck answers with this piece; with another answer the earlier
// target stays.
void Old2AI::tryApproach(int piece, int target) {
    StoneNumber = InMillCheck(piece, StoneNumber);
    if (StoneNumber == piece) NewPos = target;
}

// G is an empty point beside a gap. The first piece next to G that is outside the pair is tried
// for a move to G, and later ones are tried on one draw in three. Pieces two steps away are tried
// only until such a neighbour turns up.
void Old2AI::planApproach(int G, const std::array<int, 2>& pair) {
    auto helper = [&](int point) {
        return isMine(point) && pieceOn(point) != pair[0] && pieceOn(point) != pair[1];
    };
    bool found = false;
    for (int H : neighbours(G)) {
        if (helper(H)) {
            if (!found) {
                found = true;
                tryApproach(pieceOn(H), G);
            } else if (rnd(3) == 1) {
                tryApproach(pieceOn(H), G);
            }
        } else if (!found && isEmpty(H)) {
            // Two steps away: bring a piece next to the gap first.
            for (int K : neighbours(H))
                if (helper(K)) tryApproach(pieceOn(K), H);
        }
    }
}

// Works on a row with one own piece and two empty points. T leads straight into a gap; S brings a
// piece to a point beside one and is searched only from difficulty 3.
void Old2AI::planSecondBest(const MillRow& mill) {
    const int d = difficulty();
    int m = -1;
    for (int point : mill)
        if (isMine(point)) m = point;
    int candidates = 0;
    int safe = 0;
    rule::PosMove T;
    rule::PosMove S;
    std::array<bool, PieceNumbers> listed{};

    for (int Q : mill) {
        if (!isEmpty(Q)) continue;
        // Ends the search for this gap at its first good piece, so safe rises by at most one per
        // gap, and 2 means both gaps have a safe neighbour.
        bool done = false;
        for (int n : neighbours(Q)) {
            if (!isMine(n) || n == m) continue;
            const int piece = pieceOn(n);
            listed[static_cast<std::size_t>(piece)] = true;
            if (done) continue;
            ++candidates;
            if (!isFree(piece)) continue;
            if (!blockopponentMill(n)) {
                ++safe;
                done = true;
            }
            if (Q != mill[1]) T = {piece, Q, 0};
        }
        if (d <= 2) continue;
        for (int R : neighbours(Q)) {
            if (done) break;
            if (!isEmpty(R)) continue;
            for (int y : neighbours(R)) {
                if (done) break;
                if (!isMine(y) || listed[static_cast<std::size_t>(pieceOn(y))] || !isFree(pieceOn(y)))
                    continue;
                listed[static_cast<std::size_t>(pieceOn(y))] = true;
                S = {pieceOn(y), R, 0};
                if (!blockopponentMill(y)) done = true;
            }
        }
    }

    auto recordSecond = [this](const rule::PosMove& move) {
        StoneToMove2 = move.Stone;
        FieldToMove2 = move.Field;
    };
    // With safe 1 and an S found, S is recorded to bring up another piece. With candidates 1 and
    // no S nothing is recorded, while safe 0 and candidates 2 go on to T.
    if (safe < 2) {
        if (safe == 1 && S.Stone != -1) return recordSecond(S);
        if (candidates <= 1) {
            if (candidates == 1 && S.Stone != -1) recordSecond(S);
            return;
        }
    }
    if (FieldToMove2 == -1) {
        if (T.Stone != -1) recordSecond(T);
    } else if (rnd(2) == 0 && T.Stone != -1) {
        recordSecond(T);
    }
}

bool Old2AI::prepareMillMoving() {
    if (skipPreparing()) return false;
    const int d = difficulty();
    const int pieces = ownPieces();
    // Without jumping this needs four or five own pieces, a player on three, and a no from both
    // CanI checks; difficulty 2 also needs one of two draws.
    const bool runs = jumping() || ((d >= 3 || (d == 2 && rnd(2) == 1)) && (pieces == 4 || pieces == 5) &&
                                    someoneOnThree() && !CanIBuildAMill2({}) && !CanIBuildMill({}));
    if (!runs) return false;
    Combos combos;
    findCombos(combos, nullptr);
    if (combos.empty()) return false;

    if (jumping()) {
        const Combo& combo = combos[rnd(combos.size())];
        // The pair of the chosen combo has to stay, so only other free pieces may jump to its
        // target.
        FixedList<int, MaxFieldSize> free;
        for (int point = 0; point < main->FieldSize; ++point)
            if (isMine(point) && point != combo.pair[0] && point != combo.pair[1] && isFree(pieceOn(point)))
                free.push_back(pieceOn(point));
        if (free.empty()) return false;
        return act(free[rnd(free.size())], combo.target);
    }
    FixedList<rule::PosMove, 4 * 2 * MaxComboRows> moves;
    for (const Combo& combo : combos)
        for (int n : neighbours(combo.target))
            if (isMine(n) && isFree(pieceOn(n))) moves.push_back({pieceOn(n), combo.target, 0});
    return actOnOneOf(moves);
}

// Goes through the other players and blocks the first gap that counts as an immediate threat and
// that a piece can reach. Lesser threats only leave a plan in the Prevent members, and the exits
// of complete mills are tried at the end.
bool Old2AI::preventMillMoving() {
    Exits exits;
    for (int X : otherPlayersInOrder()) {
        if (X < 0) break;
        for (const MillRow& mill : main->NormalMills) {
            const MillCount c = count(mill);
            const int held = c.seat[static_cast<std::size_t>(X)];
            if (held == 3) {
                addSingleExit(mill, exits);
                continue;
            }
            if (held != 2 || c.empty != 1) continue;
            const int E = c.emptyPoint;
            bool closerNext = false;
            for (int n : neighbours(E))
                if (ownerOf(n) == X && !inMill(mill, n)) closerNext = true;

            if (jumping() && (piecesOf(X) == 3 || closerNext)) {
                FixedList<int, MaxFieldSize> free;
                for (int point = 0; point < main->FieldSize; ++point)
                    if (isMine(point) && isFree(pieceOn(point))) free.push_back(pieceOn(point));
                if (!free.empty()) return act(free[rnd(free.size())], E);
                continue;
            }
            if (!jumping() && closerNext) {
                // He closes next move: any piece next to the gap blocks it, whatever it leaves behind.
                for (int n : neighbours(E))
                    if (isMine(n)) return act(pieceOn(n), E);
                continue;
            }
            planAgainstTwoStep(E, X);
        }
        // A recorded jump is a plan, not a move, so the answer is false; the remaining players and
        // the exits are then left aside.
        if (jumping() && recordJumpingBlock(X)) return false;
    }
    return exitBlock(exits);
}

// Plans against X moving to an empty point beside the gap and from there into it. A free piece
// beside E replaces a plan made before; a piece that must first move next to E is taken only while
// PreventMilltwoSteppStone is -1.
void Old2AI::planAgainstTwoStep(int E, int X) {
    bool threat = false;
    for (int F : neighbours(E))
        if (isEmpty(F))
            for (int y : neighbours(F))
                if (ownerOf(y) == X) threat = true;
    if (!threat) return;
    for (int n : neighbours(E)) {
        if (isMine(n)) {
            if (isFree(pieceOn(n))) {
                PreventMilltwoSteppStone = pieceOn(n);
                PreventMilltwoSteppPos = E;
            }
        } else if (isEmpty(n) && PreventMilltwoSteppStone == -1) {
            for (int y : neighbours(n))
                if (isMine(y) && isFree(pieceOn(y))) {
                    PreventMilltwoSteppStone = pieceOn(y);
                    PreventMilltwoSteppPos = n;
                    break;
                }
        }
    }
}

bool Old2AI::recordJumpingBlock(int X) {
    ComboPoints points;
    for (const rule::ComboRow& row : DangerComboPos2) {
        const int empty = comboEmpty(row);
        const int his = comboCount(row, X);
        // Either case accounts for all five points of a row, so nobody else stands on it.
        if ((empty == 2 && his == 3) || (empty == 3 && his == 2))
            for (int point : row)
                if (isEmpty(point)) points.push_back(point);
    }
    // With both players on three, a plan is made only if exactly one entry is left: three entries
    // give none, while in another game one of the three is drawn.
    const bool bothOnThree = twoPlayerGame() && piecesOf(0) == 3 && piecesOf(1) == 3;
    auto applies = [&] { return !points.empty() && (points.size() == 1 || !bothOnThree); };
    // Only the first piece is considered; if it may not leave its point, nothing is recorded.
    auto recordFirstPiece = [&] {
        for (int point = 0; point < main->FieldSize; ++point) {
            if (!isMine(point)) continue;
            if (!isFree(pieceOn(point))) return false;
            PreventStone = pieceOn(point);
            PreventStonePos = points[rnd(points.size())];
            return true;
        }
        return false;
    };
    if (applies()) return recordFirstPiece();
    for (const rule::ComboRow& row : DangerComboPos)
        if (comboEmpty(row) == 3 && comboCount(row, X) == 2)
            for (int point : row)
                if (isEmpty(point)) points.push_back(point);
    // Entries of the first search are still in the list, so the filter covers both sets and can
    // bring the count down to one.
    points.keepIf([this](int point) { return !isMillClosingPoint(point); });
    if (applies()) return recordFirstPiece();
    return false;
}

// Puts a second piece into a row where one already stands. J is the piece that stays, and another
// qualifying piece jumps to an empty point of the same row; the third point may be occupied.
bool Old2AI::EndgameSetPreMill() {
    if (placing() || !twoPlayerGame() || piecesOf(0) != 3 || piecesOf(1) != 3 || !jumpOn()) return false;
    // A piece that stands in a mill of the other player keeps it shut; it stays.
    FixedList<int, MaxFieldSize> qualifying;
    for (int point = 0; point < main->FieldSize; ++point)
        if (isMine(point) && !inOpponentMillWithouAnyOtherChecks(pieceOn(point))) qualifying.push_back(point);
    FixedList<rule::PosMove, MaxMills * 3 * 3 * 2> candidates;
    for (const MillRow& mill : main->NormalMills)
        for (int J : mill) {
            if (!isMine(J)) continue;
            for (int from : qualifying) {
                if (from == J) continue;
                for (int e : mill)
                    if (e != J && isEmpty(e)) candidates.push_back({pieceOn(from), e, 0});
            }
        }
    return actOnOneOf(candidates);
}

bool Old2AI::EndgameAggressive() {
    if (placing() || difficulty() <= 0 || ownPieces() != 3 || !jumpOn()) return false;
    // A block planned by recordJumpingBlock leaves PreventStonePos set, and this attempt then
    // stands back.
    if (PreventStonePos != -1 || PrepareStonePos != -1) return false;
    FixedList<rule::PosMove, MaxMills * 3> candidates;
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 1 || c.empty != 2) continue;
        FixedList<int, 2> gaps;
        int m = -1;
        for (int point : mill) {
            if (isEmpty(point)) gaps.push_back(point);
            if (isMine(point)) m = point;
        }
        for (int point = 0; point < main->FieldSize; ++point)
            if (isMine(point) && point != m && isFree(pieceOn(point)))
                candidates.push_back({pieceOn(point), gaps[rnd(2)], 0});
    }
    return actOnOneOf(candidates);
}

// With more than six pieces against a player on three, brings spare pieces next to the third point
// of rows it holds by two. That third point may be occupied; only U beside it has to be empty.
bool Old2AI::TryToHoldMill() {
    if (placing() || difficulty() <= 0) return false;
    if (difficulty() == 1 && rnd(2) == 1) return false;
    if (!twoPlayerGame() || ownPieces() <= 6 || !someoneOnThree()) return false;
    FixedList<int, MaxMills> thirds;
    std::array<bool, MaxFieldSize> reserved{};
    for (const MillRow& mill : main->NormalMills) {
        if (count(mill).own != 2) continue;
        for (int point : mill) {
            if (isMine(point))
                reserved[static_cast<std::size_t>(point)] = true;
            else
                thirds.push_back(point);
        }
    }
    FixedList<rule::PosMove, MaxMills * 4 * 4> candidates;
    // reserved is complete before this loop starts, so a piece that holds a pair in any row stays
    // put.
    for (int T : thirds)
        for (int U : neighbours(T)) {
            if (!isEmpty(U)) continue;
            for (int y : neighbours(U))
                if (isMine(y) && !reserved[static_cast<std::size_t>(y)])
                    candidates.push_back({pieceOn(y), U, 0});
        }
    return actOnOneOf(candidates);
}

// The first step that acts ends the chain. The plans that spendPlannedMove plays come from
// closeMillMoving and preventMillMoving, so those have to run before this.
bool Old2AI::doSomethingElseMoving() {
    const bool mayOpen =
        !OpponentMillOpen() || ownPieces() == 3 || (ownPieces() > 5 && someoneOnThree() && jumpOn());
    if (mayOpen && openOwnMill()) return true;
    if (spendPlannedMove()) return true;
    if (rollOpenMill()) return true;
    if (moveUnprotectedPiece()) return true;
    return lastResort();
}

bool Old2AI::openOwnMill() {
    // safe holds the steps whose starting point has no other player's piece beside it, so nobody
    // can step into the hole from next door; all holds the others too.
    FixedList<rule::PosMove, MaxMills * 3 * 4> safe;
    FixedList<rule::PosMove, MaxMills * 3 * 4> all;
    for (const MillRow& mill : main->NormalMills) {
        if (!isCompleteMillOf(mill, MyPlayerNumber)) continue;
        for (int point : mill) {
            bool onlyOwnAround = true;
            for (int n : neighbours(point))
                if (!isEmpty(n) && !isMine(n)) onlyOwnAround = false;
            for (int n : neighbours(point)) {
                if (!isEmpty(n)) continue;
                all.push_back({pieceOn(point), n, 0});
                if (onlyOwnAround) safe.push_back({pieceOn(point), n, 0});
            }
        }
    }
    auto notClosing = [this](const rule::PosMove& move) { return !isMillClosingPoint(move.Field); };
    safe.keepIf(notClosing);
    if (!safe.empty()) {
        // A piece with two ways out can come back by the other one.
        int twoExits = -1;
        // Entries for piece 4 to 10, 4 to 12 and 7 to 3 give twoExits 1, so piece 4 goes to 12.
        for (int i = 0; i < safe.size(); ++i)
            for (int j = 0; j < i; ++j)
                if (safe[j].Stone == safe[i].Stone) twoExits = i;
        if (twoExits != -1) return act(safe[twoExits].Stone, safe[twoExits].Field);
        return actOnOneOf(safe);
    }
    all.keepIf(notClosing);
    return actOnOneOf(all);
}

bool Old2AI::spendPlannedMove() {
    // With eight or more pieces, someone on three and jumping on, this plan is played on one draw
    // in three only; otherwise the next plan gets its turn.
    if (StoneNumber != -1 && NewPos != -1 &&
        (ownPieces() <= 7 || !someoneOnThree() || !jumpOn() || rnd(3) == 1))
        return act(StoneNumber, NewPos);
    if (StoneToMove2 != -1 && FieldToMove2 != -1) return act(StoneToMove2, FieldToMove2);
    if (difficulty() > 1 && PreventMilltwoSteppStone != -1 && PreventMilltwoSteppPos != -1)
        return act(PreventMilltwoSteppStone, PreventMilltwoSteppPos);
    return false;
}

bool Old2AI::rollOpenMill() {
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 2 || c.empty != 1) continue;
        const int E = c.emptyPoint;
        // With the gap at a and pieces at b and c, b steps to a. The gap is then b, and the piece
        // beside it can close the mill on a later move.
        for (int q : mill) {
            if (q == E) continue;
            // Another piece of its own can refill q, so the mill rolls on instead of breaking.
            bool refill = false;
            for (int n : neighbours(q))
                if (isMine(n) && !inMill(mill, n)) refill = true;
            if (refill && areNeighbours(q, E) && isFree(pieceOn(q))) return act(pieceOn(q), E);
        }
    }
    return false;
}

bool Old2AI::moveUnprotectedPiece() {
    const RemovalRights rights = main->PlayerToSteal(1);
    auto unprotected = [&](int point) { return isMine(point) && !rights.isProtected(point); };
    auto nextToLockedOwnMill = [this](int point) {
        for (const MillRow& mill : main->NormalMills) {
            if (!isCompleteMillOf(mill, MyPlayerNumber) || !isLocked(mill)) continue;
            for (int q : mill)
                if (areNeighbours(point, q)) return true;
        }
        return false;
    };

    // The second pass drops the isFree test and runs only if the first found no move. Points that
    // close a mill are left out in both.
    for (bool freeOnly : {true, false}) {
        Candidates candidates;
        int favourite = -1;
        for (int point = 0; point < main->FieldSize; ++point) {
            if (!unprotected(point) || !hasEmptyNeighbour(point)) continue;
            if (freeOnly && !isFree(pieceOn(point))) continue;
            for (int n : neighbours(point)) {
                if (!isEmpty(n) || isMillClosingPoint(n)) continue;
                candidates.push_back({pieceOn(point), n, 0});
                // Moving it away gives a locked mill of its own a way out.
                if (freeOnly && nextToLockedOwnMill(point)) favourite = candidates.size() - 1;
            }
        }
        if (candidates.empty()) continue;
        int t = rnd(candidates.size());
        if (candidates.size() > 1) {
            // A copy, because keepIf shifts entries and favourite is an index into the full list.
            // The test sees the board before the move, so the point being left does not count as
            // empty.
            Candidates roomy = candidates;
            roomy.keepIf([this](const rule::PosMove& move) { return hasEmptyNeighbour(move.Field); });
            if (!roomy.empty()) {
                const rule::PosMove& pick = roomy[rnd(roomy.size())];
                if (favourite == -1) return act(pick.Stone, pick.Field);
            }
        }
        const rule::PosMove& chosen = candidates[favourite != -1 ? favourite : t];
        return act(chosen.Stone, chosen.Field);
    }
    return false;
}

// Lists each step, or each jump, to an empty point without asking isFree or isMillClosingPoint, so
// moves that earlier steps turned down come back in.
bool Old2AI::lastResort() {
    FixedList<rule::PosMove, PiecesPerSeatSlot * MaxFieldSize> moves;
    const bool jump = jumping();
    for (int from = 0; from < main->FieldSize; ++from) {
        if (!isMine(from)) continue;
        if (jump) {
            for (int to = 0; to < main->FieldSize; ++to)
                if (isEmpty(to)) moves.push_back({pieceOn(from), to, 0});
        } else {
            for (int to : neighbours(from))
                if (isEmpty(to)) moves.push_back({pieceOn(from), to, 0});
        }
    }
    return actOnOneOf(moves);
}

} // namespace quarnix
