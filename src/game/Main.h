#pragma once

#include "game/BoardControl.h"
#include "game/Gamelanguage.h"
#include "opponents/AIHolder.h"
#include "opponents/GameView.h"
#include "platform/Scheduler.h"
#include "platform/Screen.h"
#include "rules/Board.h"
#include "rules/GameRecord.h"
#include "rules/Random.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quarnix {

namespace online {
class RemoteCalls;
struct PlayerRef;
} // namespace online
class OnlineGame;

// The game screen's controller: the board of one game, its turns, removals, end and undo. It lives
// exactly as long as the game screen. The board state itself is the rules-level MillBoard it derives
// from; the computer seats see it, and the few operations they call, through GameView.
class Main : public platform::Screen, public GameView {
  public:
    // The undo record of one placement or move, with the removals that followed it.
    struct Actions {
        struct stealed {
            int stealedStone = -1;
            int stealedfrom = -1;
            int steaedfromPlayer = -1;
        };
        int StoneNumber = -1;
        int from = -1;
        int playernumber = -1;
        std::vector<stealed> stealedstones;
    };

    // Index of each seat's name bar widgets.
    struct NameBar {
        std::string name;   // Label: the seat's name
        std::string image;  // Image: profile picture
        std::string piece;  // Image: the seat's piece picture
        std::string cross;  // Image: shown when the seat is out
        std::string reason; // Label: why the seat is out
        std::string panel;  // Panel holding the others
    };

    Main();
    ~Main() override;

    std::string name() const override { return "Game"; }
    void start() override;
    void fixedUpdate() override;
    bool wantsTicks() const override;
    void backKey() override;

    // --- board set-up
    void SetFieldVariables();
    void ConfigurateField();
    void SetFielddata();
    // Shows the pieces of the seats in play, PlayerStones each, and hides the others.
    void showPiecesInUse();

    // --- placing, moving and jumping
    void SetStoneTo(int StoneNumber, int NewFieldPos, int PlayerNumber, bool undo = false,
                    bool DOAnim = true) override;
    bool CanThisPlayerMove();
    void PlayPlaceSound();

    // --- mills and removal
    bool NewMill(int PlayerNumber = -1);
    RemovalRights PlayerToSteal(int Min) override;
    void StealStone(int StoneNumber, bool NextPlayerB = false, bool DOAnim = true) override;
    void removeStone(int StoneNumber, bool NextPlayerB, bool DOAnim);

    // --- end of game and draws
    void EndGame();
    bool Draw();
    void RemoveAllStrones(int Player);
    void WaitAndRemove(int Player_);
    void DrawYesClick();
    void PlayonClick();
    void YesIncreaseClick();
    void NoIncreaseClick();
    void RestartGame();
    void LeaveGame();
    void WaitAndShowRestartB();
    void WaitAndShowToMenuB();

    // --- turn sequencing
    void SignalPlayer(int Player, bool YourTurn);
    void NextPlayer() override;
    void WaitVoid(bool SignalPlayer_);
    // The pause between turns; `then` runs on the main thread when it is over (unless the screen is gone).
    void PutTaskDelay(std::function<void()> then);
    void ShowPlayerTurn(int Player);

    // --- undo
    void Undoclick();
    void UndoLastAction();

    // --- online play (OnlineGame.cpp): the operations remote calls reach, and a player leaving
    void SetPlayerdata(online::PlayerRef player1, online::PlayerRef player2, online::PlayerRef player3,
                       int Field_, int player);
    void DrawYesMultiplayer(int member);
    void Multiplayerdraw();
    void PlayOnMultiPlayer();
    void OnPlayerLeftRoom();
    // The room members playing seats 0, 1 and 2 (member ids; 0 for none).
    int OnlinePlayer1 = 0;
    int OnlinePlayer2 = 0;
    int OnlinePlayer3 = 0;
    std::unique_ptr<OnlineGame> onlineGame;

    // --- saved game (the settings' data folder, "Gamedata.dat")
    void SaveGame();
    void LoadGame();

    // --- the game's record (GameRecordKeeping.cpp): every move and removal as the rules see them,
    // local and online, people and computers; undo takes moves off it.
    GameRecord record() const;
    std::string recordText() const;
    const std::vector<RecordEntry>& recordEntries() const { return recordEntries_; }
    // The rules-level board after the record's first `entries` entries (0: where the game began).
    MillBoard positionAfterMove(std::size_t entries) const;
    // A record file larger than this is no record of ours.
    static constexpr std::size_t maxRecordFileSize = 4 * 1024 * 1024;

    // The rule options of this game as the shared settings hold them now.
    RuleOptions ruleOptions() const override;
    int whoseTurn() const override { return Playerturn; }
    bool gameOver() const override { return gameHasEnd; }
    // The seat the pieces left in play name as the winner, −1 for none (read once the game ended).
    int winnerSeat() const;
    std::optional<platform::GameFacts> gameFacts() const override;
    const std::vector<FieldGrid>& positionHistory() const override { return OldRounds; }
    int drawJudgedSeat() const override;
    // Timed work that dies with the screen: a callback due after the controller is gone never runs.
    void after(platform::Millis delay, std::function<void()> fn);
    // Asks the engine for another screen ("Menu" or "Game"); this screen's start stops there.
    void openScreen(std::string_view screen);
    bool leavingScreen() const { return leaving_; }
    // Removes the saved-game file (end of a game, accepted draw, failed load).
    void deleteSavedGame();
    // The language index for text lookups (0 English, 1 German).
    int lang() const;

