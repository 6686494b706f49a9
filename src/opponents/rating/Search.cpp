#include "opponents/rating/Search.h"

#include "opponents/rating/HighestFirst.h"
#include "opponents/rating/WorkerPool.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>

// The look-ahead: the best few candidates are searched to a fixed depth, both sides playing their
// best-rated moves, one worker per top-level candidate; the leaves are valued by material and mills.

namespace quarnix::rating {

namespace {

// The ends of a game, per ply of look-ahead still left when they are reached, so that the nearer
// win counts for more: a side left without a move, and a side brought down to two pieces.
constexpr int BlockedValue = 18000;
constexpr int TwoPiecesLeftValue = 20000;
// Taken off a candidate that brings back one of the last four positions without closing a mill.
constexpr int RepetitionPenalty = 270;
// How far below the best value a candidate that goes on with the plan may fall and still be chosen.
constexpr int PlanTolerance = 50;
// Among the equally good candidates, those this far below the best static rating are dropped.
constexpr int StaticRatingSpread = 80;
// Below this distance from the root a removal inside the search looks ahead itself.
constexpr int RemovalLookAheadPlies = 5;

// Level 4 and level 5: depth, then the widths near the root, further out, further still, at the
// end, and how many top-level candidates.
constexpr SearchPreset Level4Preset{9, 3, 1, 1, 1, 4};
constexpr SearchPreset Level5Preset{14, 4, 3, 2, 1, 4};

// The hexagon's six centre points are the most any board has.
constexpr std::size_t MaxCenterPoints = rule::HexagonCenter.size();

// A side with more pieces than this on the board is still in the middle game: a piece more is worth
// less than when pieces are few (or still being placed).
constexpr int ManyPieces = 7;

// The weights of a leaf's value below level 5. "Lines" are mill lines; the differences are the
// AI's count minus the other side's.
namespace below5 {
constexpr int ClosedLine = 145;        // per closed line more
constexpr int OpenLine = 360;          // per line more that one move closes
constexpr int StepMove = 5;            // per move along a line more
constexpr int PieceInMiddleGame = 200; // per piece more, moving with more than ManyPieces
constexpr int Piece = 320;             // per piece more, otherwise
constexpr int LeadOfTwo = 300;         // exactly two pieces ahead
constexpr int LeadOfMoreThanTwo = 800; // more than two pieces ahead
} // namespace below5

// The weights of a leaf's value on level 5, differences as above.
namespace level5 {
constexpr int OpenLine = 360;          // per line more that one move closes
constexpr int ClosedLine = 50;         // per closed line more
constexpr int OwnOpenLine = 35;        // per open line of the AI, on top of the difference
constexpr int StepMove = 3;            // per move along a line more
constexpr int MobilityMargin = 5;      // this many moves more (or fewer) counts as freedom
constexpr int Mobility = 10;           // being that much freer (or, negated, that much more hemmed in)
constexpr int PieceInMiddleGame = 220; // per piece more, moving with more than ManyPieces
constexpr int Piece = 250;             // per piece more, otherwise
constexpr int OwnShuttle = 350;        // the AI has a piece in a closed mill that closes another by moving
constexpr int OtherShuttle = 700;      // the other side has one
constexpr int LeadOfTwo = 220;         // two pieces ahead (and, negated, behind)
constexpr int LeadOfThree = 720;       // three ahead (behind)
constexpr int LeadOfFourOrMore = 920;  // four or more ahead (behind)
} // namespace level5

void sortByPoints(MoveOptionList& options) {
    sortHighestFirst(options, [](const MoveOption& o) { return o.points; });
}

int level5Lead(int ahead) {
    if (ahead >= 4) return level5::LeadOfFourOrMore;
    if (ahead == 3) return level5::LeadOfThree;
    if (ahead == 2) return level5::LeadOfTwo;
    return 0;
}

} // namespace

SearchPreset SearchPreset::forDifficulty(int difficulty) {
    return difficulty >= 2 ? Level5Preset : Level4Preset;
}

Search::Search(const Rater& rater, const Random& generator, std::stop_token stop)
    : Rater(rater), RND(generator), stop_(std::move(stop)) {}

MoveChoice Search::GetNextMove(const FieldGrid& Field, const GameData& moveInfos, int depth,
                               int maxMovesToCheck, WorkerPool* pool) {
    MoveChoice choice;
    const bool firstPlacement = moveInfos.PiecesToPlace == context.PlayerStones;
    if (firstPlacement && moveInfos.MyPlayerNumber == 1)
        if (auto counter = getStartConterPos(Field)) {
            choice.move = counter;
            return choice;
        }

    choice.root = GetFieldData(Field, moveInfos, true);
    choice.analysed = true;
    MoveOptionList& options = choice.root.MyMoveOptions;
    sortByPoints(options);
    if (options.empty()) return choice;
    int tieCount = 1;
    while (tieCount < options.size() && options[tieCount].points == options[0].points) ++tieCount;
    auto anyOfTheBest = [&] { return options[RND.range(0, tieCount)]; };

    if (depth < 1 || options.size() < 2 || firstPlacement) {
        choice.move = anyOfTheBest();
        return choice;
    }
    const int candidates = std::min(options.size(), maxMovesToCheck);
    auto best = GetBestMoveOutgoing(Field, moveInfos, std::span(options.begin(), candidates), depth,
                                    choice.root, pool);
    keepNearTheTop(best, tieCount);
    if (best.empty()) {
        choice.move = anyOfTheBest();
        return choice;
    }
    const int chosen = chooseCandidate(options, best);
    choice.planEntry = UsedAsSecondField[chosen];
    choice.move = options[chosen];
    return choice;
}

std::optional<MoveOption> Search::getStartConterPos(const FieldGrid& Field) {
    bool taken = false;
    FixedList<int, MaxCenterPoints> free;
    for (const CenterRow& row : Center) {
        if (Field[row[0]][0] != -1)
            taken = true;
        else
            free.push_back(row[0]);
    }
    if (!taken || free.empty()) return std::nullopt;
    return MoveOption{-1, free[RND.range(0, free.size())], 0};
}

CandidateList Search::GetBestMoveOutgoing(const FieldGrid& Field, const GameData& moveInfo,
                                          std::span<const MoveOption> moveOptions, int depth,
                                          const FieldData& fieldData, WorkerPool* pool) {
    const int count = std::min(static_cast<int>(moveOptions.size()), MaxSearchedCandidates);
    // The slots exist before any worker starts and never change size while they run.
    SimulateRatings.clear();
    UsedAsSecondField.clear();
    for (int i = 0; i < count; ++i) {
        SimulateRatings.push_back(0);
        UsedAsSecondField.push_back(-1);
    }
    auto searchCandidate = [&](int i) {
        workerVoid(
            {arrayCopy(Field), moveInfo, moveOptions[static_cast<std::size_t>(i)], &fieldData, depth, i});
    };
    if (pool)
        pool->runEach(count, searchCandidate);
    else
        for (int i = 0; i < count; ++i) searchCandidate(i);
    assert(SimulateRatings.size() == count && UsedAsSecondField.size() == count);
    return bestCandidates({SimulateRatings.begin(), SimulateRatings.end()}, moveOptions.first(count),
                          moveInfo);
}

CandidateList Search::bestCandidates(std::span<const int> values, std::span<const MoveOption> moveOptions,
                                     const GameData& moveInfo) const {
    assert(values.size() <= static_cast<std::size_t>(MaxSearchedCandidates) &&
           moveOptions.size() >= values.size());
    CandidateList best;
    if (values.empty()) return best;
    const int top = *std::max_element(values.begin(), values.end());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A candidate that goes on with the plan may fall a little short of the best value.
        const bool continuesPlan = context.hasPlan && moveOptions[i].to == context.planTarget &&
                                   top - values[i] < PlanTolerance && moveInfo.PiecesToPlace == 0;
        if (values[i] == top || continuesPlan) best.push_back(static_cast<int>(i));
    }
    return best;
}

