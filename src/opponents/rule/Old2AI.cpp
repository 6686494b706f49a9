/*
 * Runs one turn of a rule-based mill opponent and holds the board reading its rules share. Setup
 * picks the tables for the board; YourTurn then wipes the plans of the previous turn and walks the
 * rules in a fixed order until one returns true. A rule that returns false may still leave a move
 * in PreventStone, PrepareStone or MillPrepare1 for a later rule, so the order of the cascade
 * matters. startTurn has to come first, because placing() and nextPiece() read the piece count it
 * saves.
 */
#include "opponents/rule/Old2AI.h"

#include "opponents/GameView.h"
#include "opponents/rule/GeneratedCombos.h"

namespace quarnix {

Old2AI::Old2AI()
    : Center(rule::HexagonCenter), DangerComboPos(rule::HexagonDangerComboPos),
      DangerComboPos2(rule::HexagonDangerComboPos2) {
    // Room for the largest board, so that a turn never has to allocate.
    SetPreparePossilityMoves.reserve(MaxFieldSize * 6);
    // Matches the capacity of the Combos list that prepareMillPlacing copies in here; clear()
    // keeps this room from turn to turn.
    MillPrepare1.reserve(2 * MaxComboRows);
}

// The argument goes unused. The tables are held as spans, so a change of board copies no rows.
void Old2AI::Setup(int) {
    // Boards 2 to 5 get this empty span, so loops over DangerComboPos2 run zero times there
    // instead of reading the table of an earlier board.
    const std::span<const rule::ComboRow> none;
    switch (main->ruleOptions().board) {
    case 0:
        DangerComboPos = rule::Field0DangerComboPos;
        DangerComboPos2 = rule::Field0DangerCombopos2;
        Center = rule::Field0Center;
        break;
    case 2:
        DangerComboPos = rule::Field2DangerComboPos;
        DangerComboPos2 = none;
        Center = rule::Field2Center;
        break;
    case 3:
        DangerComboPos = rule::Field3DangerComboPos;
        DangerComboPos2 = none;
        Center = rule::Field3Center;
        break;
    case 4:
        DangerComboPos = rule::Field4DangerComboPos;
        DangerComboPos2 = none;
        Center = rule::Field4Center;
        break;
    case 5:
        DangerComboPos = rule::Field5DangerCombos;
        DangerComboPos2 = none;
        Center = rule::Field5Center;
        break;
    default:
        // The hexagon: the tables a new opponent starts with, whatever an earlier game chose.
        DangerComboPos = rule::HexagonDangerComboPos;
        DangerComboPos2 = rule::HexagonDangerComboPos2;
        Center = rule::HexagonCenter;
        break;
    }
}

void Old2AI::YourTurn() {
    startTurn();
    runCascade();
}

void Old2AI::startTurn() {
    MillPrepare1.clear();
    MillclosingFields.clear();
    SetPreparePossilityMoves.assign(static_cast<std::size_t>(main->FieldSize) * 6, {-1, -1});
    SetPrepareMillPosibillity = 0;
    StoneNumber = NewPos = -1;
    StoneToMove2 = FieldToMove2 = -1;
    PreventStone = PreventStonePos = -1;
    PrepareStone = PrepareStonePos = -1;
    PreventMilltwoSteppStone = PreventMilltwoSteppPos = -1;
    // Fixed for the whole turn: placing(), nextPiece() and act work from this value, whatever a
    // rule does to PiecesToPlace meanwhile.
    PiecesToPlaceOnTheBeginning = PiecesToPlace;
}

void Old2AI::runCascade() {
    const int P = PiecesToPlaceOnTheBeginning;
    if (WinWithBlock()) return;
    if (FieldToCloseAMill()) return;
    // While placing, this only records and returns false. It has to precede PreventAMill, which
    // prefers a block that also serves one of the recorded points.
    if (placing() && PrepareAMill()) return;
    // Rules that only record leave the count as it was for the rules after them.
    PiecesToPlace = P;
    if (PreventAMill()) return;
    PiecesToPlace = P;
    if (placing() && PrepareMillSet()) return;
    // A jumping player plays its own recorded preparation before blocking a combo; otherwise the
    // block comes first and the preparation waits until after SetStartStone.
    if (jumping()) {
        PiecesToPlace = P;
        if (!placing() && PrepareAMill()) return;
        PiecesToPlace = P;
        if (PrepareMillCombo()) return;
        if (PreventMillCombo()) return;
        if (EndgameSetPreMill()) return;
        if (AgressivMillComboPrepare()) return;
        if (EndgameAggressive()) return;
    } else {
        if (!placing() && PrepareAMill()) return;
        if (PreventMillCombo()) return;
        if (SetStartStone()) return;
        if (AgressivMillComboPrepare()) return;
        if (PrepareMillCombo()) return;
        if (TryToHoldMill()) return;
    }
    DoSomthingElse();
}

// Returns true in all cases, so that a rule can end the cascade by returning the result.
bool Old2AI::act(int piece, int point) {
    const bool placement = placing();
    main->SetStoneTo(piece, point, MyPlayerNumber, false, true);
    // Counted from the saved value, so a turn that began with 9 pieces to place leaves 8, whatever
    // PiecesToPlace holds by now.
    if (placement) PiecesToPlace = PiecesToPlaceOnTheBeginning - 1;
    return true;
}

// --- board reading

int Old2AI::ownerOf(int point) const {
    return main->Field[static_cast<std::size_t>(point)][0];
}

int Old2AI::pieceOn(int point) const {
    return main->Field[static_cast<std::size_t>(point)][1];
}

int Old2AI::pointOf(int piece) const {
    if (piece < 0 || piece >= StonePosSize) return -1;
    return main->stonePos[static_cast<std::size_t>(piece)];
}

// Keeps the order of FieldToMove and drops its -1 entries; the result has room for four points.
Old2AI::Neighbours Old2AI::neighbours(int point) const {
    Neighbours result;
    for (int n : main->FieldToMove[static_cast<std::size_t>(point)])
        if (n != -1) result.points[static_cast<std::size_t>(result.count++)] = n;
    return result;
}

bool Old2AI::areNeighbours(int a, int b) const {
    for (int n : neighbours(a))
        if (n == b) return true;
    return false;
}

// own, others and empty add up to 3. emptyPoint is the only gap when empty is 1; with more gaps it
// is just the last one, so test empty first.
Old2AI::MillCount Old2AI::count(const MillRow& mill) const {
    MillCount c;
    for (int point : mill) {
        const int owner = ownerOf(point);
        if (owner == -1) {
            ++c.empty;
            c.emptyPoint = point;
            continue;
        }
        ++c.seat[static_cast<std::size_t>(owner)];
        if (owner == MyPlayerNumber)
            ++c.own;
        else
            ++c.others;
    }
    return c;
}

int Old2AI::comboCount(const rule::ComboRow& row, int seat) const {
    int n = 0;
    for (int point : row)
        if (ownerOf(point) == seat) ++n;
    return n;
}

// Empty points carry the owner -1, so counting seat -1 counts the gaps.
int Old2AI::comboEmpty(const rule::ComboRow& row) const {
    return comboCount(row, -1);
}

int Old2AI::piecesOnBoard(int seat) const {
    int n = 0;
    for (int point = 0; point < main->FieldSize; ++point)
        if (ownerOf(point) == seat) ++n;
    return n;
}

bool Old2AI::hasEmptyNeighbour(int point) const {
    for (int n : neighbours(point))
        if (isEmpty(n)) return true;
    return false;
}

// Without the test for seat >= 0, seat -1 would match a row of three empty points.
bool Old2AI::isCompleteMillOf(const MillRow& mill, int seat) const {
    return seat >= 0 && ownerOf(mill[0]) == seat && ownerOf(mill[1]) == seat && ownerOf(mill[2]) == seat;
}

// Looks only at the free neighbours; who holds the three points is for the caller to check.
bool Old2AI::isLocked(const MillRow& mill) const {
    for (int point : mill)
        if (hasEmptyNeighbour(point)) return false;
    return true;
}

// --- the game around the board

int Old2AI::piecesOf(int seat) const {
    return main->CurrentPlayerStones[static_cast<std::size_t>(seat)];
}

int Old2AI::ownPieces() const {
    return piecesOf(MyPlayerNumber);
}

int Old2AI::millsOf(int seat) const {
    return main->PlayerMills[static_cast<std::size_t>(seat)];
}

bool Old2AI::twoPlayerGame() const {
    return main->ruleOptions().CountofPlayer != 3;
}

bool Old2AI::jumpOn() const {
    return main->ruleOptions().Jump;
}

// Piece numbers run upward inside the seat's slot: with 9 pieces per player and 7 still to place,
// the next one is the slot's start + 9 - 7 = 2. Meaningful only while placing.
int Old2AI::nextPiece() const {
    return PiecesPerSeatSlot * MyPlayerNumber + main->PlayerStones - PiecesToPlaceOnTheBeginning;
}

RemovalRights Old2AI::removalInformation(int Min) const {
    return main->removalRights(main->whoseTurn(), Min, main->ruleOptions());
}

// In a three-player game seat 1 gets 0, 2, -1 or 2, 0, -1. A two-player game draws no random
// number here.
std::array<int, 3> Old2AI::otherPlayersInOrder() {
    // -1 marks the end; in a three-player game a coin decides which way round the others are looked at.
    std::array<int, 3> order{-1, -1, -1};
    if (twoPlayerGame()) {
        order[0] = theOtherPlayer();
        return order;
    }
    const bool ascending = rnd(2) == 0;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const int seat = ascending ? i : 2 - i;
        if (seat != MyPlayerNumber) order[static_cast<std::size_t>(n++)] = seat;
    }
    return order;
}

