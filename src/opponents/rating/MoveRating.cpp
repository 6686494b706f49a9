/*
 * Scores the candidate moves of the side to move once pieces can move or jump. In the moving phase
 * RateMyMoves gathers facts about the whole position once, then goes through the candidates
 * already listed in the analysis and adds awards to each in place, with the helpers covering one
 * rule apiece. In the jumping phase GetJumpMoves builds its own candidates from the point ratings
 * and returns a short list, best first. Both ask AllowedToCloseAMill whether closing a line is
 * wise now. The point ratings, piece lists, mill maps and reachable points must be filled in
 * beforehand, as they are only read here.
 */
#include "opponents/rating/Rater.h"

#include "opponents/rating/HighestFirst.h"

// Ratings of whole moves in the moving and jumping phase, built on the point ratings: what a move
// closes, opens, prepares or blocks.

namespace quarnix::rating {

namespace {

// A neighbour entry of -1 stands for no point and must be passed over before the grid is indexed.
// `except` leaves one point out of the test, and its default of -1 leaves out none.
bool nextTo(const RatingContext& context, const FieldGrid& Field, int point, int seat, int except = -1) {
    for (int neighbour : context.neighbours(point))
        if (neighbour != -1 && neighbour != except && Field[neighbour][0] == seat) return true;
    return false;
}

// What RateMyMoves works out once per call.
struct MoveFacts {
    int me = 0;
    int opponent = 1;
    int opponentOpen = 0;
    // The gap, the exit and the lonely piece hold -1 for none. A move's target is a real point, so
    // comparing it with -1 simply fails and no separate check is needed.
    int opponentGap = -1;
    int exitTarget = -1;
    int lonely = -1;
    bool closeAllowed = true;
    bool opponentJumps = false;
    bool opponentPlaces = false;
    bool multiSteal = false;
    int myStones = 0;
    int opponentStones = 0;
};

// The opponent's pieces that are nearly trapped: a single way out to block, or a lonely piece.
void findTrappedPieces(const RatingContext& context, const FieldGrid& Field, const FieldData& fieldData,
                       int simulateDepth, MoveFacts& facts) {
    // Leaving early keeps both results at -1. A jumping opponent is not held by blocked
    // neighbours, and with more than six reachable points he is not close to being trapped.
    if (facts.opponentJumps || fieldData.OpponentMovePos.size() > 6) return;
    int exitPoint = -1;
    int lonelyPiece = -1;
    bool several = false;
    for (int stone : fieldData.OpponentStonePositions) {
        int exits = 0;
        int lastExit = -1;
        bool friendly = false;
        for (int neighbour : context.neighbours(stone)) {
            if (neighbour == -1) continue;
            if (Field[neighbour][0] == -1) {
                ++exits;
                lastExit = neighbour;
            } else if (Field[neighbour][0] == facts.opponent && neighbour != stone) {
                friendly = true;
            }
        }
        // A piece with one exit and a friend beside it names the point to block; a second such
        // piece makes the target ambiguous, even if both share that exit.
        if (exits == 1 && friendly) {
            if (exitPoint != -1) several = true;
            exitPoint = lastExit;
        } else if (friendly || exits == 0) {
            continue;
        } else if (lonelyPiece == -1) {
            // Only pieces without a friend and with at least one exit get here. The first is kept
            // as the lonely piece; a later one supplies the exit if it has just one and none is
            // known yet, otherwise it makes the picture ambiguous.
            lonelyPiece = stone;
        } else if (exits == 1 && exitPoint == -1) {
            exitPoint = lastExit;
        } else {
            several = true;
        }
    }
    // A known exit takes precedence, so at most one of the two results is set. The exit is used
    // only from a simulate depth of 7 upwards, while the lonely piece counts at any depth.
    facts.lonely = lonelyPiece != -1 && exitPoint == -1 ? lonelyPiece : -1;
    facts.exitTarget = several || simulateDepth < 7 ? -1 : exitPoint;
}

// True when a line linked to `from` has two of my pieces and exactly one piece able to complete
// it. The preparing rule then gives less and leaves `prepared` unset, since moving away may cost
// that closing.
bool fromOnlyCloser(const FieldData& fieldData, int from) {
    for (int link : fieldData.field[from].inMills) {
        if (!fieldData.myMills.contains(link)) continue;
        const Mill& line = fieldData.myMills[link];
        if (line.FieldsThisPlayerStones.size() == 2 && line.FieldsWithStoneToCloseTheMill.size() == 1)
            return true;
    }
    return false;
}

// Rule 3: the move brings a second piece towards a line or shifts along it.
void ratePreparing(const RatingContext& context, const FieldGrid& Field, const FieldData& fieldData,
                   const MoveFacts& facts, bool onlyCloser, MoveOption& option, bool& prepared) {
    const int f = option.from;
    const int t = option.to;
    for (int link : fieldData.field[t].inMills) {
        if (!fieldData.myMills.contains(link)) continue;
        const Mill& line = fieldData.myMills[link];
        // The piece already in the line must not be the one that moves, or the line would still
        // hold one piece afterwards.
        if (line.FieldsThisPlayerStones.size() == 1 && line.FieldsThisPlayerStones[0] != f &&
            line.NeedStonesFields.size() == 2) {
            const int piece = line.FieldsThisPlayerStones[0];
            // `e` is the gap left after the move. With my piece on 3 and gaps 4 and 5, a move to 4
            // leaves e = 5, and the neighbours of 5 decide how soon the line can be closed or
            // blocked.
            const int e = line.NeedStonesFields[0] == t ? line.NeedStonesFields[1] : line.NeedStonesFields[0];
            bool ownNear = false;
            bool opponentNear = false;
            bool ownTwoAway = false;
            for (int n : context.neighbours(e)) {
                if (n == -1) continue;
                const int owner = Field[n][0];
                // A closer must come from outside the line, so neither the moving piece nor the
                // piece already in the line counts.
                ownNear = ownNear || (owner == facts.me && n != f && n != piece);
                opponentNear = opponentNear || owner == facts.opponent;
                ownTwoAway = ownTwoAway || (owner == -1 && n != t && nextTo(context, Field, n, facts.me));
            }
            const bool fourLeft = facts.opponentStones == 4;
            // The scaling falls with the distance of my next piece and with an opponent beside the
            // gap. With five opponent pieces it is 3.0 for a closer next to the gap, 1.8 for one
            // two steps away, and 1.0 or 0.5 when an opponent is near.
            if (!opponentNear && ownNear) {
                if (onlyCloser) {
                    option.AddPoints(onMovePrepareMill, 2.0f);
                } else {
                    option.AddPoints(onMovePrepareMill, fourLeft ? 5.0f : 3.0f);
                    prepared = true;
                }
            } else if (!opponentNear && ownTwoAway) {
                option.AddPoints(onMovePrepareMill, fourLeft ? 2.5f : 1.8f);
            } else if (opponentNear && ownNear) {
                option.AddPoints(onMovePrepareMill, 1.0f);
            } else if (opponentNear && ownTwoAway) {
                option.AddPoints(onMovePrepareMill, 0.5f);
            }
        } else if (line.FieldsThisPlayerStones.size() == 2 && line.FieldsThisPlayerStones.contains(f) &&
                   line.NeedStonesFields.size() == 1 && line.NeedStonesFields[0] == t) {
            // Here the piece slides within its own line, so the gap moves from t to f. That
            // prepares something only if another piece of mine, off the line, can step into f
            // next.
            bool supported = false;
            for (int n : context.neighbours(f))
                supported = supported || (n != -1 && Field[n][0] == facts.me && !line.onLine(n));
            if (!supported) continue;
            // An opponent beside f could step in first and block the line, so the scaling stays at
            // 1.0 and `prepared` is not set.
            if (nextTo(context, Field, f, facts.opponent)) {
                option.AddPoints(onMovePrepareMill, 1.0f);
            } else if (onlyCloser) {
                option.AddPoints(onMovePrepareMill, 1.5f);
            } else {
                option.AddPoints(onMovePrepareMill, 3.0f);
                prepared = true;
            }
        }
    }
}

// Rule 4: empty points next to the target that already count as one piece in a line of mine.
void ratePreMill(const RatingContext& context, const FieldGrid& Field, const FieldData& fieldData,
                 MoveOption& option) {
    for (int n : context.neighbours(option.to)) {
        if (n == -1 || Field[n][0] != -1) continue;
        // The award is given per line, so an empty neighbour where two such lines cross earns it
        // twice.
        for (int link : fieldData.field[n].inMills) {
            if (!fieldData.myMills.contains(link)) continue;
            const Mill& line = fieldData.myMills[link];
            if (line.FieldsThisPlayerStones.size() == 1 && line.NeedStonesFields.size() == 2)
                option.AddPoints(onMovePreparePreMill, 1.0f);
        }
    }
}

// Rule 5: taking one of the opponent's last reachable points.
void rateLastMoves(const RatingContext& context, const FieldGrid& Field, const FieldData& fieldData,
                   const MoveFacts& facts, MoveOption& option) {
    const auto& reachable = fieldData.OpponentMovePos;
    if (facts.opponentJumps || facts.opponentPlaces || reachable.empty() || reachable.size() > 2) return;
    // Leaving a point beside an opponent piece would hand him a new way out in place of the one
    // taken.
    if (nextTo(context, Field, option.from, facts.opponent)) return;
    if (reachable.size() == 1) {
        if (option.to == reachable[0]) option.AddPoints(blockLastsOpponentMovePossibilities, 2.0f);
        return;
    }
    if (option.to != reachable[0] && option.to != reachable[1]) return;
    // Of two reachable points one stays open after the move. The scaling is slightly higher, 0.25
    // against 0.18, when a single opponent piece can reach that point and it has another opponent
    // piece next to it.
    const int other = option.to == reachable[0] ? reachable[1] : reachable[0];
    int opponentsNext = 0;
    int opponentStone = -1;
    for (int n : context.neighbours(other))
        if (n != -1 && Field[n][0] == facts.opponent) {
            ++opponentsNext;
            opponentStone = n;
        }
    const bool backedUp =
        opponentsNext == 1 && nextTo(context, Field, opponentStone, facts.opponent, opponentStone);
    option.AddPoints(blockLastsOpponentMovePossibilities, backedUp ? 0.25f : 0.18f);
}

} // namespace

// Awards are added to the points an option already has, so a second call on the same analysis
// would count them twice.
void Rater::RateMyMoves(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const {
    MoveFacts facts;
    facts.me = moveInfo.MyPlayerNumber;
    facts.opponent = moveInfo.OpponentPlayerNumber;
    facts.opponentJumps = canOpponentJump(fieldData, moveInfo);
    facts.opponentPlaces = moveInfo.OpponentPicesToPlace() != 0;
    facts.opponentOpen = OpponentMillOpenCount(fieldData, moveInfo);
    // The gap is recorded only when there is a single open line, because one move can then answer
    // the whole threat by occupying it.
    if (facts.opponentOpen == 1)
        fieldData.OpponentMills.forEach([&](const Mill& line) {
            if (line.open() && (line.hasCloser() || facts.opponentJumps))
                facts.opponentGap = line.NeedStonesFields[0];
        });
    // Reads the opponent's seat and jumping state from the facts, so those must be set first.
    findTrappedPieces(context, Field, fieldData, preset.simulateDepth, facts);
    facts.closeAllowed = AllowedToCloseAMill(Field, moveInfo, fieldData);
    facts.multiSteal = multiStealAllow();
    facts.myStones = fieldData.MyStonePositions.size();
    facts.opponentStones = fieldData.OpponentStonePositions.size();
    const bool canSteal = !fieldData.OpponentStonesToSteal.empty();

    // Set by a preparing move and read by the opening and closing rules of the moves rated after it:
    // it is cleared once per call, never between moves.
    bool prepared = false;
    for (MoveOption& option : fieldData.MyMoveOptions) {
        const int f = option.from;
        const int t = option.to;
        const bool onlyCloser = fromOnlyCloser(fieldData, f);
        const bool opponentAtFrom = nextTo(context, Field, f, facts.opponent);

        // Skipped when an opponent stands beside f, as the vacated point would become a fresh exit
        // for him.
        if (t == facts.exitTarget && !opponentAtFrom && facts.myStones >= 6)
            option.AddPoints(blockLastsOpponentMovePossibilities, 0.85f);
        // Must run before the opening and closing rules, which read `prepared` for this same move
        // too. The scores therefore depend on the order of the candidates.
        ratePreparing(context, Field, fieldData, facts, onlyCloser, option, prepared);
        ratePreMill(context, Field, fieldData, option);
        rateLastMoves(context, Field, fieldData, facts, option);

        int openedCount = 0;
        for (int link : fieldData.field[f].inMills) {
            if (!fieldData.myMills.contains(link) || !fieldData.myMills[link].closed()) continue;
            ++openedCount;
            // Opening a mill is judged by the opponent's reply: he has no open line, or this move
            // fills his only gap. An opponent beside f could occupy the vacated point, which
            // lowers the scaling from 1.0 to 0.49.
            if (facts.opponentOpen == 0 || (facts.opponentOpen == 1 && facts.opponentGap == t))
                option.AddPoints(onMoveOpenMill, opponentAtFrom ? 0.49f : 1.0f);
            else if (!facts.multiSteal)
                option.AddPoints(onMoveOpenButNotCloseMillAndOpponentHasMillOpen, prepared ? 1.0f : 0.26f);
        }

        int closeCount = 0;
        int closedLine = -1;
        for (int link : fieldData.field[t].inMills) {
            if (!fieldData.myMills.contains(link)) continue;
            const Mill& line = fieldData.myMills[link];
            // A piece that is itself on the line would leave a new gap behind, so its move does
            // not close it.
            if (!line.open() || line.NeedStonesFields[0] != t || line.onLine(f)) continue;
            // Counted even when closing is not allowed, so the later rules still see the closure
            // although it earns no award here.
            ++closeCount;
            if (!facts.closeAllowed) continue;
            // Taking one of three pieces leaves two, too few to form a mill. This award comes on
            // top of the one chosen below.
            if (facts.opponentStones == 3 && canSteal) option.AddPoints(onMoveCloseMill, 8.0f);
            if (facts.opponentOpen != 0 || nextTo(context, Field, t, facts.opponent))
                option.AddPoints(onMoveCloseMill, 2.0f);
            else if (canSteal)
                option.AddPoints(onMoveCloseMill, fieldData.OpponentMovePos.size() < 3 ? 1.2f
                                                  : prepared                           ? 0.6f
                                                                                       : 1.0f);
            closedLine = link;
        }

        if (facts.lonely != -1 && facts.closeAllowed && closeCount == 1 &&
            !nextTo(context, Field, f, facts.opponent, facts.lonely))
            option.AddPoints(blockLastsOpponentMovePossibilities, 1.0f);

        if (openedCount >= 1) {
            if (facts.multiSteal) {
                // Each line closed is set against one open line of the opponent: one open and one
                // closed gives 0, while two open and one closed leaves 1 and leads to the other
                // award. This waits until here because closeCount must be complete.
                if (facts.opponentOpen - closeCount <= 0)
                    option.AddPoints(onMoveOpenMill, 0.6f);
                else if (!(facts.opponentOpen == 1 && facts.opponentGap == t))
                    option.AddPoints(onMoveOpenButNotCloseMillAndOpponentHasMillOpen, 1.0f);
            } else if (closeCount >= 1 && facts.opponentOpen == 1) {
                option.AddPoints(onMoveOpenMill, 0.6f);
            }
        }

        for (int link : fieldData.field[f].inMills) {
            // For the line just closed, leaving f is what completes it, so it does not count as a
            // piece taken away from an open line.
            if (link == closedLine || !fieldData.myMills.contains(link)) continue;
            const Mill& line = fieldData.myMills[link];
            if (line.FieldsThisPlayerStones.size() == 2 && line.hasCloser())
                option.AddPoints(onMoveStoneNeedInOpenMill, 1.0f);
        }

        for (int n : context.neighbours(f))
            if (n != -1 && Field[n][0] == facts.me) option.AddPoints(onMoveLostMyStoneAsNeighbour, 1.0f);
    }
}

Rater::MoveOptionList Rater::GetJumpMoves(const FieldGrid& Field, const GameData& moveInfo,
                                          const FieldData& fieldData) const {
    const bool closeAllowed = AllowedToCloseAMill(Field, moveInfo, fieldData);
    int closerFrom = -1;
    int closerTo = -1;
    if (closeAllowed) {
        const bool lastThree = fieldData.OpponentStonePositions.size() == 3;
        MoveOptionList winning;
        fieldData.myMills.forEach([&](const Mill& line) {
            // forEach cannot be stopped, so this test makes the remaining lines do nothing once a
            // winning move is found.
            if (!winning.empty() || !line.open()) return;
            for (int stone : fieldData.MyStonePositions) {
                if (line.onLine(stone)) continue;
                if (lastThree) {
                    winning.push_back({stone, line.NeedStonesFields[0], award(onMoveCloseMill, 3.0f)});
                    return;
                }
                // Later finds overwrite earlier ones, so one pair of piece and gap is remembered.
                // With three pieces on the board only one is off an open line, which makes the
                // piece unique for that line.
                closerFrom = stone;
                closerTo = line.NeedStonesFields[0];
            }
        });
        if (!winning.empty()) return winning;
    }

    struct PointRatingPair {
        int point;
        int rating;
    };
    FixedList<PointRatingPair, MaxFieldSize> points;
    for (const FieldPosData& record : fieldData.field) points.push_back({record.Field, record.rating});
    // Since the sort below keeps ties in order, sorting the points first puts the better target
    // ahead among equal totals: 50 + 10 comes before 40 + 20.
    sortHighestFirst(points, [](const PointRatingPair& p) { return p.rating; });

    // Sized for three jumping pieces, each with every point of the largest board as a target.
    FixedList<MoveOption, 3 * MaxFieldSize> jumps;
    for (const PointRatingPair& target : points) {
        if (Field[target.point][0] != -1) continue;
        for (int stone : fieldData.MyStonePositions) {
            if (stone == target.point) continue;
            MoveOption option{stone, target.point, target.rating + fieldData.rating(stone)};
            if (stone == closerFrom && target.point == closerTo && !fieldData.OpponentStonesToSteal.empty())
                option.AddPoints(onMoveCloseMill, 7.0f);
            jumps.push_back(option);
        }
    }
    sortHighestFirst(jumps, [](const MoveOption& o) { return o.points; });
    MoveOptionList best;
    for (int i = 0; i < jumps.size() && i < 8; ++i) best.push_back(jumps[i]);
    return best;
}

bool Rater::AllowedToCloseAMill(const FieldGrid& Field, const GameData& moveInfo,
                                const FieldData& fieldData) const {
    if (moveInfo.PiecesToPlace != 0) return true;
    if (fieldData.OpponentStonePositions.size() != 4) return true;
    if (fieldData.MyStonePositions.size() != 3 || !context.Jump) return true;
    // Closing now leaves the opponent three pieces to jump with: not while he has a combo ready.
    int threats = 0;
    for (const ComboRow& row : DangerComboPos) {
        int theirs = 0;
        int mine = 0;
        for (int point : row) {
            theirs += Field[point][0] == moveInfo.OpponentPlayerNumber;
            mine += Field[point][0] == moveInfo.MyPlayerNumber;
        }
        // A row needs two of his pieces to be a threat, and two of mine on it count as enough to
        // hold it.
        if (theirs < 2 || mine > 1) continue;
        // Three of his pieces on one row forbid closing at once; with two apiece it takes a second
        // row to do so.
        if (theirs == 3 || ++threats == 2) return false;
    }
    int opponentOpen = 0;
    fieldData.OpponentMills.forEach([&](const Mill& line) { opponentOpen += line.open(); });
    return opponentOpen != 2;
}

} // namespace quarnix::rating
