#pragma once

#include "opponents/AIHolder.h"
#include "opponents/rating/FieldData.h"
#include "opponents/rating/GameData.h"
#include "opponents/rating/MoveChoice.h"
#include "opponents/rating/Rater.h"
#include "opponents/rating/Search.h"
#include "opponents/rating/StealHelper.h"
#include "opponents/rating/WorkerPool.h"
#include "rules/Random.h"

#include <memory>
#include <string_view>
#include <vector>

namespace quarnix {

// The rating-and-search opponent (levels 4 and 5, two seats only). It rates every point and move of
// a position, looks ahead along the best-rated moves of both sides on its own worker threads, and
// applies its choice on the main thread.
class FieldRatingAI : public AIHolder, public rating::Rater {
  public:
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
    Random RND;
    // The root analysis of the last move choice; the removal after that move starts from it.
    FieldData lastFieldData;
    bool haveLastFieldData = false;

    // Takes the board, the options, the level and the plan from the game (main thread only).
    void captureContext();
    // What a search starts from: my rating context as it stands, the level's preset, my generator.
    rating::Search searchSnapshot() const;

    // The move choice done here and now, on my worker threads; the generator comes back to me.
    rating::MoveChoice GetNextMove(const FieldGrid& Field, const GameData& moveInfos, int depth,
                                   int maxMovesToCheck);
    // The removal choice, on the calling thread.
    PointList getStealPositions(FieldGrid& Field, const GameData& roundData, int PiecesCount,
                                FieldData& oldFieldData, bool allowSim);
    // Keeps what a played choice leaves behind: the root analysis and the plan memory.
    void keepChoice(const rating::MoveChoice& choice);

  private:
    struct Job;

    rating::WorkerPool& pool();
    // Waits for the move choice in flight, if any, and takes my generator back from it.
    void finishTask();
    void playChoice(Job& job);

    std::shared_ptr<Job> job_;
    // Posted results check it on the main thread: once the opponent is gone they are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    unsigned generation_ = 0;
    // Made at the first search and kept until I go; destroyed first, after the last job has ended.
    std::unique_ptr<rating::WorkerPool> pool_;
};

} // namespace quarnix
