// What the rules do while the opponent still has pieces to place. Every placement puts the next piece
// of its supply on a point the rule has found empty.
#include "opponents/rule/Old2AI.h"

#include "opponents/GameView.h"

namespace quarnix {

namespace {
bool inMill(const MillRow& mill, int point) {
    return mill[0] == point || mill[1] == point || mill[2] == point;
}
} // namespace

// The target is the other player's last free neighbour. A placement vacates no point, so it cannot
// give him a new way out.
bool Old2AI::winWithBlockPlacing(int target) {
    return place(target);
}

bool Old2AI::closeMillPlacing() {
    // With an empty result from removalInformation and CrackMills off, closing is left alone here;
    // doSomethingElsePlacing may still complete the row as a fallback.
    if (removalInformation(1).empty() && !main->ruleOptions().CrackMills) return false;
    // The first row with two own pieces and a gap wins, in table order; there is no choice among
    // several.
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 2 || c.empty != 1) continue;
        MillclosingFields.push_back(c.emptyPoint);
        return place(c.emptyPoint);
    }
    return false;
}

// Makes the lower levels overlook their own preparations: level 0 on one draw in two, level 1 on
// one in four, level 2 on one in six. From level 3 on nothing is skipped and no number is drawn.
bool Old2AI::skipPreparing() {
    const int d = difficulty();
    if (d == 2) return rnd(6) == 1;
    if (d == 1) return rnd(4) == 1;
    if (d == 0) return rnd(2) == 1;
    return false;
}

// Searches both tables for points that would give the player two threats at once (combos) and for
// quieter points that lead up to one (preparations). A caller that wants only the combos passes
// null for preparations.
void Old2AI::findCombos(Combos& combos, Preparations* preparations) {
    const int piecesHere = piecesOnBoard(MyPlayerNumber);
    auto prepare = [&](int point) {
        if (preparations) preparations->push_back(point);
    };
    for (const rule::ComboRow& row : DangerComboPos) {
        const auto [c0, c1, c2, c3, c4] = row;
        int mineOfFour = 0;
        for (int k = 0; k < 4; ++k) mineOfFour += isMine(row[static_cast<std::size_t>(k)]) ? 1 : 0;
        // Four empty points and one own piece make up all five, so the row holds nobody else's
        // piece and c4 is free as well.
        if (mineOfFour == 1 && comboEmpty(row) == 4) {
            // One piece on one mill: the other mill's free points prepare the crossing.
            if (isMine(c0)) {
                prepare(c1);
                prepare(c3);
            } else if (isMine(c1)) {
                prepare(c0);
                prepare(c2);
            } else if (isMine(c2)) {
                prepare(c3);
                prepare(c1);
            } else {
                prepare(c0);
                prepare(c2);
            }
        }
        // With c0 and c1 held and the rest empty, a piece on c4 joins both: c2 would then complete
        // one mill and c3 the other, and a single block cannot stop both.
        if (isMine(c0) && isMine(c1) && isEmpty(c2) && isEmpty(c3) && isEmpty(c4))
            combos.push_back({c4, {c0, c1}});
        // Counts pieces on the board, not the player's total, so this also applies early in the
        // placing phase, when three pieces have been set.
        if (piecesHere == 3) {
            if (isMine(c0) && isMine(c4) && isEmpty(c1) && isEmpty(c2) && isEmpty(c3))
                combos.push_back({c2, {c0, c4}});
            if (isEmpty(c0) && isMine(c1) && isMine(c4) && isEmpty(c2) && isEmpty(c3))
                combos.push_back({c2, {c1, c4}});
        }
    }
    // Switches the patterns read from the second table: with three pieces left and one mill, pairs
    // that already include c4 are looked for instead of pairs that lead to it.
    const bool threeWithOneMill = ownPieces() == 3 && millsOf(MyPlayerNumber) == 1;
    for (const rule::ComboRow& row : DangerComboPos2) {
        const auto [c0, c1, c2, c3, c4] = row;
        const bool restEmpty = isEmpty(c2) && isEmpty(c3) && isEmpty(c4);
        if (!threeWithOneMill) {
            if (isMine(c0) && isEmpty(c1) && restEmpty) prepare(c1);
            if (isEmpty(c0) && isMine(c1) && restEmpty) prepare(c0);
            if (isMine(c0) && isMine(c1) && restEmpty) combos.push_back({c4, {c0, c1}});
        } else {
            if (isMine(c0) && isMine(c4) && isEmpty(c1)) combos.push_back({c1, {c0, c4}});
            if (isEmpty(c0) && isMine(c1) && isMine(c4)) combos.push_back({c0, {c1, c4}});
        }
    }
    // A point already listed as completing a mill is not offered a second time as a combo.
    combos.keepIf([this](const Combo& c) { return !isMillClosingPoint(c.target); });
}

