#pragma once

#include "opponents/rating/FieldData.h"
#include "opponents/rating/FullData.h"
#include "opponents/rating/GameData.h"
#include "opponents/rating/MoveChoice.h"
#include "opponents/rating/Rater.h"
#include "rules/FixedList.h"
#include "rules/Random.h"

#include <optional>
#include <span>
#include <stop_token>

namespace quarnix::rating {

class WorkerPool;

// Never more top-level candidates than this are searched, one worker each.
inline constexpr int MaxSearchedCandidates = 4;
using CandidateList = FixedList<int, MaxSearchedCandidates>;

// One move choice (or one removal choice) as a value: it starts from a copy of the opponent's rater,
// with its level's preset and its context of the game taken on the main thread, and from a copy of
// the opponent's generator, and it reads nothing else. The workers searching its top-level candidates
// share it; each writes only its own result slots. Only the choosing thread draws from the generator.
class Search : public Rater {
  public:
    Search(const Rater& rater, const Random& generator, std::stop_token stop = {});

    // The move to play. The top-level candidates are searched on the pool when one is given, else one
    // after another on the calling thread; the choice is the same.
    MoveChoice GetNextMove(const FieldGrid& Field, const GameData& moveInfos, int depth, int maxMovesToCheck,
                           WorkerPool* pool = nullptr);
    std::optional<MoveOption> getStartConterPos(const FieldGrid& Field);
    CandidateList GetBestMoveOutgoing(const FieldGrid& Field, const GameData& moveInfo,
                                      std::span<const MoveOption> moveOptions, int depth,
                                      const FieldData& fieldData, WorkerPool* pool = nullptr);
    // The candidates worth choosing from, given each one's search value (ascending indices).
    CandidateList bestCandidates(std::span<const int> values, std::span<const MoveOption> moveOptions,
                                 const GameData& moveInfo) const;
    static void keepNearTheTop(CandidateList& best, int tieCount);
    // The plan's continuation, else one of those close to the best static rating at random.
    int chooseCandidate(const MoveOptionList& options, const CandidateList& best);
    void workerVoid(FullData order);
    int simulateMove(FieldGrid Field, GameData moveInfo, const MoveOption& move,
                     const FieldData& oldFieldData, int depth, int optionNumber, int alpha, int beta);
    int setSimMove(const MoveOption& move, FieldGrid& Field, GameData& moveInfo, const FieldData& fieldData,
                   int depth);
    bool MoveduplicateLastRounds(FieldGrid Field, const MoveOption& move) const;
    // The value of a position at the end of the look-ahead, for the AI.
    int leafEvaluation(const FieldGrid& Field, const GameData& leafInfo) const;

    // --- removal
    PointList getStealPositions(FieldGrid& Field, const GameData& roundData, int PiecesCount,
                                FieldData& oldFieldData, bool allowSim);
    int NextSteal(const FieldGrid& Field, const GameData& roundData, const FieldData& fieldData, bool sim);

    // The opponent's generator as the choice leaves it; the opponent takes it back.
    Random RND;
    // One slot per top-level candidate, each written by its own worker only, and sized before any
    // worker starts.
    FixedList<int, MaxSearchedCandidates> SimulateRatings;
    FixedList<int, MaxSearchedCandidates> UsedAsSecondField;

  private:
    int searchWidth(int depth) const;

    std::stop_token stop_;
};

} // namespace quarnix::rating
