/*
 * Builds the FieldData of one position and offers counts over it. GetFieldData lists the pieces
 * first, then walks the mill lines once for each side, collecting links and ratings, and at the
 * end, if asked, lists the candidate moves. The order matters, because later steps read what
 * earlier ones stored: the jump tests count the piece lists, and the move options add up point
 * ratings. The counting methods at the end work on such a record or straight on the grid.
 */
#include "opponents/rating/Rater.h"

#include "opponents/rating/StealHelper.h"

// The analysis of one position: lists of pieces and empty points, the lines that matter to each
// side, the removable pieces, the point ratings and, on request, the rated candidate moves. It runs
// once per visited position of the look-ahead, so it works in fixed-size records only.

namespace quarnix::rating {

namespace {
// The seat number of the piece on the point, or -1 when the point is empty.
int ownerAt(const FieldGrid& Field, int point) {
    return Field[point][0];
}
} // namespace

void Rater::useTablesOf(int board) {
    const BoardCombos combos = combosForBoard(board);
    Center = combos.Center;
    DangerComboPos = combos.DangerComboPos;
    dangerComboMasks = combos.comboMasks;
}

Rater::FieldData Rater::GetFieldData(const FieldGrid& Field, const GameData& moveInfo,
                                     bool withMoveOptions) const {
    FieldData fieldData(context.FieldSize);
    if (moveInfo.PiecesToPlace != 0) SetCenterPoints(Field, moveInfo, fieldData);

    fieldData.freeFields = GetPlayerFields(Field, -1);
    fieldData.MyStonePositions = GetPlayerFields(Field, moveInfo.MyPlayerNumber);
    if (moveInfo.PiecesToPlace == 0)
        fieldData.MyMovePos = GetMovePositions(Field, fieldData.MyStonePositions);
    // Must be filled before the line passes: GetOpponentMills asks canOpponentJump, which counts
    // this list and would miss a jumping opponent if it were still empty.
    fieldData.OpponentStonePositions = GetPlayerFields(Field, moveInfo.OpponentPlayerNumber);
    fieldData.opponentStonesSet = true;

    // Mine first: both write into the same point records, and the order of the links matters.
    GetMyMills(Field, moveInfo, fieldData);
    GetOpponentMills(Field, moveInfo, fieldData);
    fieldData.OpponentStonesToSteal = rating::StealHelper::getAllowedFieldsToStealFrom(fieldData, context);

    if (moveInfo.PiecesToPlace > 0 || fieldData.MyStonePositions.size() >= 6)
        rateNeighbourhoods(Field, moveInfo, fieldData);
    // Without move options, OpponentMovePos and MyMoveOptions are not filled and the danger points
    // are not added, so a caller must not read an empty list as "no moves".
    if (!withMoveOptions) return fieldData;

    const int opponentToPlace = moveInfo.OpponentPicesToPlace();
    if (opponentToPlace <= 1)
        fieldData.OpponentMovePos = GetMovePositions(Field, fieldData.OpponentStonePositions);
    if (opponentToPlace > 1 || fieldData.MyStonePositions.size() == 3)
        SetDangerPosPoints(Field, moveInfo, fieldData);

    // A side with pieces in hand places, one that may jump jumps, and otherwise it steps to
    // neighbours.
    if (moveInfo.PiecesToPlace >= 1) {
        getSetPositionsOptions(fieldData);
    } else if (canIJump(fieldData, moveInfo)) {
        fieldData.MyMoveOptions = GetJumpMoves(Field, moveInfo, fieldData);
    } else {
        fieldData.MyMoveOptions = GetMoveOptions(Field, fieldData.MyStonePositions, fieldData);
        RateMyMoves(Field, moveInfo, fieldData);
    }
    return fieldData;
}

Rater::PointList Rater::GetPlayerFields(const FieldGrid& Field, int Player) const {
    PointList points;
    for (int point = 0; point < context.FieldSize; ++point)
        if (ownerAt(Field, point) == Player) points.push_back(point);
    return points;
}

// Lists each empty point once, even when several pieces border it; -1 marks a neighbour slot
// without a point.
Rater::PointList Rater::GetMovePositions(const FieldGrid& Field, const PointList& playerFields) const {
    PointList reachable;
    std::array<bool, MaxFieldSize> listed{};
    for (int point : playerFields)
        for (int neighbour : context.neighbours(point))
            if (neighbour != -1 && ownerAt(Field, neighbour) == -1 && !listed[neighbour]) {
                listed[neighbour] = true;
                reachable.push_back(neighbour);
            }
    return reachable;
}

// One entry per pair of origin and target, so a point that two pieces can reach appears twice. The
// rating is the sum of both ends: a target rated 3 left from a point rated 2 gives 5. Hence the
// point ratings must be complete before this runs.
Rater::MoveOptionList Rater::GetMoveOptions(const FieldGrid& Field, const PointList& playerFields,
                                            const FieldData& fieldData) const {
    MoveOptionList options;
    for (int from : playerFields)
        for (int to : context.neighbours(from))
            if (to != -1 && ownerAt(Field, to) == -1)
                options.push_back({from, to, fieldData.rating(to) + fieldData.rating(from)});
    return options;
}

// Sorts the three points of each line into mine, empty and others, then acts on the counts. A
// record is started for every line, but only entered for those with one of mine and two empty, two
// of mine, or three of mine. A line with one of mine beside a foreign piece is left out.
void Rater::GetMyMills(const FieldGrid& Field, const GameData& moveInfos, FieldData& fieldData) const {
    const int me = moveInfos.MyPlayerNumber;
    const bool placing = moveInfos.PiecesToPlace != 0;
    for (int number = 0; number < static_cast<int>(context.NormalMills.size()); ++number) {
        const MillRow& row = context.NormalMills[static_cast<std::size_t>(number)];
        Mill& line = fieldData.myMills.start(number, row);
        int others = 0;
        for (int point : row) {
            const int owner = ownerAt(Field, point);
            if (owner == me)
                line.FieldsThisPlayerStones.push_back(point);
            else if (owner == -1)
                line.NeedStonesFields.push_back(point);
            else
                ++others;
        }
        const int mine = line.FieldsThisPlayerStones.size();
        const int empty = line.NeedStonesFields.size();

        if (empty == 3) {
            if (placing) rateEmptyLine(row, fieldData);
        } else if (mine == 1 && empty == 2) {
            for (int point : line.NeedStonesFields) {
                // The bonus counts only while the opponent still has pieces to place; the links to
                // the two empty points are made either way.
                if (moveInfos.OpponentPicesToPlace() != 0)
                    fieldData.field.AddPoints(point, rating::SoftForceBySecondPieceInEmptyRow, 1.0f);
                fieldData.field.AddInMIll(point, number);
            }
            rateLineWithOnePiece(Field, moveInfos, line, fieldData);
            fieldData.myMills.enter(number);
        } else if (mine == 2 && empty == 1) {
            const int gap = line.NeedStonesFields[0];
            fieldData.field.AddInMIll(gap, number);
            for (int stone : line.FieldsThisPlayerStones) fieldData.field.AddInMIll(stone, number);
            for (int neighbour : context.neighbours(gap)) {
                // A piece on the line may border the gap as well, but moving it there would only
                // open another gap, so it is no closer.
                if (neighbour == -1 || ownerAt(Field, neighbour) != me || line.onLine(neighbour)) continue;
                line.FieldsWithStoneToCloseTheMill.push_back(neighbour);
                if (!placing) fieldData.field.AddInMIll(neighbour, number);
            }
            rateLineWithTwoPieces(Field, moveInfos, line, fieldData);
            fieldData.myMills.enter(number);
        } else if (mine == 3) {
            // Neighbours within the line hold my own pieces, so the test for an empty point
            // already leaves them out.
            for (int point : row)
                for (int neighbour : context.neighbours(point))
                    if (neighbour != -1 && ownerAt(Field, neighbour) == -1)
                        line.ToOpenFields.push_back(neighbour);
            if (placing) {
                rateClosedLine(moveInfos, line, fieldData);
            } else {
                for (int point : row) fieldData.field.AddInMIll(point, number);
            }
            fieldData.myMills.enter(number);
        } else if (mine == 2 && others == 1) {
            // Two of mine blocked by a foreign piece: entered so that the line is known, with no
            // points or links added here.
            fieldData.myMills.enter(number);
        }
    }
}

// Looks at the same lines from the opponent's side, but passes over those with fewer than two of
// its pieces. It needs the opponent's piece list in fieldData to tell whether that side jumps.
void Rater::GetOpponentMills(const FieldGrid& Field, const GameData& moveInfos, FieldData& fieldData) const {
    const int me = moveInfos.MyPlayerNumber;
    const int opponent = moveInfos.OpponentPlayerNumber;
    const bool opponentPlaces = moveInfos.OpponentPicesToPlace() != 0;
    const bool opponentJumps = canOpponentJump(fieldData, moveInfos);
    for (int number = 0; number < static_cast<int>(context.NormalMills.size()); ++number) {
        const MillRow& row = context.NormalMills[static_cast<std::size_t>(number)];
        Mill& line = fieldData.OpponentMills.start(number, row);
        int mine = 0;
        int blocker = -1;
        for (int point : row) {
            const int owner = ownerAt(Field, point);
            if (owner == opponent) {
                line.FieldsThisPlayerStones.push_back(point);
            } else if (owner == -1) {
                line.NeedStonesFields.push_back(point);
            } else if (owner == me) {
                ++mine;
                blocker = point;
            }
        }
        const int theirs = line.FieldsThisPlayerStones.size();
        const int empty = line.NeedStonesFields.size();
        if (empty == 3) continue;

        if (theirs == 3) {
            for (int point : row) {
                fieldData.field.AddInMIll(point, number);
                for (int neighbour : context.neighbours(point))
                    if (neighbour != -1 && ownerAt(Field, neighbour) == -1)
                        line.ToOpenFields.push_back(neighbour);
            }
            rateClosedOpponentLine(Field, moveInfos, line, fieldData);
            fieldData.OpponentMills.enter(number);
            continue;
        }
        if (theirs != 2) continue;

        if (mine == 1 && !opponentPlaces) {
            // The first opponent piece next to my blocker could enter the line once the blocker leaves.
            for (int neighbour : context.neighbours(blocker))
                if (neighbour != -1 && ownerAt(Field, neighbour) == opponent && !line.onLine(neighbour)) {
                    // One closer is enough to make the blocker matter, so the search stops at the
                    // first.
                    line.FieldsWithStoneToCloseTheMill.push_back(neighbour);
                    break;
                }
            // My blocker is rated only if the opponent could really fill its point after it
            // leaves, by a step or by a jump. The link and the entry below are made in either
            // case.
            if (line.hasCloser() || opponentJumps) rateBlockingPiece(blocker, moveInfos, fieldData);
            fieldData.field.AddInMIll(blocker, number);
            fieldData.OpponentMills.enter(number);
        }
        // Reached by blocked and open pairs alike. For an open pair it runs before the closers
        // next to the gap are collected below.
        rateOpponentPair(Field, moveInfos, line, fieldData);
        if (empty == 1) {
            // Neighbouring pieces matter only to a side that must step. One that places or jumps
            // can reach the gap from anywhere, so no closers are noted for it.
            if (!opponentPlaces && !opponentJumps) {
                const int gap = line.NeedStonesFields[0];
                for (int point : row)
                    for (int neighbour : context.neighbours(point)) {
                        if (neighbour == -1 || ownerAt(Field, neighbour) != opponent ||
                            line.onLine(neighbour))
                            continue;
                        // A piece can border two points of the same line and come up twice; the
                        // test keeps it from being linked twice.
                        if (!fieldData.field[neighbour].linkedTo(number))
                            fieldData.field.AddInMIll(neighbour, number);
                        // Pieces beside any point of the line are linked to it, but only those
                        // beside the gap can close it with one step.
                        if (point == gap) line.FieldsWithStoneToCloseTheMill.push_back(neighbour);
                    }
            }
            rateOpenOpponentLine(moveInfos, line, fieldData);
            fieldData.OpponentMills.enter(number);
        }
    }
    if (!opponentPlaces) rateOnlyWayOutOfMills(fieldData);
}

// Both line passes enter every closed line, so on a finished record this agrees with the count
// taken from the grid below.
int Rater::getClosedMillsCount(const MillMap& mills) {
    int closed = 0;
    mills.forEach([&](const Mill& line) { closed += line.closed() ? 1 : 0; });
    return closed;
}

// Needs no FieldData, so it also serves a bare grid.
int Rater::getClosedMillsCount(const FieldGrid& Field, int PlayerNumber) const {
    int closed = 0;
    for (const MillRow& row : context.NormalMills)
        if (Field[row[0]][0] == PlayerNumber && Field[row[1]][0] == PlayerNumber &&
            Field[row[2]][0] == PlayerNumber)
            ++closed;
    return closed;
}

// Counts open lines the opponent can close with its next move, by a jump or with a closer at hand.
// While it still places, GetOpponentMills notes no closers and the jump test is false.
int Rater::OpponentMillOpenCount(const FieldData& fieldData, const GameData& moveInfo) const {
    const bool jumps = canOpponentJump(fieldData, moveInfo);
    int open = 0;
    fieldData.OpponentMills.forEach(
        [&](const Mill& line) { open += line.open() && (jumps || line.hasCloser()); });
    return open;
}

int Rater::MyMillOpenCount(const FieldData& fieldData, const GameData& moveInfo) const {
    const bool jumps = canIJump(fieldData, moveInfo);
    int open = 0;
    fieldData.myMills.forEach([&](const Mill& line) { open += line.open() && (jumps || line.hasCloser()); });
    return open;
}

int Rater::getQuandaryCount(const FieldData& fieldData, const MillMap& mills, const PointList& PlayerFields) {
    int shuttles = 0;
    for (int stone : PlayerFields) {
        bool inClosed = false;
        bool closesOther = false;
        for (int link : fieldData.field[stone].inMills) {
            // The links of a point mix lines of both sides; those not entered in the given map are
            // skipped.
            if (!mills.contains(link)) continue;
            const Mill& line = mills[link];
            if (line.closed())
                inClosed = true;
            else if (line.FieldsWithStoneToCloseTheMill.contains(stone))
                closesOther = true;
        }
        if (inClosed && closesOther) ++shuttles;
    }
    return shuttles;
}

// Exactly three pieces on the board, an empty hand and the jump rule switched on; three pieces
// early in the placing phase do not count.
bool Rater::canIJump(const FieldData& fieldData, const GameData& moveInfo) const {
    return moveInfo.PiecesToPlace == 0 && context.Jump && fieldData.MyStonePositions.size() == 3;
}

bool Rater::canOpponentJump(const FieldData& fieldData, const GameData& moveInfo) const {
    return moveInfo.OpponentPicesToPlace() == 0 && context.Jump &&
           fieldData.OpponentStonePositions.size() == 3;
}

// Looks at steps only, so false does not mean stuck for a side that may jump. An empty list gives
// false.
bool Rater::hasStepMove(const FieldGrid& Field, const PointList& pieces) const {
    for (int from : pieces)
        for (int to : context.neighbours(from))
            if (to != -1 && Field[to][0] == -1) return true;
    return false;
}

// Counts moves, not targets: an empty point bordered by two of the pieces adds 2 here but appears
// once in GetMovePositions.
int Rater::countStepMoves(const FieldGrid& Field, const PointList& pieces) const {
    int moves = 0;
    for (int from : pieces)
        for (int to : context.neighbours(from))
            if (to != -1 && Field[to][0] == -1) ++moves;
    return moves;
}

} // namespace quarnix::rating
