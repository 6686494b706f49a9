#include "opponents/rating/FieldRatingAI.h"

#include <algorithm>
#include <climits>
#include <exception>

// The look-ahead: the best few candidates are searched to a fixed depth, both sides playing their
// best-rated moves, one thread per top-level candidate; the leaves are valued by material and mills.

namespace quarnix {

using rating::MoveChoice;

namespace {

constexpr int BlockedValue = 18000;
constexpr int TwoPiecesLeftValue = 20000;
constexpr int RepetitionPenalty = 270;
constexpr int PlanTolerance = 50;
constexpr int StaticRatingSpread = 80;

void sortByPoints(FieldRatingAI::MoveOptionList& options) {
    rating::sortHighestFirst(options, [](const FieldRatingAI::MoveOption& o) { return o.points; });
}

} // namespace

MoveChoice FieldRatingAI::GetNextMove(const FieldGrid& Field, const GameData& moveInfos, int depth,
                                      int maxMovesToCheck) {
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
    while (tieCount < options.count() && options[tieCount].points == options[0].points) ++tieCount;
    auto anyOfTheBest = [&] { return options[RND.range(0, tieCount)]; };

    if (depth < 1 || options.size() < 2 || firstPlacement) {
        choice.move = anyOfTheBest();
        return choice;
    }
    const int candidates = std::min(options.count(), maxMovesToCheck);
    auto best =
        GetBestMoveOutgoing(Field, moveInfos, std::span(options.begin(), candidates), depth, choice.root);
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

std::optional<FieldRatingAI::MoveOption> FieldRatingAI::getStartConterPos(const FieldGrid& Field) {
    bool taken = false;
    rating::FixedList<int, 6> free;
    for (const rating::CenterRow& row : Center) {
        if (Field[row[0]][0] != -1)
            taken = true;
        else
            free.push_back(row[0]);
    }
    if (!taken || free.empty()) return std::nullopt;
    return MoveOption{-1, free[RND.range(0, free.count())], 0};
}

rating::FixedList<int, 4> FieldRatingAI::GetBestMoveOutgoing(const FieldGrid& Field, const GameData& moveInfo,
                                                             std::span<const MoveOption> moveOptions,
                                                             int depth, const FieldData& fieldData) {
    const std::size_t count = std::min<std::size_t>(moveOptions.size(), 4);
    // The slots exist before any thread starts and never change size while they run.
    SimulateRatings.assign(count, 0);
    UsedAsSecondField.assign(count, -1);
    std::vector<std::thread> workers;
    workers.reserve(count);
    std::vector<std::exception_ptr> failures(count);
    try {
        for (std::size_t i = 0; i < count; ++i) {
            rating::FullData order{arrayCopy(Field), moveInfo, moveOptions[i],
                                   &fieldData,       depth,    static_cast<int>(i)};
            workers.emplace_back([this, order, &failure = failures[i]] {
                try {
                    workerVoid(order);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        }
    } catch (...) {
        cancelled_ = true;
        for (auto& worker : workers) worker.join();
        throw;
    }
    for (auto& worker : workers) worker.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);

    return bestCandidates(SimulateRatings, moveOptions.first(count), moveInfo);
}

rating::FixedList<int, 4> FieldRatingAI::bestCandidates(std::span<const int> values,
                                                        std::span<const MoveOption> moveOptions,
                                                        const GameData& moveInfo) const {
    rating::FixedList<int, 4> best;
    if (values.empty()) return best;
    const int top = *std::max_element(values.begin(), values.end());
    for (std::size_t i = 0; i < values.size() && i < best.capacity(); ++i) {
        // A candidate that goes on with the plan may fall a little short of the best value.
        const bool continuesPlan = context.hasPlan && moveOptions[i].to == context.planTarget &&
                                   top - values[i] < PlanTolerance && moveInfo.PiecesToPlace == 0;
        if (values[i] == top || continuesPlan) best.push_back(static_cast<int>(i));
    }
    return best;
}

void FieldRatingAI::keepNearTheTop(rating::FixedList<int, 4>& best, int tieCount) {
    // When the search agrees with a top-rated option, the candidates below the tie are dropped; the
    // index equal to tieCount (the first one below it) stays. Indices are ascending.
    if (best.empty() || best[0] > tieCount) return;
    std::size_t keep = 0;
    while (keep < best.size() && best[keep] <= tieCount) ++keep;
    best.resize(keep);
}

int FieldRatingAI::chooseCandidate(const MoveOptionList& options, const rating::FixedList<int, 4>& best) {
    int chosen = -1;
    if (context.hasPlan)
        for (int index : best)
            if (options[index].to == context.planTarget) chosen = index;
    if (chosen != -1) return chosen;
    int top = INT_MIN;
    for (int index : best) top = std::max(top, options[index].points);
    rating::FixedList<int, 4> close;
    for (int index : best)
        if (options[index].points + StaticRatingSpread >= top) close.push_back(index);
    return close[RND.range(0, close.count())];
}

void FieldRatingAI::workerVoid(rating::FullData order) {
    const FieldGrid before = arrayCopy(order.Field);
    int value = simulateMove(order.Field, order.moveInfo, order.move, *order.oldFieldData, order.depth,
                             order.optionNumnber, INT_MIN, INT_MAX);
    if (MoveduplicateLastRounds(before, order.move)) value -= RepetitionPenalty;
    SimulateRatings[static_cast<std::size_t>(order.optionNumnber)] = value;
}

bool FieldRatingAI::MoveduplicateLastRounds(FieldGrid Field, const MoveOption& move) const {
    if (move.isPlacement()) return false;
    const int player = Field[move.from][0];
    const int millsBefore = getClosedMillsCount(Field, player);
    Field[move.to] = Field[move.from];
    Field[move.from] = {-1, -1};
    if (getClosedMillsCount(Field, player) > millsBefore) return false;
    for (const rating::OwnerColumn& owners : context.recentRounds) {
        bool same = true;
        for (int point = 0; point < context.FieldSize && same; ++point)
            same = owners[point] == Field[point][0];
        if (same) return true;
    }
    return false;
}

int FieldRatingAI::setSimMove(const MoveOption& move, FieldGrid& Field, GameData& moveInfo,
                              const FieldData& fieldData, int depth) {
    const int mover = moveInfo.MyPlayerNumber;
    const bool aiMoves = mover == context.aiPlayerNumber;
    // Whether the other side still places is decided before this placement lowers the count: seat 1's
    // placement does not change what seat 0 still has to place.
    const bool otherPlaces = moveInfo.OpponentPicesToPlace() != 0;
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

    if (!otherPlaces && !canOpponentJump(fieldData, moveInfo) &&
        !hasStepMove(Field, fieldData.OpponentStonePositions))
        return (depth + 1) * (aiMoves ? BlockedValue : -BlockedValue);

    const int millsAfter = getClosedMillsCount(Field, mover);
    if (millsAfter <= millsBefore) return 0;
    const int owed = multiStealAllow() ? millsAfter - millsBefore : 1;
    const int removable = std::min(owed, fieldData.OpponentStonesToSteal.count());
    if (!otherPlaces && fieldData.OpponentStonePositions.count() - removable <= 2)
        return (depth + 1) * (aiMoves ? TwoPiecesLeftValue : -TwoPiecesLeftValue);

    // The removal reads only the lines and pieces of the position, not its candidate moves.
    FieldData afterMove = GetFieldData(Field, moveInfo, false);
    getStealPositions(Field, moveInfo, owed, afterMove, simulateDepth - depth < 5);
    return 0;
}

int FieldRatingAI::searchWidth(int depth) const {
    const int fromRoot = simulateDepth - depth;
    if (fromRoot <= 2) return first3SearchWidth;
    if (fromRoot <= 4) return first5SearchWidth;
    if (fromRoot <= 7) return first7SearchWidth;
    return endSearchWidth;
}

int FieldRatingAI::simulateMove(FieldGrid Field, GameData moveInfo, const MoveOption& move,
                                const FieldData& oldFieldData, int depth, int optionNumber, int alpha,
                                int beta) {
    // A search whose game screen has gone ends as fast as it can; its result is dropped.
    if (cancelled_.load(std::memory_order_relaxed)) return 0;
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

    const int width = std::min(searchWidth(depth), options.count());
    auto* followUp = optionNumber != -1 && UsedAsSecondField[static_cast<std::size_t>(optionNumber)] == -1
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

bool FieldRatingAI::hasStepMove(const FieldGrid& Field, const PointList& pieces) const {
    for (int from : pieces)
        for (int to : context.neighbours(from))
            if (to != -1 && Field[to][0] == -1) return true;
    return false;
}

int FieldRatingAI::countStepMoves(const FieldGrid& Field, const PointList& pieces) const {
    int moves = 0;
    for (int from : pieces)
        for (int to : context.neighbours(from))
            if (to != -1 && Field[to][0] == -1) ++moves;
    return moves;
}

int FieldRatingAI::leafEvaluation(const FieldGrid& Field, const GameData& leafInfo) const {
    const int ai = context.aiPlayerNumber;
    const GameData view{leafInfo.PiecesToPlace, ai, ai == 1 ? 0 : 1};
    FieldData fieldData(context.FieldSize);
    fieldData.MyStonePositions = GetPlayerFields(Field, view.MyPlayerNumber);
    fieldData.OpponentStonePositions = GetPlayerFields(Field, view.OpponentPlayerNumber);
    GetOpponentMills(Field, view, fieldData);
    GetMyMills(Field, view, fieldData);

    const int myStones = fieldData.MyStonePositions.count();
    const int oppStones = fieldData.OpponentStonePositions.count();
    const int closedDiff =
        getClosedMillsCount(fieldData.myMills) - getClosedMillsCount(fieldData.OpponentMills);
    const int myOpen = MyMillOpenCount(fieldData, view);
    const int openDiff = myOpen - OpponentMillOpenCount(fieldData, view);
    const int moveDiff = countStepMoves(Field, fieldData.MyStonePositions) -
                         countStepMoves(Field, fieldData.OpponentStonePositions);
    const int d = myStones - oppStones;
    const bool moving = view.PiecesToPlace == 0;

    if (context.level < 5) {
        const int material = d * (moving && myStones > 7 ? 200 : 320);
        const int lead = d == 2 ? 300 : d > 2 ? 800 : 0;
        return 145 * closedDiff + 360 * openDiff + 5 * moveDiff + material + lead;
    }
    int value = 360 * openDiff + 50 * closedDiff + 35 * myOpen + 3 * moveDiff;
    if (moveDiff >= 5) value += 10;
    if (moveDiff <= -5) value -= 10;
    value += d * (moving && myStones > 7 ? 220 : 250);
    if (getQuandaryCount(fieldData, fieldData.myMills, fieldData.MyStonePositions) >= 1) value += 350;
    if (getQuandaryCount(fieldData, fieldData.OpponentMills, fieldData.OpponentStonePositions) >= 1)
        value -= 700;
    const int lead = d >= 4 ? 920 : d == 3 ? 720 : d == 2 ? 220 : 0;
    const int behind = d <= -4 ? 920 : d == -3 ? 720 : d == -2 ? 220 : 0;
    return value + lead - behind;
}

void FieldRatingAI::keepChoice(const MoveChoice& choice) {
    if (choice.analysed) {
        lastFieldData = choice.root;
        haveLastFieldData = true;
    }
    if (choice.planEntry) FieldUsedAsSecondStoneinBestSim.push_back(*choice.planEntry);
}

} // namespace quarnix