    // --- state (names as the game has always called them)
    std::array<platform::Vec2, MaxFieldSize> FieldPos{};
    std::array<platform::Vec2, PieceNumbers> OriginalStonePos{};
    bool StartContinueGame = false;
    std::vector<Actions> UndoActions;

    bool gameHasEnd = false;
    bool GameEnd = false;
    int PlayerWantsADrwa = 0;
    bool increase = true;

    std::array<std::unique_ptr<AIHolder>, 2> AIOpponent;
    int AI1PlayerNumber = -1;
    int AI2PlayerNumber = -1;
    int Playerturn = 0;
    int RealPlayerTurn = 0;
    std::vector<FieldGrid> OldRounds;
    platform::TimePoint AiTurnsstart{};
    platform::Millis AIThinkTime{0};
    int checkCounter = 30;
    int drawIn = 0;
    // Seconds a piece takes to glide to its point; a removal takes twice as long.
    double AnimSpeed = 0.35;

    Gamelanguage texts;
    // The taps of the person (or people) on this device.
    BoardControl boardControl{*this};
    online::RemoteCalls* room = nullptr; // set for online games only
    Random random;

    // --- widgets of the game screen
    static const NameBar& nameBar(int seat);
    // The label that shows the information line on the current board.
    std::string infoLineWidget() const;
    std::string infoLine() const;
    void setInfoLine(const std::string& text);
    std::string seatName(int seat) const;
    void show(const std::string& widget, bool on);
    bool shown(const std::string& widget) const { return widgets.shown(widget); }
    void setLabel(const std::string& widget, const std::string& text);
    std::string labelText(const std::string& widget) const;

  private:
    struct Lifetime {};
    std::shared_ptr<Lifetime> lifetime_ = std::make_shared<Lifetime>();
    bool leaving_ = false;

    void buildWidgets();
    void startGame();
    void setTexts();
    void createOpponents();
    void seatOfflineNewGame();
    void startOnlineGame();
    void showProfilePicture(int seat, int member);
    void signalPlayerGuarded(int Player, bool YourTurn);
    void handOutTurn(int Player, bool YourTurn);
    RemovalRights owedRemovals();
    void blockSeat(int seat);
    void eliminate(int seat);
    void showRemovalPrompt();
    void undoStep();
    // The parts of SetStoneTo around a move: the undo list and the record, the piece's glide and
    // sound, and then the room and the next turn or a removal.
    void bookMove(const Move& move);
    void presentPlacing(int StoneNumber, int NewFieldPos);
    void passAfterMove(const Move& move, bool newMill, bool firstOfGame);
    void bookRemoval(const Move& removal, int owner);
    void announceMove(int StoneNumber, int NewFieldPos, int PlayerNumber, bool firstOfGame);
    void announceRemoval(int StoneNumber, bool NextPlayerB, int remover);
    // Record keeping: the record starts with the board as it is; a continued game takes up the
    // record file beside its saved game when that fits.
    void beginRecord();
    void resumeRecord();
    RecordHeader recordHeader() const;
    bool recording() const { return !StartContinueGame; }
    void recordMove(const Move& move);
    void recordRemoval(const Move& removal);
    void recordSeatOut(int seat);
    void unrecordLastMove();
    void recordEnd(std::string result, std::string reason);
    void saveRecord();
    void deleteRecord();
    std::vector<RecordEntry> recordEntries_;
    std::optional<StartPosition> recordStart_;
    std::string recordDate_;
    std::string recordResult_ = "*";
    std::string recordReason_;
    // The seat whose pieces the board is clearing because it is out, −1 while none is.
    int clearingSeat_ = -1;
    // A move closed a mill and its removal phase has not begun yet (it begins after the pause).
    bool removalPending_ = false;
    // A computer seat's move on the master device is sent to the room; the others only follow.
    bool sendsComputerMove(int seat) const;
    bool isComputerSeat(int seat) const {
        return seat >= 0 && (seat == AI1PlayerNumber || seat == AI2PlayerNumber);
    }
    bool againstComputer() const;
    int previousSeat(int seat) const;
    // The next seat after `seat` that is still in the game.
    int seatAfter(int seat) const;
    // A seat that has a turn to come: three pieces or more, and not leaving.
    bool seatPlays(int seat) const { return CurrentPlayerStones[seat] >= 3 && !seatLeaving[seat]; }
    // A seat of three that is out while the others play on: from now on, not from the moment its
    // pieces leave the board a pause later, by when another turn may have come on one device and
    // not yet on another.
    void seatGoesOut(int seat);
    void sendAnalytics(std::string_view event);
    void playSound(std::string_view sound, float volume);
    void logError(const std::string& line);
    void announceWinner();
    void updateDifficultyRuns();
};

} // namespace quarnix
