/*
 * Decides when a game is drawn or over, names the winner and answers the buttons shown afterwards.
 * EndGame first marks a blocked seat through its piece count; updateDifficultyRuns, winnerSeat and
 * announceWinner then work from those counts alone, so the marking must come before them.
 * gameHasEnd is set by EndGame, while GameEnd is also set when a draw is accepted offline. A seat
 * that goes out of a game of three is cleared by RemoveAllStrones, with clearingSeat_ telling the
 * record what is going on.
 */
#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "online/RemoteCalls.h"
#include "platform/Platform.h"
#include "storage/SessionData.h"

#include <algorithm>

namespace quarnix {

namespace {
constexpr const char* winEvents[] = {"WinAgainEasy", "WinAgainMedium", "WinAgainHard", "WinAgainVeryHard",
                                     "WinAgainChallenging"};
}

// Against the computer the draw is put to the person, so it is judged only when their turn begins.
int Main::drawJudgedSeat() const {
    if (!SessionData::onlinegame && SessionData::CountofPlayer == 2 && againstComputer())
        return boardControl.myPlayerNumber;
    // With −1, Draw judges the position whoever's turn it is.
    return -1;
}

bool Main::Draw() {
    if (const int judged = drawJudgedSeat(); judged >= 0 && Playerturn != judged) return false;
    // With three players the draw comes when the count reaches 22, otherwise at 17.
    if (RoundWithoutMills > (SessionData::CountofPlayer == 3 ? 21 : 16)) return true;
    // Only the owner entry of each point is compared, so two positions count as equal even if
    // different pieces of the same seat have swapped places.
    const auto sameOwners = [this](const FieldGrid& grid) {
        for (int point = 0; point < FieldSize; ++point)
            if (grid[point][0] != Field[point][0]) return false;
        return true;
    };
    // Three stored positions must match the present board; two matches are not enough.
    return std::count_if(OldRounds.begin(), OldRounds.end(), sameOwners) > 2;
}

void Main::EndGame() {
    gameHasEnd = true;
    // CanThisPlayerMove takes no seat, so Playerturn is set to each seat before asking. It is not
    // restored: Playerturn stays at 1 after this.
    Playerturn = 0;
    const bool seat0CanMove = CanThisPlayerMove();
    Playerturn = 1;
    const bool seat1CanMove = CanThisPlayerMove();

    if (!seat0CanMove && !seat1CanMove) {
        SessionData::LastGameWon = 0;
        SessionData::LastgameLost = 0;
        setInfoLine(texts.Draw[lang()]);
        sendAnalytics("Draw");
        for (int seat = 0; seat < 2; ++seat) {
            show(nameBar(seat).cross, true);
            setLabel(nameBar(seat).reason, texts.AllPiecesAreBlocked[lang()]);
        }
        deleteSavedGame();
        GameEnd = true;
        recordEnd(drawResult(seatCount(SessionData::CountofPlayer)), "all pieces blocked");
    } else {
        // A seat that cannot move has lost, however many pieces it still has.
        if (!seat0CanMove) CurrentPlayerStones[0] = 1;
        // The value 1 does two jobs: it is below the three pieces winnerSeat asks for, and
        // announceWinner reads exactly 1 as "blocked" when it writes the reason into the record.
        if (!seat1CanMove) CurrentPlayerStones[1] = 1;
        updateDifficultyRuns();
        deleteSavedGame();
        show(widgets::UndoButton, false);
        GameEnd = true;
        sendAnalytics("EndGame760");
        announceWinner();
    }

    // Online, only the menu button appears, and at once; offline, the menu and restart buttons
    // follow after a pause of 1.5 seconds.
    if (SessionData::onlinegame) {
        show(widgets::MenuButton, true);
    } else {
        WaitAndShowToMenuB();
        WaitAndShowRestartB();
    }
    SessionData::SaveData();
}

// Keeps the runs of wins and losses that lead to the difficulty question. A loss ends the run of
// wins and a win ends the run of losses. It relies on EndGame having already lowered the count of
// a blocked seat.
void Main::updateDifficultyRuns() {
    const int me = boardControl.myPlayerNumber;
    if (me != 0 && me != 1) return;
    const int mine = CurrentPlayerStones[me];
    // An end where seats 0 and 1 both keep three or more pieces is no win either: it ends the run
    // of wins, but the test for two pieces or fewer below keeps it out of the run of losses.
    const bool lost = mine < 3 || (CurrentPlayerStones[0] >= 3 && CurrentPlayerStones[1] >= 3);
    const int level = SessionData::Difficulty();
    const bool offlineAgainstComputer = !SessionData::onlinegame && againstComputer();
    if (lost) {
        // Master stands beside the five levels: the question never leads to it or away from it.
        if (level >= 2 && level <= 5 && mine <= 2) {
            // Three losses raise the counter from 0 to 3, so the question comes with the fourth
            // loss in a row.
            if (SessionData::LastgameLost == 3) {
                setLabel(widgets::DifficultyQuestionText, texts.ReduceDifficultyQestion[lang()]);
                show(widgets::DifficultyQuestion, true);
                increase = false;
                SessionData::LastGameWon = 0;
                SessionData::LastgameLost = 0;
            } else {
                ++SessionData::LastgameLost;
            }
        }
        SessionData::LastGameWon = 0;
        return;
    }
    SessionData::LastgameLost = 0;
    if (!offlineAgainstComputer) return;
    // Levels 1 to 5 map to entries 0 to 4 of winEvents; the range check keeps other levels from
    // reading outside the array.
    if (level >= 1 && level <= 5) sendAnalytics(winEvents[level - 1]);
    if (level >= 5) return;
    // Two wins raise the counter to 2, so the question comes with the third win in a row. Level 5
    // has returned before this.
    if (SessionData::LastGameWon == 2) {
        show(widgets::DifficultyQuestion, true);
        SessionData::LastGameWon = 0;
        SessionData::LastgameLost = 0;
    } else {
        ++SessionData::LastGameWon;
    }
}

// A winner exists only when exactly one seat has three pieces or more: counts of 5, 2 and 0 give
// seat 0, while 5, 4 and 0 give −1.
int Main::winnerSeat() const {
    const int s0 = CurrentPlayerStones[0], s1 = CurrentPlayerStones[1], s2 = CurrentPlayerStones[2];
    if (s0 >= 3 && s1 <= 2 && s2 <= 2) return 0;
    if (s0 < 3 && s1 >= 3 && s2 <= 2) return 1;
    if (s0 < 3 && s1 < 3 && s2 >= 3) return 2;
    return -1;
}

void Main::announceWinner() {
    const int winner = winnerSeat();
    if (winner < 0) return;
    const std::string result = winResult(seatCount(SessionData::CountofPlayer), winner);
    const bool blocked = CurrentPlayerStones[0] == 1 || CurrentPlayerStones[1] == 1;
    recordEnd(result, blocked ? "all pieces blocked" : "fewer than three pieces");
    if (!SessionData::onlinegame && againstComputer() && isComputerSeat(winner)) sendAnalytics("AIWon");
    const int l = lang();
    const std::string name = seatName(winner);
    const bool field2 = SessionData::Field == 2 || SessionData::Field == 3;
    // The displayed name decides the grammar: "You" takes "have won", any other name "has won".
    const bool you = name == texts.You[l];
    const std::string& suffix = you ? (field2 ? texts.YouWonField2[l] : texts.YouWon[l])
                                    : (field2 ? texts.WonField2[l] : texts.Won[l]);
    setInfoLine(name + suffix);
}

void Main::RemoveAllStrones(int Player) {
    if (Player < 0 || Player > 2) return;
    clearingSeat_ = Player;
    bool onBoard = false;
    // The board is searched before any piece goes, so that the seat's leaving is recorded ahead of
    // the removals and only if it still had pieces there.
    for (int stone = PiecesPerSeatSlot * Player; stone < PiecesPerSeatSlot * Player + PlayerStones; ++stone)
        onBoard = onBoard || (isPiece(stone) && stonePos[stone] != -1);
    if (onBoard) recordSeatOut(Player);
    for (int stone = PiecesPerSeatSlot * Player; stone < PiecesPerSeatSlot * Player + PlayerStones; ++stone)
        // Every device clears an eliminated seat itself; nothing of it goes to the room.
        if (isPiece(stone) && stonePos[stone] != -1) removeStone(stone, false, true);
    // Left set, this would make recordRemoval drop every later removal of the game.
    clearingSeat_ = -1;
    seatLeaving[static_cast<std::size_t>(Player)] = false; // the pieces have left: out by count
}

void Main::seatGoesOut(int seat) {
    seatLeaving[static_cast<std::size_t>(seat)] = true;
    recordSeatOut(seat);
}

// The three seconds leave time for the game to end in a draw; if the information line says so by
// then, the pieces stay on the board.
void Main::WaitAndRemove(int Player_) {
    after(platform::Millis(3000), [this, Player_] {
        if (infoLine() != texts.Draw[lang()]) RemoveAllStrones(Player_);
    });
}

void Main::WaitAndShowRestartB() {
    after(platform::Millis(1500), [this] { show(widgets::RestartButton, true); });
}

void Main::WaitAndShowToMenuB() {
    after(platform::Millis(1500), [this] { show(widgets::MenuButton, true); });
}

void Main::DrawYesClick() {
    if (SessionData::onlinegame) {
        setInfoLine(texts.waiting_for_the_other_player[lang()]);
        show(widgets::DrawQuestion, false);
        // Nothing ends here online: this device only reports its consent to the master and waits.
        if (room) room->sendToMaster(online::calls::DrawYesMultiplayer{});
        return;
    }
    deleteSavedGame();
    if (againstComputer()) {
        SessionData::LastGameWon = 0;
        SessionData::LastgameLost = 0;
        sendAnalytics("Draw");
    }
    GameEnd = true;
    recordEnd(drawResult(seatCount(SessionData::CountofPlayer)), "draw agreed");
    show(widgets::DrawQuestion, false);
    setInfoLine(texts.Draw[lang()]);
    show(widgets::MenuButton, true);
    show(widgets::RestartButton, true);
}

void Main::PlayonClick() {
    show(widgets::DrawQuestion, false);
    // Restarting at 4 brings the next draw for want of mills after 13 more counts with two players
    // (17) or 18 with three (22). Clearing OldRounds makes repetition start from nothing as well.
    RoundWithoutMills = 4;
    OldRounds.clear();
    if (SessionData::onlinegame && room) room->sendToOthers(online::calls::PlayOnMultiPlayer{});
    GameEnd = false;
    SignalPlayer(Playerturn, true);
}

void Main::YesIncreaseClick() {
    show(widgets::DifficultyQuestion, false);
    // The same button serves both questions; updateDifficultyRuns sets increase to false when it
    // asks about reducing.
    if (increase) {
        sendAnalytics("Inrease");
        SessionData::setDifficulty(SessionData::Difficulty() + 1);
    } else {
        sendAnalytics("Reduce");
        SessionData::setDifficulty(SessionData::Difficulty() - 1);
    }
    SessionData::SaveData();
}

void Main::NoIncreaseClick() {
    show(widgets::DifficultyQuestion, false);
    SessionData::SaveData();
}

void Main::RestartGame() {
    SessionData::ReturnGame = false;
    openScreen("Game");
}

void Main::LeaveGame() {
    if (SessionData::onlinegame) {
        if (room) room->disconnect();
    } else if (SessionData::CountofPlayer == 2 && againstComputer() && !GameEnd &&
               boardControl.myPlayerNumber >= 0) {
        const int mine = CurrentPlayerStones[boardControl.myPlayerNumber];
        const int computer = AI1PlayerNumber >= 0 ? CurrentPlayerStones[AI1PlayerNumber] : 0;
        // Counts as a lost game with three pieces left, or when the computer leads by three: 5
        // against 8 is reported, 5 against 7 is not.
        if (mine == 3 || computer >= mine + 3) sendAnalytics("LeaveLostGame");
    }
    openScreen("Menu");
}

} // namespace quarnix