// Records and returns false on every path; nothing is placed here. The rows it stores serve
// placeBestBlock, MillPrepare1 serves PrepareMillSet, and PrepareStone waits for PrepareMillCombo.
bool Old2AI::prepareMillPlacing() {
    if (skipPreparing()) return false;
    Combos combos;
    Preparations preparations;
    findCombos(combos, &preparations);
    for (int point : preparations) {
        const std::array<int, 2> row{nextPiece(), point};
        // Fills the rows laid out by startTurn first and appends once they are used up. Either way
        // the new row lands at index SetPrepareMillPosibillity, so the count stays right.
        if (SetPrepareMillPosibillity < static_cast<int>(SetPreparePossilityMoves.size()))
            SetPreparePossilityMoves[static_cast<std::size_t>(SetPrepareMillPosibillity)] = row;
        else
            SetPreparePossilityMoves.push_back(row);
        ++SetPrepareMillPosibillity;
    }
    if (!combos.empty()) {
        // PrepareMillSet places one of them, after the others' mills have been looked at.
        for (const Combo& combo : combos) MillPrepare1.push_back({nextPiece(), combo.target, 0});
        return false;
    }
    preparations.keepIf([this](int point) { return !isMillClosingPoint(point); });
    // Reached only without a combo, so a turn records either combos or a single preparing point.
    // Level 0 keeps the rows above but plans no placement from them.
    if (!preparations.empty() && difficulty() != 0) {
        PrepareStone = nextPiece();
        PrepareStonePos = preparations[rnd(preparations.size())];
    }
    return false;
}

// Takes the other players one by one. A row with two of X's pieces and a gap is answered at once;
// failing that, a combo of X is only recorded. Exits of complete mills are collected along the way
// and used only if no player gave a block or a combo.
bool Old2AI::preventMillPlacing() {
    Exits exits;
    for (int X : otherPlayersInOrder()) {
        if (X < 0) break;
        FixedList<rule::PosMove, MaxMills> blocks;
        for (const MillRow& mill : main->NormalMills) {
            const MillCount c = count(mill);
            const int held = c.seat[static_cast<std::size_t>(X)];
            if (held == 2 && c.empty == 1) blocks.push_back({nextPiece(), c.emptyPoint, 0});
            if (held == 3) addSingleExit(mill, exits);
        }
        if (!blocks.empty()) return placeBestBlock(blocks);
        // False lets the cascade go on: PrepareMillSet may still act before PreventMillCombo plays
        // the recorded point.
        if (recordComboBlock(X)) return false;
    }
    return exitBlock(exits);
}

void Old2AI::addSingleExit(const MillRow& mill, Exits& exits) {
    // A complete mill with a single way out: taking that point locks it in.
    int ways = 0;
    int exit = -1;
    for (int point : mill)
        for (int n : neighbours(point))
            if (isEmpty(n)) {
                ++ways;
                exit = n;
            }
    // ways counts pairs of mill point and empty neighbour, so an empty point touching two pieces
    // of the mill counts as 2 and is not taken for a single exit.
    if (ways == 1 && exitGateOpen()) exits.push_back(exit);
}

// Decides whether locking in a mill is worth a piece. Seat 2 always may; in a two-player game it
// is refused while the other player has exactly one mill; otherwise the two position tests decide.
bool Old2AI::exitGateOpen() {
    if (MyPlayerNumber == 2) return true;
    if (twoPlayerGame() && millsOf(theOtherPlayer()) == 1) return false;
    return OpponentMillOpen() || !canIOpenAnExtraMill(-2, -2);
}