void Search::keepNearTheTop(CandidateList& best, int tieCount) {
    assert(std::is_sorted(best.begin(), best.end()));
    // When the search agrees with a top-rated option, the candidates below the tie are dropped; the
    // index equal to tieCount (the first one below it) stays. Indices are ascending.
    if (best.empty() || best[0] > tieCount) return;
    int keep = 0;
    while (keep < best.size() && best[keep] <= tieCount) ++keep;
    best.resize(keep);
}

int Search::chooseCandidate(const MoveOptionList& options, const CandidateList& best) {
    assert(!best.empty());
    int chosen = -1;
    if (context.hasPlan)
        for (int index : best)
            if (options[index].to == context.planTarget) chosen = index;
    if (chosen != -1) return chosen;
    int top = INT_MIN;
    for (int index : best) top = std::max(top, options[index].points);
    CandidateList close;
    for (int index : best)
        if (options[index].points + StaticRatingSpread >= top) close.push_back(index);
    return close[RND.range(0, close.size())];
}

void Search::workerVoid(FullData order) {
    assert(order.optionNumnber >= 0 && order.optionNumnber < SimulateRatings.size());
    const FieldGrid before = arrayCopy(order.Field);
    int value = simulateMove(order.Field, order.moveInfo, order.move, *order.oldFieldData, order.depth,
                             order.optionNumnber, INT_MIN, INT_MAX);
    if (MoveduplicateLastRounds(before, order.move)) value -= RepetitionPenalty;
    SimulateRatings[static_cast<std::size_t>(order.optionNumnber)] = value;
}

