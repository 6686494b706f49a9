#pragma once

#include "opponents/AIHolder.h"
#include "opponents/rating/ComboTables.h"
#include "opponents/rating/FieldData.h"
#include "opponents/rating/FullData.h"
#include "opponents/rating/GameData.h"
#include "opponents/rating/MoveChoice.h"
#include "opponents/rating/RatingContext.h"
#include "opponents/rating/StealHelper.h"
#include "rules/Random.h"

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace quarnix {

// The rating-and-search opponent (levels 4 and 5, two seats only). It rates every point and move of
// a position, looks ahead along the best-rated moves of both sides on one thread per top-level
// candidate, and applies its choice on the main thread.
class FieldRatingAI : public AIHolder {
  public:
    using FieldData = rating::FieldData;
    using GameData = rating::GameData;
    using MoveOption = rating::MoveOption;
    using MoveOptionList = rating::MoveOptionList;
    using PointList = rating::PointList;
    using MillMap = rating::MillMap;

    FieldRatingAI();
    ~FieldRatingAI() override;

    GameView* getMain() const override { return main; }
    void setMain(GameView* controller) override { main = controller; }
    int MyPlayerNumber_() const override { return gameData.MyPlayerNumber; }
    void setMyPlayerNumber_(int seat) override;
    int PiecesToPlace_() const override { return gameData.PiecesToPlace; }
    void setPiecesToPlace_(int pieces) override { gameData.PiecesToPlace = pieces; }
    // Searching is always on for this engine; the flag is kept for the contract only.
    bool Search_() const override { return false; }
    void setSearch_(bool) override {}
    void YourTurn() override;
    void Setup(int searchDepth) override;
    void Steal(int PiecesCount) override;
    std::string_view engineName() const override { return "FieldRatingAI"; }
    const std::vector<int>* planMemory() const override { return &FieldUsedAsSecondStoneinBestSim; }
    void restorePlanMemory(std::vector<int> plan) override {
        FieldUsedAsSecondStoneinBestSim = std::move(plan);
    }
    void forgetLastPlanStep() override {
        if (!FieldUsedAsSecondStoneinBestSim.empty()) FieldUsedAsSecondStoneinBestSim.pop_back();
    }

    // The plan memory: per searched move, the target of my best follow-up found in that search.
    std::vector<int> FieldUsedAsSecondStoneinBestSim;

    GameView* main = nullptr;
    GameData gameData;
    rating::StealHelper stealHelper;
    std::span<const rating::CenterRow> Center = rule::HexagonCenter;
    std::span<const rating::ComboRow> DangerComboPos = rating::Field1DangerComboPos;
    // DangerComboPos row by row as point sets.
    std::span<const rating::ComboMasks> dangerComboMasks = rating::Field1ComboMasks;
    Random RND;
    // The root analysis of the last move choice; the removal after that move starts from it.
    FieldData lastFieldData;
    bool haveLastFieldData = false;

    int simulateDepth = 0;
    int first3SearchWidth = 0;
    int first5SearchWidth = 0;
    int first7SearchWidth = 0;
    int endSearchWidth = 0;
    int topLevelSearchWidth = 0;
    // One slot per top-level candidate, each written by its own search thread only.
    std::vector<int> SimulateRatings;
    std::vector<int> UsedAsSecondField;

    rating::RatingContext context;
    // Takes the board, the options, the level and the plan from the game (main thread only).
    void captureContext();

    // --- analysis
    FieldData GetFieldData(const FieldGrid& Field, const GameData& moveInfo, bool withMoveOptions) const;
    PointList GetPlayerFields(const FieldGrid& Field, int Player) const;
    PointList GetMovePositions(const FieldGrid& Field, const PointList& playerFields) const;
    MoveOptionList GetMoveOptions(const FieldGrid& Field, const PointList& playerFields,
                                  const FieldData& fieldData) const;
    void GetMyMills(const FieldGrid& Field, const GameData& moveInfos, FieldData& fieldData) const;
    void GetOpponentMills(const FieldGrid& Field, const GameData& moveInfos, FieldData& fieldData) const;
    static int getClosedMillsCount(const MillMap& mills);
    int getClosedMillsCount(const FieldGrid& Field, int PlayerNumber) const;
    int OpponentMillOpenCount(const FieldData& fieldData, const GameData& moveInfo) const;
    int MyMillOpenCount(const FieldData& fieldData, const GameData& moveInfo) const;
    static int getQuandaryCount(const FieldData& fieldData, const MillMap& mills,
                                const PointList& PlayerFields);
    bool canIJump(const FieldData& fieldData, const GameData& moveInfo) const;
    bool canOpponentJump(const FieldData& fieldData, const GameData& moveInfo) const;
    bool multiStealAllow() const { return context.multiStealAllow(); }
    static FieldGrid arrayCopy(const FieldGrid& input) { return input; }

    // --- point rating
    void SetCenterPoints(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;
    int StonesInCenter(const FieldGrid& Field, int PlayerNumber) const;
    void SetFieldPosRating(const FieldGrid& Field, int FieldPos, const GameData& moveInfo,
                           FieldData& fieldData) const;
    void SetDangerPosPoints(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;
    static void getSetPositionsOptions(FieldData& fieldData);

    // --- move rating
    void RateMyMoves(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;
    MoveOptionList GetJumpMoves(const FieldGrid& Field, const GameData& moveInfo,
                                const FieldData& fieldData) const;
    bool AllowedToCloseAMill(const FieldGrid& Field, const GameData& moveInfo,
                             const FieldData& fieldData) const;

    // --- search
    rating::MoveChoice GetNextMove(const FieldGrid& Field, const GameData& moveInfos, int depth,
                                   int maxMovesToCheck);
    std::optional<MoveOption> getStartConterPos(const FieldGrid& Field);
    rating::FixedList<int, 4> GetBestMoveOutgoing(const FieldGrid& Field, const GameData& moveInfo,
                                                  std::span<const MoveOption> moveOptions, int depth,
                                                  const FieldData& fieldData);
    // The candidates worth choosing from, given each one's search value (ascending indices).
    rating::FixedList<int, 4> bestCandidates(std::span<const int> values,
                                             std::span<const MoveOption> moveOptions,
                                             const GameData& moveInfo) const;
    static void keepNearTheTop(rating::FixedList<int, 4>& best, int tieCount);
    // The plan's continuation, else one of those close to the best static rating at random.
    int chooseCandidate(const MoveOptionList& options, const rating::FixedList<int, 4>& best);
    void workerVoid(rating::FullData order);
    int simulateMove(FieldGrid Field, GameData moveInfo, const MoveOption& move,
                     const FieldData& oldFieldData, int depth, int optionNumber, int alpha, int beta);
    int setSimMove(const MoveOption& move, FieldGrid& Field, GameData& moveInfo, const FieldData& fieldData,
                   int depth);
    bool MoveduplicateLastRounds(FieldGrid Field, const MoveOption& move) const;
    // The value of a position at the end of the look-ahead, for the AI.
    int leafEvaluation(const FieldGrid& Field, const GameData& leafInfo) const;
    // Keeps what a played choice leaves behind: the root analysis and the plan memory.
    void keepChoice(const rating::MoveChoice& choice);

    // --- removal
    PointList getStealPositions(FieldGrid& Field, const GameData& roundData, int PiecesCount,
                                FieldData& oldFieldData, bool allowSim);
    int NextSteal(const FieldGrid& Field, const GameData& roundData, const FieldData& fieldData, bool sim);

  private:
    struct Job;

    // Award rules applied while the mill lines are classified.
    void rateEmptyLine(const MillRow& row, FieldData& fieldData) const;
    void rateLineWithOnePiece(const FieldGrid& Field, const GameData& moveInfo, const rating::Mill& line,
                              FieldData& fieldData) const;
    void rateLineWithTwoPieces(const FieldGrid& Field, const GameData& moveInfo, const rating::Mill& line,
                               FieldData& fieldData) const;
    void rateClosedLine(const GameData& moveInfo, const rating::Mill& line, FieldData& fieldData) const;
    void rateClosedOpponentLine(const FieldGrid& Field, const GameData& moveInfo, const rating::Mill& line,
                                FieldData& fieldData) const;
    void rateBlockingPiece(int blocker, const GameData& moveInfo, FieldData& fieldData) const;
    void rateOpponentPair(const FieldGrid& Field, const GameData& moveInfo, const rating::Mill& line,
                          FieldData& fieldData) const;
    void rateOpenOpponentLine(const GameData& moveInfo, const rating::Mill& line, FieldData& fieldData) const;
    void rateOnlyWayOutOfMills(FieldData& fieldData) const;
    // The neighbourhood award of every empty point, sharing one count of my pieces around each point.
    void rateNeighbourhoods(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;

    int searchWidth(int depth) const;
    bool hasStepMove(const FieldGrid& Field, const PointList& pieces) const;
    int countStepMoves(const FieldGrid& Field, const PointList& pieces) const;
    void finishTask();
    void playChoice(Job& job);

    std::thread task_;
    std::atomic<bool> cancelled_{false};
    // Posted results check it on the main thread: once the opponent is gone they are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    unsigned generation_ = 0;
};

} // namespace quarnix