// Needs at least one block, since the fallback draws an index from the list. Relies on
// PrepareAMill having run earlier in the turn; if that was skipped, all blocks keep 0 points and
// chance decides.
bool Old2AI::placeBestBlock(FixedList<rule::PosMove, MaxMills>& blocks) {
    // A block that also serves one of its own combos or preparations is worth its free neighbours.
    int best = -1;
    for (int i = 0; i < blocks.size(); ++i) {
        rule::PosMove& block = blocks[i];
        bool planned = false;
        for (const rule::PosMove& combo : MillPrepare1)
            if (combo.Field == block.Field) planned = true;
        for (int r = 0; r < SetPrepareMillPosibillity; ++r)
            if (SetPreparePossilityMoves[static_cast<std::size_t>(r)][1] == block.Field) planned = true;
        if (planned) {
            block.points = 0;
            for (int n : neighbours(block.Field))
                if (isEmpty(n)) ++block.points;
        }
        // A planned block with 3 free neighbours beats one with 2, and on a tie the earlier stays.
        // Unplanned blocks have 0 points and cannot win here.
        if (block.points > 0 && (best == -1 || block.points > blocks[best].points)) best = i;
    }
    if (best == -1) best = rnd(blocks.size());
    return place(blocks[best].Field);
}

// Looks for rows where X holds two points and the other three are empty, and records one of the
// empty ones. The second table goes first; the first is read only if that gave nothing. True means
// that a block was recorded, not placed.
bool Old2AI::recordComboBlock(int X) {
    const int d = difficulty();
    ComboPoints points;
    auto collect = [&](std::span<const rule::ComboRow> table) {
        points.clear();
        for (const rule::ComboRow& row : table)
            if (comboEmpty(row) == 3 && comboCount(row, X) == 2)
                for (int point : row)
                    if (isEmpty(point)) points.push_back(point);
        points.keepIf([this](int point) { return !isMillClosingPoint(point); });
    };
    auto record = [&](int point) {
        PreventStone = nextPiece();
        PreventStonePos = point;
        return true;
    };
    auto nextToOwn = [this](int point) {
        for (int n : neighbours(point))
            if (isMine(n)) return true;
        return false;
    };
    auto fourWay = [this](int point) { return neighbours(point).count == 4; };

    collect(DangerComboPos2);
    if (!points.empty()) {
        // Above level 2 a point beside an own piece is preferred; lower levels take any of the
        // points.
        if (d > 2) {
            ComboPoints near = points;
            near.keepIf(nextToOwn);
            if (!near.empty()) return record(near[rnd(near.size())]);
        }
        return record(points[rnd(points.size())]);
    }
    collect(DangerComboPos);
    if (!points.empty()) {
        // Here the preference has steps: points with four neighbours, then points beside an own
        // piece, then any point.
        if (d > 2) {
            ComboPoints preferred = points;
            preferred.keepIf(fourWay);
            if (preferred.empty()) {
                preferred = points;
                preferred.keepIf(nextToOwn);
            }
            if (!preferred.empty()) return record(preferred[rnd(preferred.size())]);
        }
        return record(points[rnd(points.size())]);
    }
    return false;
}

// Shared by both phases. One exit is drawn at random, and only if one of the two position tests
// allows it.
bool Old2AI::exitBlock(const Exits& exits) {
    if (exits.empty() || (!AllowedToCloseAMill() && !MyMillCantbeBlock())) return false;
    const int exit = exits[rnd(exits.size())];
    if (placing()) {
        // A block recorded earlier in the turn takes precedence and is not overwritten.
        if (PreventStonePos != -1) return false;
        PreventStone = nextPiece();
        PreventStonePos = exit;
        // Seat 1 places at once; the other seats leave the point to PreventMillCombo, which may
        // pass it up at the lower levels.
        return MyPlayerNumber == 1 ? place(exit) : false;
    }
    // Only an own piece next to the exit that isFree accepts can step in. Seat 1 moves the first
    // one found; for other seats the last one found stays recorded.
    for (int n : neighbours(exit)) {
        if (!isMine(n) || !isFree(pieceOn(n))) continue;
        PreventStone = pieceOn(n);
        PreventStonePos = exit;
        if (MyPlayerNumber == 1) return act(PreventStone, exit);
    }
    return false;
}

