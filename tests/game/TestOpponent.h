#pragma once

#include "game/Main.h"
#include "opponents/AIHolder.h"
#include "opponents/OpponentFactory.h"
#include "rules/RemovalPhase.h"

#include <memory>
#include <vector>

namespace quarnix::testing {

// A computer seat for testing the controller's side of the contract: it records every call and,
// when told to play, makes the first legal move (after `thinkMs` of virtual time) and removes the
// first piece it may, passing the turn as the rule opponent does.
class TestOpponent final : public AIHolder {
  public:
    explicit TestOpponent(OpponentEngine engine_) : engine(engine_) {}

    GameView* getMain() const override { return main; }
    // Only ever seated by the game screen, whose timers it borrows for its think time.
    void setMain(GameView* m) override { main = dynamic_cast<Main*>(m); }
    int MyPlayerNumber_() const override { return seat; }
    void setMyPlayerNumber_(int s) override { seat = s; }
    int PiecesToPlace_() const override { return piecesToPlace; }
    void setPiecesToPlace_(int p) override { piecesToPlace = p; }
    bool Search_() const override { return false; }
    void setSearch_(bool) override {}
    std::string_view engineName() const override {
        return engine == OpponentEngine::Rating ? "FieldRatingAI" : "Old2AI";
    }
    void Setup(int searchDepth) override { setups.push_back(searchDepth); }

    void YourTurn() override {
        ++turns;
        if (!plays) return;
        if (thinkMs > 0)
            main->after(platform::Millis(thinkMs), [this] { move(); });
        else
            move();
    }

    void Steal(int MaxPerPlayer) override {
        steals.push_back(MaxPerPlayer);
        if (!plays) return;
        const RemovalRights rights = main->removalRights(seat, 1, main->ruleOptions());
        for (int p = 0; p < main->FieldSize; ++p) {
            const int owner = main->Field[p][0];
            if (owner < 0 || owner == seat || !rights.names(owner) || rights.isProtected(p)) continue;
            main->StealStone(main->Field[p][1], false, true);
            break;
        }
        main->NextPlayer();
    }

    void move() {
        if (piecesToPlace > 0) {
            for (int p = 0; p < main->FieldSize; ++p)
                if (main->Field[p][0] == -1) {
                    const int stone = 13 * seat + main->PlayerStones - piecesToPlace;
                    --piecesToPlace;
                    main->SetStoneTo(stone, p, seat, false, true);
                    return;
                }
        }
        for (int from = 0; from < main->FieldSize; ++from) {
            if (main->Field[from][0] != seat) continue;
            for (int to = 0; to < main->FieldSize; ++to)
                if (main->Field[to][0] == -1 && main->areNeighbours(from, to)) {
                    main->SetStoneTo(main->Field[from][1], to, seat, false, true);
                    return;
                }
        }
    }

    OpponentEngine engine;
    Main* main = nullptr;
    int seat = -1;
    int piecesToPlace = 0;
    bool plays = true;
    int thinkMs = 0;
    int turns = 0;
    std::vector<int> steals;
    std::vector<int> setups;
};

// Installs TestOpponents as both engines for the lifetime of the object; `made` lists them in the
// order the game created them (first computer opponent first).
struct TestOpponents {
    TestOpponents() {
        setOpponentFactory([this](OpponentEngine engine) {
            auto opponent = std::make_unique<TestOpponent>(engine);
            opponent->plays = play;
            made.push_back(opponent.get());
            return opponent;
        });
    }
    ~TestOpponents() { setOpponentFactory({}); }
    TestOpponent& first() { return *made.at(made.size() - 2); }
    TestOpponent& second() { return *made.at(made.size() - 1); }
    std::vector<TestOpponent*> made;
    bool play = true; // whether the opponents made from now on make moves
};

} // namespace quarnix::testing