bool Search::MoveduplicateLastRounds(FieldGrid Field, const MoveOption& move) const {
    if (move.isPlacement()) return false;
    const int player = Field[move.from][0];
    const int millsBefore = getClosedMillsCount(Field, player);
    Field[move.to] = Field[move.from];
    Field[move.from] = {-1, -1};
    if (getClosedMillsCount(Field, player) > millsBefore) return false;
    for (const OwnerColumn& owners : context.recentRounds) {
        bool same = true;
        for (int point = 0; point < context.FieldSize && same; ++point)
            same = owners[point] == Field[point][0];
        if (same) return true;
    }
    return false;
}

int Search::setSimMove(const MoveOption& move, FieldGrid& Field, GameData& moveInfo,
                       const FieldData& fieldData, int depth) {
    const int mover = moveInfo.MyPlayerNumber;
    const bool aiMoves = mover == context.aiPlayerNumber;
    // The analysis only offers moves onto empty points, of the mover's own pieces.
    assert(Field[move.to][0] == -1);
    assert(move.isPlacement() || Field[move.from][0] == mover);
    int millsBefore = 0;
    if (move.isPlacement()) {
        millsBefore = getClosedMillsCount(Field, mover);
        Field[move.to] = {mover, context.PlayerStones + PiecesPerSeatSlot * mover - moveInfo.PiecesToPlace};
        if (mover == 1) --moveInfo.PiecesToPlace;
    } else {
        const int stone = Field[move.from][1];
        Field[move.from] = {-1, -1};
        millsBefore = getClosedMillsCount(Field, mover);
        Field[move.to] = {mover, stone};
    }

    // Whether the other side still places is read after the placement lowered the count, as the jump
    // test, the two-pieces test and the removal below read it too: seat 1's placement takes one off
    // what the count says seat 0 has left.
    const bool otherPlaces = moveInfo.OpponentPicesToPlace() != 0;
    if (!otherPlaces && !canOpponentJump(fieldData, moveInfo) &&
        !hasStepMove(Field, fieldData.OpponentStonePositions))
        return (depth + 1) * (aiMoves ? BlockedValue : -BlockedValue);

    const int millsAfter = getClosedMillsCount(Field, mover);
    if (millsAfter <= millsBefore) return 0;
    const int owed = multiStealAllow() ? millsAfter - millsBefore : 1;
    const int removable = std::min(owed, fieldData.OpponentStonesToSteal.size());
    if (!otherPlaces && fieldData.OpponentStonePositions.size() - removable <= 2)
        return (depth + 1) * (aiMoves ? TwoPiecesLeftValue : -TwoPiecesLeftValue);

    // The removal reads only the lines and pieces of the position, not its candidate moves.
    FieldData afterMove = GetFieldData(Field, moveInfo, false);
    getStealPositions(Field, moveInfo, owed, afterMove, preset.simulateDepth - depth < RemovalLookAheadPlies);
    return 0;
}

int Search::searchWidth(int depth) const {
    const int fromRoot = preset.simulateDepth - depth;
    if (fromRoot <= 2) return preset.first3SearchWidth;
    if (fromRoot <= 4) return preset.first5SearchWidth;
    if (fromRoot <= 7) return preset.first7SearchWidth;
    return preset.endSearchWidth;
}