bool Old2AI::PrepareMillSet() {
    if (!placing()) return false;
    // Seat 1 comes through here on each of its placements, the other seats only with the last
    // piece of a two-player game. MillPrepare1 is not used on this path.
    if (MyPlayerNumber == 1 || (twoPlayerGame() && PiecesToPlaceOnTheBeginning == 1)) {
        if (BlockWithLastStoneTheOpnnonetMills()) return true;
        return LastSToneMillPrepare();
    }
    if (MillPrepare1.empty()) return false;
    return place(MillPrepare1[static_cast<std::size_t>(rnd(static_cast<int>(MillPrepare1.size())))].Field);
}

// Places only if all complete rows of the others together have one free neighbour left. Two locked
// rows with a different exit each give two points, and then nothing is placed.
bool Old2AI::BlockWithLastStoneTheOpnnonetMills() {
    if (!placing()) return false;
    FixedList<int, MaxFieldSize> exits;
    for (const MillRow& mill : main->NormalMills) {
        if (!isOthers(mill[0]) || !isOthers(mill[1]) || !isOthers(mill[2])) continue;
        for (int point : mill)
            for (int n : neighbours(point))
                if (isEmpty(n) && !exits.contains(n)) exits.push_back(n);
    }
    return exits.size() == 1 ? place(exits[0]) : false;
}

// Seat 1's last placement in a two-player game: sets up a row so that a piece already on the board
// can step into its remaining gap once moving begins.
bool Old2AI::LastSToneMillPrepare() {
    if (!placing() || MyPlayerNumber != 1 || !twoPlayerGame() || PiecesToPlaceOnTheBeginning != 1)
        return false;
    FixedList<int, 2 * MaxMills> candidates;
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 1 || c.empty != 2) continue;
        // A: the gaps its other pieces could step into later; B: the gaps the other player touches.
        FixedList<int, 8> A;
        FixedList<int, 8> B;
        // Both lists get one entry per touching piece, so a gap may appear several times. Two gaps
        // with at most four neighbours each fit the eight places.
        for (int q : mill) {
            if (!isEmpty(q)) continue;
            for (int n : neighbours(q)) {
                if (isMine(n) && !inMill(mill, n)) A.push_back(q);
                if (isOthers(n)) B.push_back(q);
            }
        }
        // Without a helper outside the row nobody could step in later, and with two or more
        // contacts the other player has too many ways to interfere.
        if (A.empty() || B.size() > 1) continue;
        if (B.size() == 1) {
            bool removed = false;
            // His one contact cancels one own contact at the same gap. Only the first match goes,
            // so a gap with two helpers keeps one.
            A.keepIf([&](int q) {
                if (removed || q != B[0]) return true;
                removed = true;
                return false;
            });
        }
        for (int q : mill) {
            if (!isEmpty(q)) continue;
            // With a single helper left, its gap must stay open for it and the piece goes to the
            // other. For gaps p and q, A = {p, q} and B = {p} leave A = {q}, so p is taken and q
            // stays free.
            if (A.size() != 1 || q != A[0]) candidates.push_back(q);
        }
    }
    if (candidates.empty()) return false;
    return place(candidates[rnd(candidates.size())]);
}

// Opening placements, from the most specific to the most general: fixed answers on board 0, then
// replies to the others' centre points from level 2 on, then a centre point of its own.
bool Old2AI::SetStartStone() {
    if (!placing() || difficulty() <= 0) return false;
    const int d = difficulty();
    const int P = PiecesToPlaceOnTheBeginning;
    const bool board0 = main->ruleOptions().board == 0;
    FixedList<int, 2 * MaxFieldSize> candidates;

    if (board0 && MyPlayerNumber == 1 && P == main->PlayerStones) {
        // The answer to an opening corner: a middle-ring point beside it.
        constexpr std::array<std::array<int, 3>, 4> answers{
            {{6, 15, 13}, {0, 9, 13}, {2, 9, 11}, {4, 11, 13}}};
        for (const auto& [corner, first, second] : answers)
            if (ownerOf(corner) == 0) {
                if (isEmpty(first)) candidates.push_back(first);
                if (isEmpty(second)) candidates.push_back(second);
            }
        if (!candidates.empty()) return place(candidates[rnd(candidates.size())]);
    }
    // On its second placement seat 0 completes one of the pairs 9 and 13 or 11 and 15, whichever
    // point it took first. If the partner is occupied, the general rules below take over.
    if (board0 && MyPlayerNumber == 0 && P == main->PlayerStones - 1) {
        if (isMine(15) && isEmpty(11)) return place(11);
        if (isMine(9) && isEmpty(13)) return place(13);
        if (isEmpty(15) && isMine(11)) return place(15);
        if (isEmpty(9) && isMine(13)) return place(9);
    }
    if (d >= 2) {
        for (const rule::CenterRow& row : Center)
            if (isOthers(row[0]) && isEmpty(row[1])) candidates.push_back(row[1]);
        if (!candidates.empty()) return place(candidates[rnd(candidates.size())]);
    }
    // Prefers centre points whose neighbours are all empty; the loop after it drops that demand
    // when none is left.
    for (const rule::CenterRow& row : Center) {
        if (!isEmpty(row[0])) continue;
        bool quiet = true;
        for (int n : neighbours(row[0]))
            if (!isEmpty(n)) quiet = false;
        if (quiet) candidates.push_back(row[0]);
    }
    if (candidates.empty())
        for (const rule::CenterRow& row : Center)
            if (isEmpty(row[0])) candidates.push_back(row[0]);
    // All centre points are taken, so the cascade moves on to the next rule.
    if (candidates.empty()) return false;
    return place(candidates[rnd(candidates.size())]);
}