// A -1 means that no rule has filled this plan during the turn.
bool Old2AI::actOnRecorded(int piece, int point) {
    if (piece == -1 || point == -1) return false;
    return act(piece, point);
}

// Plays the block left in PreventStone earlier in the turn. Level 0 leaves it unplayed, level 1
// passes it up on one draw in four and level 2 on one in six.
bool Old2AI::PreventMillCombo() {
    if (PreventStonePos == -1 || difficulty() <= 0) return false;
    const int d = difficulty();
    if (d == 2 && rnd(6) == 1) return false;
    if (d == 1 && rnd(4) == 1) return false;
    return actOnRecorded(PreventStone, PreventStonePos);
}

bool Old2AI::PrepareMillCombo() {
    if (PrepareStonePos == -1 || difficulty() <= 0) return false;
    return actOnRecorded(PrepareStone, PrepareStonePos);
}

bool Old2AI::WinWithBlock() {
    if (!twoPlayerGame() || ownPieces() <= 4) return false;
    const int other = theOtherPlayer();
    // As long as he has pieces left to place, filling his last free neighbour would not shut him
    // in.
    if (main->StonesSet[static_cast<std::size_t>(other)] < main->PlayerStones) return false;
    // An empty point touched by two of his pieces counts twice, so it is not his last free point.
    int pairs = 0;
    int target = -1;
    for (int point = 0; point < main->FieldSize; ++point) {
        if (ownerOf(point) != other) continue;
        for (int n : neighbours(point))
            if (isEmpty(n)) {
                ++pairs;
                target = n;
            }
    }
    if (pairs != 1) return false;
    return placing() ? winWithBlockPlacing(target) : winWithBlockMoving(target);
}

bool Old2AI::FieldToCloseAMill() {
    return placing() ? closeMillPlacing() : closeMillMoving();
}

bool Old2AI::PrepareAMill() {
    return placing() ? prepareMillPlacing() : prepareMillMoving();
}

bool Old2AI::PreventAMill() {
    return placing() ? preventMillPlacing() : preventMillMoving();
}

bool Old2AI::DoSomthingElse() {
    return placing() ? doSomethingElsePlacing() : doSomethingElseMoving();
}

} // namespace quarnix
