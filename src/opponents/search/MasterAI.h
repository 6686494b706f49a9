#pragma once

#include "opponents/AIHolder.h"
#include "opponents/rating/WorkerPool.h"
#include "opponents/search/Engine.h"
#include "opponents/search/TurnChoice.h"

#include <memory>
#include <string_view>

namespace quarnix {

class GameView;

// How Master plays: its table size and how long it may think. Process-wide, like the settings it
// sits beside; the tools change it from their command lines.
struct MasterSettings {
    int tableMegabytes = search::TranspositionTable::DefaultMegabytes;
    int moveMilliseconds = 350;
    long long moveNodes = 0; // a node budget instead of (or beside) the time, for repeatable play
    // What one move of Master may spend in a game of `seats` seats.
    search::SearchLimits moveLimits(int seats) const;
    static MasterSettings& current();
};

// The level above the five: the searching engine. It searches on a worker thread of its own and
// plays its move on the main thread; the removals that move earned were searched with it and are
// played when the game asks for them.
class MasterAI : public AIHolder {
  public:
    MasterAI();
    ~MasterAI() override;

    GameView* getMain() const override { return main_; }
    void setMain(GameView* controller) override { main_ = controller; }
    int MyPlayerNumber_() const override { return seat_; }
    void setMyPlayerNumber_(int seat) override { seat_ = seat; }
    int PiecesToPlace_() const override { return piecesToPlace_; }
    void setPiecesToPlace_(int pieces) override { piecesToPlace_ = pieces; }
    bool Search_() const override { return true; }
    void setSearch_(bool) override {}
    void YourTurn() override;
    void Setup(int searchDepth) override;
    void Steal(int MaxPerPlayer) override;
    std::string_view engineName() const override { return "MasterAI"; }

  private:
    struct Job;

    // Among the moves as good as the search's best, the one that sets the opponent most traps
    // (PracticalChoice.h): Master plays against a fallible opponent, its hints and analysis do not.
    static void choosePractically(search::Engine& engine, Job& job);
    void finishTask();
    void play(Job& job);

    GameView* main_ = nullptr;
    int seat_ = 1;
    int piecesToPlace_ = 0;
    std::unique_ptr<search::Engine> engine_;
    std::shared_ptr<Job> job_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    unsigned generation_ = 0;
    // The removals the last move's search planned, played when the game asks for them.
    search::RemovalList plannedRemovals_;
    std::unique_ptr<rating::WorkerPool> pool_;
};

} // namespace quarnix