// Looks for two own centre points that follow each other in Center and extends one of their rows
// towards a further open mill.
bool Old2AI::AgressivMillComboPrepare() {
    if (!placing()) return false;
    const int d = difficulty();
    const int board = main->ruleOptions().board;
    // Level 3 and up run this on boards 0 and 1 only; level 2 runs it on any board, on one draw in
    // two.
    const bool runs = (d >= 3 && (board == 0 || board == 1)) || (d == 2 && rnd(2) == 1);
    if (!runs) return false;

    // The last mill whose middle is `middle` and whose two ends are empty.
    auto openAround = [this](int middle) -> const MillRow* {
        const MillRow* found = nullptr;
        for (const MillRow& mill : main->NormalMills)
            if (mill[1] == middle && isEmpty(mill[0]) && isEmpty(mill[2])) found = &mill;
        return found;
    };
    const int n = static_cast<int>(Center.size());
    for (int k = 0; k < n; ++k) {
        // Walks the centre points as a ring: with four of them the pairs are 0-1, 1-2, 2-3 and
        // finally 0-3.
        const int i = k < n - 1 ? k : 0;
        const int j = k < n - 1 ? k + 1 : n - 1;
        const int p1 = Center[static_cast<std::size_t>(i)][0];
        const int p2 = Center[static_cast<std::size_t>(j)][0];
        if (!isMine(p1) || !isMine(p2)) continue;
        const MillRow* A = openAround(p1);
        const MillRow* B = openAround(p2);
        if (!A || !B) continue;
        FixedList<int, 4> targets;
        for (std::size_t end : {std::size_t{0}, std::size_t{2}})
            if (openAround((*A)[end]) && openAround((*B)[end])) {
                targets.push_back((*A)[end]);
                targets.push_back((*B)[end]);
            }
        if (!targets.empty()) return place(targets[rnd(targets.size())]);
    }
    return false;
}

// Last rule of the placing phase. It tries to complete an own row, then to stand beside a lone
// piece of another player, then takes any empty point; it fails only on a full board.
bool Old2AI::doSomethingElsePlacing() {
    PiecesToPlace = PiecesToPlaceOnTheBeginning;
    FixedList<int, MaxMills> closers;
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        // Rows can still be waiting here when closeMillPlacing declined to close them.
        if (c.own == 2 && c.empty == 1 && c.others == 0 && !isMillClosingPoint(c.emptyPoint))
            closers.push_back(c.emptyPoint);
    }
    if (!closers.empty()) return place(closers[rnd(closers.size())]);

    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.others != 1 || c.empty != 2) continue;
        FixedList<int, 2> gaps;
        for (int point : mill)
            if (isEmpty(point)) gaps.push_back(point);
        // empty == 2 guarantees two gaps, so both indices are valid. The first such row in table
        // order is used.
        return place(gaps[rnd(2)]);
    }

    FixedList<int, MaxFieldSize> empties;
    for (int point = 0; point < main->FieldSize; ++point)
        if (isEmpty(point)) empties.push_back(point);
    if (empties.empty()) return false;
    return place(empties[rnd(empties.size())]);
}

} // namespace quarnix
