#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "online/RemoteCalls.h"
#include "platform/Platform.h"
#include "storage/SessionData.h"

#include <algorithm>
#include <exception>

namespace quarnix {

void Main::SignalPlayer(int Player, bool YourTurn) {
    // A failing signal leaves the game as it is and waits; the error log says what went wrong.
    try {
        signalPlayerGuarded(Player, YourTurn);
    } catch (const std::exception& failure) {
        logError(std::string("SignalPlayer: ") + failure.what());
    }
}

void Main::signalPlayerGuarded(int Player, bool YourTurn) {
    if (gameHasEnd) return;
    removalPending_ = false;
    Playerturn = Player;
    setInfoLine("");
    if (gameOverByPieces(CurrentPlayerStones)) {
        EndGame();
        return;
    }
    if (YourTurn && Draw()) {
        PlayerWantsADrwa = 0;
        show(widgets::DrawQuestion, true);
        return;
    }
    if (YourTurn && !SessionData::onlinegame) SaveGame();
    setInfoLine("");
    ShowPlayerTurn(Player);
    if (YourTurn && !CanThisPlayerMove()) {
        blockSeat(Player);
        return;
    }
    if (YourTurn) StonesToStealAdditional = 0;

    const bool nobodyToRob = !YourTurn && owedRemovals().empty();
    handOutTurn(Player, YourTurn);
    if (nobodyToRob) NextPlayer();
}

// The game's own reading of the owed removals comes first: the board input and the opponents then
// work with the count it may have lowered.
RemovalRights Main::owedRemovals() {
    return settleOwedRemovals(*this, Playerturn, ruleOptions());
}

void Main::handOutTurn(int Player, bool YourTurn) {
    const bool offline = !SessionData::onlinegame;
    auto personOnThisDevice = [&] {
        if (YourTurn) {
            if (!offline) setInfoLine(texts.ItsYourTurn[lang()]);
            if (offline && SessionData::Undo) show(widgets::UndoButton, true);
            boardControl.YourTurn();
            return;
        }
        if (SessionData::CountofPlayer == 3 && SessionData::FairPlay)
            setInfoLine(texts.StealAStoneTwoOpponents[lang()]);
        else
            showRemovalPrompt();
        if (offline && SessionData::Undo) show(widgets::UndoButton, true);
        boardControl.Steal();
    };
    auto computer = [&](AIHolder& opponent) {
        if (YourTurn) {
            opponent.YourTurn();
        } else {
            opponent.Steal(StonesToStealAdditional + 1);
            setInfoLine("");
        }
    };

    if (Player == boardControl.myPlayerNumber) {
        personOnThisDevice();
    } else if (!offline) {
        setInfoLine("");
        if (room && room->isMaster()) {
            AIHolder* opponent = Player == AI1PlayerNumber   ? AIOpponent[0].get()
                                 : Player == AI2PlayerNumber ? AIOpponent[1].get()
                                                             : nullptr;
            if (opponent) {
                // A device that has just become the master never played this computer: its own
                // count of pieces to place stood still while the old master placed them. The board
                // knows how many are left.
                opponent->setPiecesToPlace_(std::max(0, PlayerStones - StonesSet[Player]));
                computer(*opponent);
            }
        }
    } else if (Player == AI1PlayerNumber || Player == AI2PlayerNumber) {
        AiTurnsstart = platform::engine().scheduler().now();
        AIHolder* opponent = Player == AI1PlayerNumber ? AIOpponent[0].get() : AIOpponent[1].get();
        if (opponent) computer(*opponent);
    } else {
        // Another person on this device takes over the taps.
        boardControl.myPlayerNumber = Player;
        personOnThisDevice();
    }
}

void Main::blockSeat(int seat) {
    const NameBar& bar = nameBar(seat);
    show(bar.cross, true);
    setLabel(bar.reason, texts.AllPiecesAreBlocked[lang()]);
    WaitAndRemove(seat);
    if (SessionData::CountofPlayer == 2 ||
        (seat == boardControl.myPlayerNumber && !SessionData::onlinegame)) {
        EndGame();
    } else {
        seatGoesOut(seat);
        NextPlayer();
    }
}

void Main::NextPlayer() {
    if (gameHasEnd || Playerturn < 0) return;
    const int seats = seatCount(SessionData::CountofPlayer);
    if (StonesSet[seats - 1] == PlayerStones) ++RoundWithoutMills;
    OldRounds.push_back(Field);
    if (OldRounds.size() > static_cast<std::size_t>(7 * seats)) OldRounds.erase(OldRounds.begin());
    if (!SessionData::onlinegame) {
        if (isComputerSeat(Playerturn))
            AIThinkTime = std::chrono::duration_cast<platform::Millis>(platform::engine().scheduler().now() -
                                                                       AiTurnsstart);
        else
            AIThinkTime = platform::Millis(150);
    }
    RealPlayerTurn = seatAfter(Playerturn);
    Playerturn = -2;
    setInfoLine("");
    PutTaskDelay([this] {
        // A seat that was chosen but went out during the pause (the pieces of a blocked seat are
        // taken off 3 s after it was blocked) would get a turn with nothing to move: the turn goes
        // on to the next seat still in the game.
        // A lost connection (the watchdog) stops all turn passing.
        if (RealPlayerTurn < 0 || RealPlayerTurn > 2) return;
        if (!seatPlays(RealPlayerTurn) && !gameOverByPieces(CurrentPlayerStones))
            RealPlayerTurn = seatAfter(RealPlayerTurn);
        Playerturn = RealPlayerTurn;
        if (SessionData::onlinegame && room && room->isMaster())
            room->sendToOthers(online::calls::SignalPlayer{Playerturn, true});
        SignalPlayer(Playerturn, true);
    });
}

int Main::seatAfter(int seat) const {
    // Seats below three pieces, or blocked out, have no turn. The search ends after one round, back
    // at `seat`, whose signal then ends the game.
    const int seats = seatCount(SessionData::CountofPlayer);
    int next = std::clamp(seat, 0, seats - 1);
    for (int step = 0; step < seats; ++step) {
        next = (next + 1) % seats;
        if (seatPlays(next)) break;
    }
    return next;
}

void Main::WaitVoid(bool SignalPlayer_) {
    PutTaskDelay([this, SignalPlayer_] {
        if (!SignalPlayer_) return;
        SignalPlayer(Playerturn, false);
        if (SessionData::onlinegame && room && room->isMaster())
            room->sendToOthers(online::calls::SignalPlayer{Playerturn, false});
    });
}

void Main::PutTaskDelay(std::function<void()> then) {
    const auto thought = std::clamp<long long>(AIThinkTime.count(), 0, 645);
    after(platform::Millis(650 - thought), std::move(then));
}

void Main::ShowPlayerTurn(int Player) {
    if (Playerturn >= 0 && Playerturn <= 2) {
        const int l = lang();
        const std::string seat = seatName(Playerturn);
        std::string line = texts.PlayerTurnPart1[l] + seat + texts.PlayerTurnPart2[l];
        if (l == 1) {
            // The verb follows the pronoun; only a seat named exactly by one is changed, so that
            // names such as "Dustin" or "Ichiro" are shown as they are.
            const std::string rest = texts.PlayerTurnPart2[l];
            auto withVerb = [&](const std::string& verb) {
                std::string r = rest;
                if (auto at = r.find("ist"); at != std::string::npos) r.replace(at, 3, verb);
                return r;
            };
            if (seat == "Sie")
                line = seat + withVerb("sind");
            else if (seat == "Du")
                line = seat + withVerb("bist");
            else if (seat == "Ich")
                line = "Sie" + withVerb("sind");
        } else if (Playerturn == boardControl.myPlayerNumber && line == "It's You's turn") {
            line = texts.ItsYourTurn[l];
        }
        setLabel(widgets::PlayerTurnText, line);
    }
    const int seats = seatCount(SessionData::CountofPlayer);
    for (int seat = 0; seat < seats; ++seat) widgets.find(nameBar(seat).panel)->scale = 1.0f;
    if (Player >= 0 && Player <= 2) widgets.find(nameBar(Player).panel)->scale = 1.1f;
}

} // namespace quarnix
