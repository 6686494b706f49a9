#pragma once

#include "common/BoardText.h"
#include "common/HeadlessSession.h"
#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "platform/headless/HeadlessPlatform.h"
#include "rules/Random.h"
#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quarnix::testing {

// A game screen on the headless platform with a fresh data folder. Settings start from the
// application's defaults with two people on board 0.
class GameFixture : public HeadlessSession {
  public:
    void SetUp() override {
        HeadlessSession::SetUp();
        SessionData::CountofPlayer = 2;
        SessionData::CountOfRealPlayers = 2;
        SessionData::StartPlayer = 0;
        SessionData::PlayerNames = {std::string("Anna"), std::string("Ben"), std::string("Cleo")};
    }

    Main& start() {
        platform.loadScreen("Game");
        platform.runDue();
        return game();
    }
    Main& game() {
        auto* main = dynamic_cast<Main*>(platform.currentScreen());
        if (!main) throw std::runtime_error("the game screen is not open");
        return *main;
    }
    void tap(int point) {
        game().widgets.find<platform::Button>(widgets::pointButton(point))->onClick();
        platform.runDue();
    }
    void wait(int ms) { platform.advance(platform::Millis(ms)); }
    // Long enough for any pause between turns.
    void pass() { wait(700); }
    void press(const std::string& widget) {
        ASSERT_TRUE(game().shown(widget)) << widget << " is not shown";
        game().widgets.find<platform::Button>(widget)->onClick();
        platform.runDue();
    }
    // Places, one tap each, alternating as the game hands out the turns.
    void placeAll(std::initializer_list<int> points) {
        for (int p : points) {
            tap(p);
            pass();
        }
    }
    // Puts the position of a board drawn as text on the running game ('.', 'X', 'O', '#' per point)
    // and hands `toMove` a fresh turn. `toPlace` is what each seat still has in its supply.
    void arrange(const std::string& text, int toMove, std::array<int, 3> toPlace = {0, 0, 0});
};

inline void GameFixture::arrange(const std::string& text, int toMove, std::array<int, 3> toPlace) {
    Main& m = game();
    m.clearField();
    m.clearStonePositions();
    // Pieces are numbered down from the seat's last placement.
    std::array<int, 3> last{};
    for (int seat = 0; seat < 3; ++seat)
        last[seat] = PiecesPerSeatSlot * seat + m.PlayerStones - toPlace[seat] - 1;
    const BoardText drawn = readBoardText(text, last, -1);
    const std::array<int, 3> onBoard = drawn.onBoard;
    for (int point = 0; point < m.FieldSize; ++point)
        if (const int stone = drawn.grid[point][1]; stone >= 0) {
            m.Field[point] = drawn.grid[point];
            m.stonePos[stone] = point;
            m.sprites[stone].placeAt(m.FieldPos[point]);
        }
    const int seats = SessionData::CountofPlayer == 3 ? 3 : 2;
    for (int seat = 0; seat < seats; ++seat) {
        m.StonesSet[seat] = m.PlayerStones - toPlace[seat];
        m.CurrentPlayerStones[seat] = onBoard[seat] + toPlace[seat];
        m.PlayerMills[seat] = m.closedMills(seat);
        game().boardControl.stonesToPlacePlayer[seat] = toPlace[seat];
    }
    m.OldRounds.clear();
    m.UndoActions.clear();
    m.RoundWithoutMills = 0;
    m.Playerturn = toMove;
    m.SignalPlayer(toMove, true);
    platform.runDue();
}

} // namespace quarnix::testing
