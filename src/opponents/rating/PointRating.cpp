#include "opponents/rating/Rater.h"

#include <cstdint>

// How good each point is: the awards made while the lines are classified, the neighbourhood award,
// the danger combos and the centre. Every award is one table weight scaled in single precision.

namespace quarnix::rating {

namespace {

bool nextTo(const RatingContext& context, const FieldGrid& Field, int point, int seat) {
    for (int neighbour : context.neighbours(point))
        if (neighbour != -1 && Field[neighbour][0] == seat) return true;
    return false;
}

int otherEmptyPoint(const Mill& line, int point) {
    return line.NeedStonesFields[0] == point ? line.NeedStonesFields[1] : line.NeedStonesFields[0];
}

} // namespace

// --- while my lines are classified

void Rater::rateEmptyLine(const MillRow& row, FieldData& fieldData) const {
    for (int point : row) fieldData.field.AddPoints(point, FieldInEmptyRow, 1.0f);
}

void Rater::rateLineWithOnePiece(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                                 FieldData& fieldData) const {
    const int me = moveInfo.MyPlayerNumber;
    const int piece = line.FieldsThisPlayerStones[0];
    const bool jumps = canIJump(fieldData, moveInfo);
    for (int point : line.NeedStonesFields) {
        bool ownNear = false;
        bool opponentNear = false;
        for (int neighbour : context.neighbours(point)) {
            if (neighbour == -1) continue;
            const int owner = Field[neighbour][0];
            ownNear = ownNear || (owner == me && neighbour != piece);
            opponentNear = opponentNear || owner == moveInfo.OpponentPlayerNumber;
        }
        if (jumps) {
            fieldData.field.AddPoints(point, prepareMill, opponentNear ? 1.2f : 2.2f);
        } else if (ownNear && !opponentNear) {
            // A second piece is one step away: the other empty point then completes an open line.
            const int other = otherEmptyPoint(line, point);
            if (moveInfo.PiecesToPlace == 1)
                fieldData.field.AddPoints(other, BlackAndMillToCloseOpenAfterLastSetStone,
                                          me == 1 ? 1.0f : 0.5f);
            else
                fieldData.field.AddPoints(other, prepareMill, moveInfo.PiecesToPlace != 0 ? 1.0f : 0.5f);
        }
    }
}

void Rater::rateLineWithTwoPieces(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                                  FieldData& fieldData) const {
    const int gap = line.NeedStonesFields[0];
    const bool opponentNear = nextTo(context, Field, gap, moveInfo.OpponentPlayerNumber);
    for (int neighbour : context.neighbours(gap)) {
        if (neighbour == -1 || Field[neighbour][0] != -1) continue;
        if (opponentNear)
            fieldData.field.AddPoints(neighbour, NextToOpenMillField, 1.0f);
        else if (moveInfo.PiecesToPlace == 1)
            fieldData.field.AddPoints(neighbour, BlackAndMillToCloseOpenAfterLastSetStone,
                                      moveInfo.MyPlayerNumber == 1 ? 1.0f : 0.5f);
        else if (moveInfo.PiecesToPlace == 0)
            fieldData.field.AddPoints(neighbour, preparSafeMill, 1.0f);
    }
    if (moveInfo.PiecesToPlace != 0) fieldData.field.AddPoints(gap, closeMill, 1.0f);
}

void Rater::rateClosedLine(const GameData&, const Mill& line, FieldData& fieldData) const {
    // Filling the only square next to my mill would lock it for good.
    if (line.ToOpenFields.size() == 1)
        fieldData.field.AddPoints(line.ToOpenFields[0], blockMyMillToOpen, 1.0f);
}

// --- while the opponent's lines are classified

void Rater::rateClosedOpponentLine(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                                   FieldData& fieldData) const {
    const int exits = line.ToOpenFields.size();
    if (exits == 1 || exits == 2) {
        for (int point : line.ToOpenFields)
            fieldData.field.AddPoints(point, blockOpponentMillToOpen, 1.0f / static_cast<float>(exits));
    } else if (exits == 0) {
        // Every way out is shut; a piece of mine that shuts one should stay.
        for (int point : line.millFields)
            for (int neighbour : context.neighbours(point))
                if (neighbour != -1 && Field[neighbour][0] == moveInfo.MyPlayerNumber)
                    fieldData.field.AddPoints(neighbour, blockOpponentMillToOpen, -0.8f);
    }
}

void Rater::rateBlockingPiece(int blocker, const GameData& moveInfo, FieldData& fieldData) const {
    fieldData.field.AddPoints(blocker, avoidOpponentMill, canIJump(fieldData, moveInfo) ? -3.0f : -0.56f);
}

void Rater::rateOpponentPair(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                             FieldData& fieldData) const {
    int third = -1;
    for (int point : line.millFields)
        if (!line.FieldsThisPlayerStones.contains(point)) third = point;
    for (int neighbour : context.neighbours(third)) {
        if (neighbour == -1 || Field[neighbour][0] != moveInfo.OpponentPlayerNumber || line.onLine(neighbour))
            continue;
        if (Field[third][0] == -1)
            fieldData.field.AddPoints(third, avoidOpponentMill, 0.9f);
        else if (Field[third][0] == moveInfo.MyPlayerNumber)
            fieldData.field.AddPoints(third, onMoveStoneBlockOpponentFromCloseMill, 1.0f);
        return;
    }
}

void Rater::rateOpenOpponentLine(const GameData& moveInfo, const Mill& line, FieldData& fieldData) const {
    const int gap = line.NeedStonesFields[0];
    const int opponentToPlace = moveInfo.OpponentPicesToPlace();
    if (opponentToPlace == 0 && !canOpponentJump(fieldData, moveInfo) && !line.hasCloser()) {
        fieldData.field.AddPoints(gap, avoidOpponentMill, 0.05f);
        return;
    }
    float scaling = 1.0f;
    if (context.PlayerStones - opponentToPlace >= 4 && canIJump(fieldData, moveInfo)) scaling = 3.0f;
    fieldData.field.AddPoints(gap, avoidOpponentMill, scaling);
}

void Rater::rateOnlyWayOutOfMills(FieldData& fieldData) const {
    // When all the opponent's closed mills can only open through one and the same point, block it.
    int single = -1;
    bool blocked = false;
    fieldData.OpponentMills.forEach([&](const Mill& line) {
        if (blocked || line.ToOpenFields.empty()) return;
        if (line.ToOpenFields.size() >= 2 || (single != -1 && line.ToOpenFields[0] != single)) {
            blocked = true;
            return;
        }
        single = line.ToOpenFields[0];
    });
    if (!blocked && single != -1) fieldData.field.AddPoints(single, blockOpponentMillToOpen, 1.0f);
}

// --- neighbourhood, combos and centre

namespace {

// How many of `seat`'s pieces stand next to each point.
std::array<int, MaxFieldSize> piecesNextTo(const RatingContext& context, const FieldGrid& Field, int seat) {
    std::array<int, MaxFieldSize> counts{};
    for (int point = 0; point < context.FieldSize; ++point)
        for (int neighbour : context.neighbours(point))
            if (neighbour != -1 && Field[neighbour][0] == seat) ++counts[point];
    return counts;
}

struct NeighbourhoodAwards {
    int own, opponent, free, reachTwoSteps, reachOneStep, inWay, emptyRange;
};

NeighbourhoodAwards neighbourhoodAwards(bool placing) {
    return {award(PointsForOwnStoneAsNeighbour, 1.0f),
            award(PointsForOpoponentStoneASNeighbour, placing ? 1.0f : 0.48f),
            award(PointsForFreeField, placing ? 1.0f : 0.2f),
            award(StoneInReachPoint, 0.5f),
            award(StoneInReachPoint, 1.0f),
            award(opponentInWayBonus, placing ? 1.0f : 0.48f),
            award(StoneInEmptyRangeBonus, 0.5f)};
}

// The neighbourhood award of one empty point; `myNext` counts my pieces next to every point.
int neighbourhoodRating(const RatingContext& context, const FieldGrid& Field, int point,
                        const GameData& moveInfo, const std::array<int, MaxFieldSize>& myNext,
                        const NeighbourhoodAwards& awards) {
    const int me = moveInfo.MyPlayerNumber;
    const int opponent = moveInfo.OpponentPlayerNumber;
    int rating = 0;
    bool reach = false;
    bool bonusGiven = false;
    for (int q : context.neighbours(point)) {
        if (q == -1) continue;
        const int owner = Field[q][0];
        if (owner == me) {
            rating += awards.own;
        } else if (owner == opponent) {
            rating += awards.opponent;
        } else if (owner == -1) {
            rating += awards.free;
            bool opponentAtQ = false;
            for (int r : context.neighbours(q)) {
                if (r == -1) continue;
                const int rOwner = Field[r][0];
                if (rOwner == -1) {
                    rating += awards.reachTwoSteps * myNext[r];
                    reach = reach || myNext[r] > 0;
                } else if (rOwner == opponent) {
                    if (!bonusGiven) rating += awards.inWay;
                    opponentAtQ = true;
                    bonusGiven = true;
                } else if (rOwner == me) {
                    rating += awards.reachOneStep;
                }
            }
            // Once reach is set it stays set for the later neighbours too.
            if (reach && !opponentAtQ) rating += awards.emptyRange;
        }
    }
    return rating;
}

} // namespace

void Rater::SetFieldPosRating(const FieldGrid& Field, int FieldPos, const GameData& moveInfo,
                              FieldData& fieldData) const {
    const auto myNext = piecesNextTo(context, Field, moveInfo.MyPlayerNumber);
    fieldData.field[FieldPos].rating += neighbourhoodRating(context, Field, FieldPos, moveInfo, myNext,
                                                            neighbourhoodAwards(moveInfo.PiecesToPlace != 0));
}

void Rater::rateNeighbourhoods(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const {
    const auto myNext = piecesNextTo(context, Field, moveInfo.MyPlayerNumber);
    const NeighbourhoodAwards awards = neighbourhoodAwards(moveInfo.PiecesToPlace != 0);
    for (int point : fieldData.freeFields)
        fieldData.field[point].rating += neighbourhoodRating(context, Field, point, moveInfo, myNext, awards);
}

namespace {

// The combo awards of one row for one seat, the row holding no piece of the other seat. `held` and
// `empty` count the row's five entries (a repeated point counts twice).
void rateComboRow(const ComboRow& row, const std::array<bool, 5>& seatAt, int held, int empty, bool mine,
                  FieldData& fieldData) {
    auto add = [&](int point, PointIndex index) { fieldData.field.AddPoints(point, index, 1.0f); };
    const bool tailFree = !seatAt[2] && !seatAt[3] && !seatAt[4];
    const bool patternA = seatAt[0] && seatAt[1] && tailFree;
    const bool patternB = seatAt[2] && seatAt[3] && !seatAt[0] && !seatAt[1] && !seatAt[4];
    if (patternA || patternB) {
        if (mine) {
            add(row[4], FinishDangerCombo);
        } else {
            add(patternA ? row[2] : row[0], destroyOpponentCombo);
            add(patternA ? row[3] : row[1], destroyOpponentCombo);
            add(row[4], destroyOpponentCombo);
        }
    } else if (mine && tailFree && seatAt[0] != seatAt[1]) {
        add(seatAt[0] ? row[1] : row[0], SetSecondStoneImEmptyDangerCombo);
    } else if (held == 1 && empty == 4) {
        for (int i = 0; i < 5; ++i)
            if (!seatAt[i]) add(row[i], mine ? FieldToSTartPreCombo : FiledToBlockOpponentPreCombo);
    }
}

} // namespace

void Rater::SetDangerPosPoints(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const {
    std::array<std::uint64_t, 2> pieces{};
    std::uint64_t empty = 0;
    for (int point = 0; point < context.FieldSize; ++point) {
        const int owner = Field[point][0];
        if (owner == -1) empty |= std::uint64_t{1} << point;
        if (owner == 0 || owner == 1) pieces[owner] |= std::uint64_t{1} << point;
    }
    for (std::size_t r = 0; r < DangerComboPos.size(); ++r) {
        const ComboMasks& masks = dangerComboMasks[r];
        // Every award needs a row with pieces of one seat only and the rest of it empty.
        const std::uint64_t occupied = masks.all & ~empty;
        if (occupied == 0) continue;
        for (int seat = 0; seat <= 1; ++seat) {
            if ((occupied & ~pieces[seat]) != 0) continue;
            const ComboRow& row = DangerComboPos[r];
            std::array<bool, 5> seatAt{};
            int held = 0;
            for (int i = 0; i < 5; ++i) {
                seatAt[i] = (pieces[seat] >> row[i] & 1u) != 0;
                held += seatAt[i];
            }
            rateComboRow(row, seatAt, held, 5 - held, seat == moveInfo.MyPlayerNumber, fieldData);
        }
    }
}

int Rater::StonesInCenter(const FieldGrid& Field, int PlayerNumber) const {
    int count = 0;
    for (const CenterRow& row : Center) count += Field[row[0]][0] == PlayerNumber;
    return count;
}

void Rater::SetCenterPoints(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const {
    const int mine = StonesInCenter(Field, moveInfo.MyPlayerNumber);
    for (const CenterRow& row : Center) {
        if (Field[row[0]][0] != -1) continue;
        if (mine == 3)
            fieldData.field.AddPoints(row[0], myfourtCenterField, 1.0f);
        else
            fieldData.field.AddPoints(row[0], CenterField,
                                      moveInfo.PiecesToPlace == context.PlayerStones ? 2.0f : 1.0f);
    }
}

void Rater::getSetPositionsOptions(FieldData& fieldData) {
    fieldData.MyMoveOptions.clear();
    for (int point : fieldData.freeFields)
        fieldData.MyMoveOptions.push_back({-1, point, fieldData.rating(point)});
}

} // namespace quarnix::rating
