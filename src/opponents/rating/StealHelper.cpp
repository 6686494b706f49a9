/*
 * Rates the pieces a side may remove after closing a mill. The allowed pieces are collected first
 * and seed the option records; four independent scans then add points for the roles a piece plays,
 * such as blocking my lines or building the opponent's, and the records come back sorted by
 * rating. The scans read the grid together with the lines in fieldData, so both must describe the
 * same position. "My" is the removing side, which may be either seat.
 */
#include "opponents/rating/StealHelper.h"

#include "opponents/rating/HighestFirst.h"
#include "opponents/rating/StealOptionDicttionary.h"

namespace quarnix::rating {

namespace {

// A -1 entry in a neighbour row is no point and matches nothing, so asking for seat -1 finds real
// empty points only.
bool holds(const FieldGrid& Field, int point, int seat) {
    return point != -1 && Field[point][0] == seat;
}

// A point's links can name lines that are not in the map passed in, so contains is checked before
// the lookup. One closed line is enough.
bool linkedToClosedLine(const FieldData& fieldData, const MillMap& mills, int point) {
    for (int link : fieldData.field[point].inMills)
        if (mills.contains(link) && mills[link].closed()) return true;
    return false;
}

// S1: the opponent is about to run out of moves; its last free pieces are worth most.
void rateLastFreePieces(const FieldGrid& Field, const RatingContext& main, const FieldData& fieldData,
                        int opponent, StealOptionDicttionary& options) {
    // Room for four lets a fifth free piece end the scan early; exactly four also earn nothing, by
    // the test after the loop.
    FixedList<int, 4> collected;
    for (int stone : fieldData.OpponentStonePositions) {
        bool free = false;
        for (int n : main.neighbours(stone)) free = free || holds(Field, n, -1);
        if (!free) continue;
        if (collected.size() == collected.capacity()) return; // a fifth: the opponent has moves enough
        collected.push_back(stone);
    }
    if (collected.size() > 3) return;
    // Taking a free piece empties its point. If a blocked opposing piece stands next to it, that
    // piece would gain a move, so the removal would not shut the opponent in and no points are
    // given at all.
    for (int stone : collected)
        for (int n : main.neighbours(stone))
            if (holds(Field, n, opponent) && !collected.contains(n)) return;
    // Two free pieces get 2.0 each; one or three get 3.0 each.
    const float scaling = collected.size() == 2 ? 2.0f : 3.0f;
    for (int stone : collected) options.AddPoints(stone, StealHelper::PointIndex::LastFreeMoving, scaling);
}

// S2 to S4: opponent pieces that stop my lines from closing or opening.
void rateAroundMyLines(const FieldGrid& Field, const RatingContext& main, const FieldData& fieldData,
                       int opponent, bool opponentPlaces, StealOptionDicttionary& options) {
    const auto openFields = StealHelper::MyOpenMillFields(fieldData);
    fieldData.myMills.forEach([&](const Mill& line) {
        // Two of my pieces stand on the line and no point is left to fill, so the remaining point
        // is taken as the blocker's.
        if (line.FieldsThisPlayerStones.size() == 2 && line.NeedStonesFields.empty()) {
            int blocker = -1;
            for (int point : line.millFields)
                if (!line.FieldsThisPlayerStones.contains(point)) blocker = point;
            float scaling = 1.0f;
            bool backedUp = false;
            // Backed up by another piece: board 2's point 28 is its own neighbour, and a blocker there
            // does not back itself up (as the trapped-piece scan below also skips the point itself).
            for (int n : main.neighbours(blocker))
                backedUp = backedUp || (n != blocker && holds(Field, n, opponent));
            // Once the opponent has finished placing, a neighbouring piece can step into the point
            // the blocker leaves, so the removal gains less.
            if (!opponentPlaces && backedUp) {
                bool sharesPiece = false;
                for (int point : openFields)
                    sharesPiece = sharesPiece || line.FieldsThisPlayerStones.contains(point);
                // openFields holds three entries per open line. The weight drops to 0.55 with no
                // open line, or with one (3 entries) that shares a piece with this line; with two
                // (6 entries) it stays 1.0.
                if (openFields.size() < 3 || (openFields.size() == 3 && sharesPiece)) scaling = 0.55f;
            }
            options.AddPoints(blocker, StealHelper::PointIndex::BlockMyMillToClose, scaling);
            return;
        }
        if (!line.closed()) return;
        if (line.ToOpenFields.empty()) {
            // My closed line has no way to open. A piece touching two of its points is listed
            // twice, so it gets 0.5 two times, while a lone entry gets 1.0.
            FixedList<int, 12> listed;
            for (int point : line.millFields)
                for (int n : main.neighbours(point))
                    if (holds(Field, n, opponent)) listed.push_back(n);
            const float scaling = listed.size() == 1 ? 1.0f : 0.5f;
            for (int stone : listed)
                options.AddPoints(stone, StealHelper::PointIndex::blockMyMillToOpen, scaling);
            return;
        }
        for (int point : line.millFields) {
            bool emptyNext = false;
            int opponentsNext = 0;
            int opponentStone = -1;
            for (int n : main.neighbours(point)) {
                emptyNext = emptyNext || holds(Field, n, -1);
                if (holds(Field, n, opponent)) {
                    ++opponentsNext;
                    opponentStone = n;
                }
            }
            // Once my piece steps out to the empty neighbour, this opposing piece could move into
            // the point it left and keep the mill from closing again. With two such pieces,
            // removing one would leave the other to do it, so neither is rated here.
            if (emptyNext && opponentsNext == 1)
                options.AddPoints(opponentStone, StealHelper::PointIndex::CanBlockMyMillToOpenAndClose, 1.0f);
        }
    });
}

// S5 and S6: pieces that build or guard the opponent's lines.
void rateOpponentLines(const FieldGrid& Field, const RatingContext& main, const FieldData& fieldData,
                       int opponent, bool opponentPlaces, StealOptionDicttionary& options) {
    const MillMap& mills = fieldData.OpponentMills;
    mills.forEach([&](const Mill& line) {
        if (line.FieldsThisPlayerStones.size() == 2) {
            // The empty point can be filled from anywhere while the opponent still places, or soon
            // by a jump: four pieces become three once one is taken.
            bool threat = !line.NeedStonesFields.empty() &&
                          (opponentPlaces || (main.Jump && fieldData.OpponentStonePositions.size() == 4));
            for (int x : line.NeedStonesFields)
                for (int y : main.neighbours(x)) {
                    if (!holds(Field, y, opponent)) continue;
                    // A piece beside the empty point but off the line can close it in one move,
                    // which makes the line a threat in any phase.
                    if (!line.onLine(y)) {
                        options.AddPoints(y, StealHelper::PointIndex::couldCloseAOpponentMIll, 1.0f);
                        threat = true;
                        continue;
                    }
                    // Here y belongs to the line: it can slide to x, and z can then step into the
                    // point y left and complete the line. A z already in a closed line is passed
                    // over.
                    for (int z : main.neighbours(y))
                        if (holds(Field, z, opponent) && !line.onLine(z) &&
                            !linkedToClosedLine(fieldData, mills, z))
                            options.AddPoints(z, StealHelper::PointIndex::CanPrepareASaveMill, 1.0f);
                }
            if (threat)
                for (int stone : line.FieldsThisPlayerStones)
                    options.AddPoints(stone, StealHelper::PointIndex::inOpenOpponentMill, 1.0f);
        } else if (line.closed() && line.ToOpenFields.empty()) {
            // The opponent's own pieces help to lock this closed line in; if one moves away, the
            // mill can open. The line's own pieces are skipped.
            for (int point : line.millFields)
                for (int n : main.neighbours(point))
                    if (holds(Field, n, opponent) && !line.onLine(n))
                        options.AddPoints(n, StealHelper::PointIndex::BlockOpponentMillToOpen, 1.0f);
        }
    });
}

// S7: two opponent pieces on a combo that I have no piece on.
void rateOpponentCombos(const FieldGrid& Field, int me, int opponent, bool opponentPlaces,
                        std::span<const ComboRow> DangerComboPos, StealOptionDicttionary& options) {
    const float scaling = opponentPlaces ? 1.0f : 0.5f;
    for (const ComboRow& row : DangerComboPos) {
        int mine = 0;
        FixedList<int, 5> theirs;
        for (int point : row) {
            if (Field[point][0] == me) ++mine;
            if (Field[point][0] == opponent) theirs.push_back(point);
        }
        // Exactly two count: one is too few, and a row with three or more earns nothing here. A
        // piece on several such rows gets points from each.
        if (mine == 0 && theirs.size() == 2)
            for (int stone : theirs)
                options.AddPoints(stone, StealHelper::PointIndex::PreDangerCombo, scaling);
    }
}

} // namespace

// Pieces outside closed lines come first; if there are any, pieces in mills are not offered,
// whatever CrackMills says. An empty result means nothing may be removed, and callers must expect
// it.
PointList StealHelper::getAllowedFieldsToStealFrom(const FieldData& fieldData, const RatingContext& main) {
    PointList allowed;
    for (int stone : fieldData.OpponentStonePositions)
        if (!linkedToClosedLine(fieldData, fieldData.OpponentMills, stone)) allowed.push_back(stone);
    if (!allowed.empty() || !main.CrackMills) return allowed;
    // Every piece stands in a mill. Crack-mill frees them, except where multi-removal rules it out.
    if (main.multiStealAllow()) return allowed;
    return fieldData.OpponentStonePositions;
}

// Adds three entries per open line: its two pieces and the first piece that can close it. Shared
// pieces are repeated on purpose of the count, since rateAroundMyLines reads the size as three per
// line.
FixedList<int, 3 * MaxMills> StealHelper::MyOpenMillFields(const FieldData& fieldData) {
    FixedList<int, 3 * MaxMills> fields;
    fieldData.myMills.forEach([&](const Mill& line) {
        // hasCloser must hold before the first closer is read below.
        if (!line.open() || !line.hasCloser()) return;
        fields.push_back(line.FieldsThisPlayerStones[0]);
        fields.push_back(line.FieldsThisPlayerStones[1]);
        fields.push_back(line.FieldsWithStoneToCloseTheMill[0]);
    });
    return fields;
}

FixedList<StealPosData, MaxFieldSize>
StealHelper::getStealPositionByRating(const FieldGrid& Field, const RatingContext& main,
                                      const FieldData& fieldData, const GameData& roundData,
                                      std::span<const ComboRow> DangerComboPos) {
    const PointList candidates = getAllowedFieldsToStealFrom(fieldData, main);
    if (candidates.empty()) return {};
    StealOptionDicttionary options(candidates);
    const int me = roundData.MyPlayerNumber;
    const int opponent = roundData.OpponentPlayerNumber;
    const bool opponentPlaces = roundData.OpponentPicesToPlace() != 0;
    // No scan reads the points another has given; each works from the grid and fieldData alone.
    rateLastFreePieces(Field, main, fieldData, opponent, options);
    rateAroundMyLines(Field, main, fieldData, opponent, opponentPlaces, options);
    rateOpponentLines(Field, main, fieldData, opponent, opponentPlaces, options);
    rateOpponentCombos(Field, me, opponent, opponentPlaces, DangerComboPos, options);
    auto& records = options.records();
    sortHighestFirst(records, [](const StealPosData& record) { return record.rating; });
    return records;
}

} // namespace quarnix::rating
