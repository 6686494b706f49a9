#pragma once

#include "opponents/GameView.h"
#include "storage/SessionData.h"

#include <vector>

namespace quarnix::testing {

// The game as a computer seat sees it, without a game screen: the board, whose turn it is, the
// options of the shared settings, and the operations the opponent calls, applied at the rules level
// and counted. The next seat is never signalled here; the tests look at the board after each call.
class FakeGameView final : public GameView {
  public:
    // The board of the shared settings' board number, empty.
    void configure() {
        const RuleOptions options = ruleOptions();
        useGeometry(geometryOf(options.board),
                    piecesPerSeat(options.board, options.CountofPlayer, SessionData::TenPiecesMill,
                                  SessionData::MorabarabaMillPieces));
        clearStealedStones();
        clearField();
    }

    int whoseTurn() const override { return Playerturn; }
    bool gameOver() const override { return ended; }
    RuleOptions ruleOptions() const override { return SessionData::ruleOptions(); }
    const std::vector<FieldGrid>& positionHistory() const override { return history; }

    RemovalRights PlayerToSteal(int Min) override {
        return removalInformation(Playerturn, Min, ruleOptions());
    }

    void SetStoneTo(int StoneNumber, int NewFieldPos, int PlayerNumber, bool, bool) override {
        ++moves;
        if (!isPiece(StoneNumber) || (NewFieldPos != -1 && !isPoint(NewFieldPos))) return;
        const int before = stonePos[StoneNumber];
        if (before != -1)
            Field[before] = {-1, -1};
        else if (!isStealed(StoneNumber) && Playerturn >= 0 && Playerturn <= 2)
            ++StonesSet[Playerturn];
        stonePos[StoneNumber] = NewFieldPos;
        if (NewFieldPos != -1) Field[NewFieldPos] = {PlayerNumber, StoneNumber};
        countNewMill(PlayerNumber, ruleOptions());
    }

    void StealStone(int StoneNumber, bool NextPlayerB, bool) override {
        if (isPiece(StoneNumber) && isPoint(stonePos[StoneNumber])) {
            const int point = stonePos[StoneNumber];
            if (const int owner = Field[point][0]; owner >= 0 && owner <= 2) --CurrentPlayerStones[owner];
            Field[point] = {-1, -1};
            stonePos[StoneNumber] = -1;
            if (CountOfStealedStones < 2 * FieldSize) StealedStones[CountOfStealedStones++] = StoneNumber;
            if (StonesToStealAdditional > 0) --StonesToStealAdditional;
        }
        if (NextPlayerB) NextPlayer();
    }

    void NextPlayer() override {
        ++turnsPassed;
        history.push_back(Field);
        Playerturn = -2; // passing, as the game marks it until the next seat is signalled
    }

    int Playerturn = 0;
    bool ended = false;
    std::vector<FieldGrid> history;
    int moves = 0;
    int turnsPassed = 0;
};

} // namespace quarnix::testing