int Search::simulateMove(FieldGrid Field, GameData moveInfo, const MoveOption& move,
                         const FieldData& oldFieldData, int depth, int optionNumber, int alpha, int beta) {
    assert(depth >= 0);
    assert(optionNumber >= -1 && optionNumber < UsedAsSecondField.size());
    // A search whose game screen has gone ends as fast as it can; its result is dropped.
    if (stop_.stop_requested()) return 0;
    int value = setSimMove(move, Field, moveInfo, oldFieldData, depth);
    moveInfo.swapSides();
    if (value != 0) return value;

    FieldData fieldData = GetFieldData(Field, moveInfo, true);
    MoveOptionList& options = fieldData.MyMoveOptions;
    sortByPoints(options);
    const bool aiToMove = moveInfo.MyPlayerNumber == context.aiPlayerNumber;
    if (options.empty()) return (depth + 1) * (aiToMove ? -BlockedValue : BlockedValue);

    if (depth == 0) {
        value = setSimMove(options[0], Field, moveInfo, fieldData, 0);
        return value != 0 ? value : leafEvaluation(Field, moveInfo);
    }

    const int width = std::min(searchWidth(depth), options.size());
    assert(width >= 1);
    int* followUp = optionNumber != -1 && UsedAsSecondField[static_cast<std::size_t>(optionNumber)] == -1
                        ? &UsedAsSecondField[static_cast<std::size_t>(optionNumber)]
                        : nullptr;
    int best = aiToMove ? INT_MIN : INT_MAX;
    for (int i = 0; i < width; ++i) {
        const int v =
            simulateMove(Field, moveInfo, options[i], fieldData, depth - 1, optionNumber, alpha, beta);
        if (aiToMove) {
            if (v > best && followUp) *followUp = options[i].to;
            best = std::max(best, v);
            alpha = std::max(alpha, v);
        } else {
            best = std::min(best, v);
            beta = std::min(beta, v);
        }
        if (beta <= alpha) break;
    }
    return best;
}

int Search::leafEvaluation(const FieldGrid& Field, const GameData& leafInfo) const {
    const int ai = context.aiPlayerNumber;
    const GameData view{leafInfo.PiecesToPlace, ai, ai == 1 ? 0 : 1};
    FieldData fieldData(context.FieldSize);
    fieldData.MyStonePositions = GetPlayerFields(Field, view.MyPlayerNumber);
    fieldData.OpponentStonePositions = GetPlayerFields(Field, view.OpponentPlayerNumber);
    GetOpponentMills(Field, view, fieldData);
    GetMyMills(Field, view, fieldData);

    const int myStones = fieldData.MyStonePositions.size();
    const int oppStones = fieldData.OpponentStonePositions.size();
    const int closedDiff =
        getClosedMillsCount(fieldData.myMills) - getClosedMillsCount(fieldData.OpponentMills);
    const int myOpen = MyMillOpenCount(fieldData, view);
    const int openDiff = myOpen - OpponentMillOpenCount(fieldData, view);
    const int moveDiff = countStepMoves(Field, fieldData.MyStonePositions) -
                         countStepMoves(Field, fieldData.OpponentStonePositions);
    const int d = myStones - oppStones;
    const bool middleGame = view.PiecesToPlace == 0 && myStones > ManyPieces;

    if (context.level < 5) {
        const int material = d * (middleGame ? below5::PieceInMiddleGame : below5::Piece);
        const int lead = d == 2 ? below5::LeadOfTwo : d > 2 ? below5::LeadOfMoreThanTwo : 0;
        return below5::ClosedLine * closedDiff + below5::OpenLine * openDiff + below5::StepMove * moveDiff +
               material + lead;
    }
    int value = level5::OpenLine * openDiff + level5::ClosedLine * closedDiff + level5::OwnOpenLine * myOpen +
                level5::StepMove * moveDiff;
    if (moveDiff >= level5::MobilityMargin) value += level5::Mobility;
    if (moveDiff <= -level5::MobilityMargin) value -= level5::Mobility;
    value += d * (middleGame ? level5::PieceInMiddleGame : level5::Piece);
    if (getQuandaryCount(fieldData, fieldData.myMills, fieldData.MyStonePositions) >= 1)
        value += level5::OwnShuttle;
    if (getQuandaryCount(fieldData, fieldData.OpponentMills, fieldData.OpponentStonePositions) >= 1)
        value -= level5::OtherShuttle;
    return value + level5Lead(d) - level5Lead(-d);
}

} // namespace quarnix::rating
