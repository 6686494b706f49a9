#pragma once

#include <string_view>
#include <vector>

namespace quarnix {

class GameView;

// A computer seat. The controller tells it when to move (YourTurn) and when to remove pieces
// (Steal); it answers only by calling the controller's SetStoneTo, StealStone and NextPlayer.
class AIHolder {
  public:
    virtual ~AIHolder() = default;
    AIHolder(const AIHolder&) = delete;
    AIHolder& operator=(const AIHolder&) = delete;

    virtual GameView* getMain() const = 0;
    virtual void setMain(GameView* main) = 0;
    virtual int MyPlayerNumber_() const = 0;
    virtual void setMyPlayerNumber_(int seat) = 0;
    virtual int PiecesToPlace_() const = 0;
    virtual void setPiecesToPlace_(int pieces) = 0;
    virtual bool Search_() const = 0;
    virtual void setSearch_(bool search) = 0;
    virtual void YourTurn() = 0;
    virtual void Setup(int searchDepth) = 0;
    virtual void Steal(int MaxPerPlayer) = 0;

    // The rating engine's plan memory (per searched move, the target of its best follow-up), which
    // undo shortens and the saved game keeps. Engines without one have nothing to give or take.
    virtual const std::vector<int>* planMemory() const { return nullptr; }
    virtual void restorePlanMemory(std::vector<int> /*plan*/) {}
    virtual void forgetLastPlanStep() {}

    // "Old2AI" or "FieldRatingAI", for tools that report which engine plays.
    virtual std::string_view engineName() const = 0;

    // The level this opponent plays: the shared setting's, unless a tool (the match runner) gave it
    // a level of its own. Every rule that depends on the level reads it here.
    int Difficulty() const;
    void setOwnLevel(int level) { ownLevel_ = level; }

  protected:
    AIHolder() = default;

  private:
    int ownLevel_ = 0; // 0: follow the shared setting
};

} // namespace quarnix
