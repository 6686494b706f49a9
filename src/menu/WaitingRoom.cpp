// The waiting room: who is in the room, who wants to start, the countdowns, and the start.
#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "menu/WaitingRoomWidgets.h"
#include "online/Online.h"
#include "platform/GameServices.h"
#include "platform/Platform.h"
#include "storage/SessionData.h"

#include <chrono>

namespace quarnix {

using namespace menuwidgets;

void MenuS::fixedUpdate() {
    online::RoomClient* client = online::roomClient();
    if (!client) return;
    // Pumped before the panel is checked, so that room traffic is handled even while the waiting
    // room is hidden.
    client->pump();
    if (!WaitRoom->active || !client->inRoom()) return;
    // The counter runs from 0 to 14, so the room is redrawn on every fifteenth tick spent in it.
    const bool due = counter == 14;
    ++counter;
    if (!due) return;
    counter = 0;
    waitRoomUpdate();
}

// Flips the local player's "WS" property between "1" and "0"; a missing one counts as not wanting,
// so the first click sets "1". The mark changes once waitRoomUpdate reads it from the player list.
void MenuS::WantStartClick() {
    online::RoomClient* client = online::roomClient();
    if (!client || !client->inRoom()) return;
    const online::RoomPlayer* me = client->localPlayer();
    const bool wants = me && me->text("WS") == "1";
    client->setLocalProperties({{"WS", std::string(wants ? "0" : "1")}});
}

// Redraws the entries while counting who wants to start, then sets, shortens or clears the
// countdown, and last shows it or starts the game. It runs repeatedly, so each step must leave a
// countdown that already fits alone.
void MenuS::waitRoomUpdate() {
    online::RoomClient* client = online::roomClient();
    if (!client || !client->inRoom()) return;
    const auto& players = client->players();
    const int count = static_cast<int>(players.size());

    int wanting = 0;
    for (int entry = 1; entry <= 3; ++entry) {
        auto* picture = widgets.find<platform::Image>(waitRoomImage(entry));
        if (entry <= count) {
            const online::RoomPlayer& player = players[static_cast<std::size_t>(entry - 1)];
            show(waitingDots(entry), false);
            const bool local = player.member == client->localMember() || player.userId == client->userId();
            setText(waitRoomName(entry), local ? "<b>" + player.nickname + "</b>" : player.nickname);
            const bool wants = player.text("WS") == "1";
            show(wantStartMark(entry), wants);
            if (wants) ++wanting;
            if (entry == 1) {
                picture->picture = std::string(DefaultPlayerImage);
            } else {
                // The services draw every player's picture from the identity alone, so the answer is
                // there at once.
                picture->picture = std::string(WhitePicture);
                const std::string id = player.text("ID");
                picture->picture = id.empty() ? std::string(DefaultPlayerImage)
                                              : platform::gameServices().profilePicture(id);
            }
        } else if (entry >= 2) {
            show(wantStartMark(entry), false);
            show(waitingDots(entry), true);
            setText(waitRoomName(entry), "");
            picture->picture = std::string(TransparentPicture);
        }
    }
    // One player alone can't start a game, however willing.
    const bool allWant = wanting >= 2 && wanting == count;

    const platform::TimePoint now = platform::engine().scheduler().now();
    // Whole seconds, with the fraction cut off: 2.9 seconds left reads as 2, and the last second
    // already reads as 0, which starts the game.
    auto remaining = [&] {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(StartTime - now).count());
    };
    auto startCountdown = [&](int seconds) {
        CountdownStarted = true;
        StartTime = now + std::chrono::seconds(seconds);
    };
    auto allWantStep = [&] {
        // Only shortens: a countdown of 3 never reads 4 or more, so later updates don't push the
        // start back.
        if (!CountdownStarted || remaining() >= 4) {
            startCountdown(3);
            if (client->roomOpen()) client->setRoomOpen(false);
        }
    };
    if (count == client->maxPlayers()) {
        // A full room cuts a long wait to 15 seconds but keeps one already under 20, so 12 seconds
        // left stay 12.
        if (!CountdownStarted || remaining() >= 20) {
            startCountdown(15);
            // With 3 remembered, a player leaving makes the count differ, and the branch for a
            // room that isn't full begins a new wait of 50 seconds.
            PLayercoundtownStart = 3;
        }
        if (allWant) allWantStep();
    } else if (allWant) {
        allWantStep();
    } else {
        // Undoes the closing in allWantStep once not everybody wants to start any more.
        if (!client->roomOpen()) client->setRoomOpen(true);
        if (!CountdownStarted || count != PLayercoundtownStart) {
            startCountdown(50);
            PLayercoundtownStart = count;
        }
        // Cleared on every update with a lone player, so the 50 seconds begin afresh when a second
        // one arrives.
        if (count < 2) CountdownStarted = false;
    }

    if (!CountdownStarted) {
        setText(CountdownText, "");
        return;
    }
    const int left = remaining();
    setText(CountdownText, text(languageData.StartIn) + std::to_string(left) + text(languageData.Seconds));
    if (left <= 0) {
        StartOnlineGame();
        return;
    }
    // Nobody may join in the last three seconds, when the player count is about to be fixed.
    if (left <= 3 && client->roomOpen()) client->setRoomOpen(false);
}

void MenuS::StartOnlineGame() {
    online::RoomClient* client = online::roomClient();
    if (!client || !client->inRoom()) return;
    CountdownStarted = false;
    const int inRoom = static_cast<int>(client->players().size());
    // Only the hexagon has a third seat for a computer to fill.
    const bool fill = widgets.find<platform::Toggle>(FillWithAI)->isOn && SessionData::Field == 1;
    // Two people on the hexagon with the fill switch on give 3 seats here and 2 real players
    // below.
    SessionData::CountofPlayer = fill ? 3 : inRoom;
    SessionData::ReturnGame = false;
    SessionData::CountOfRealPlayers = inRoom;
    SessionData::onlinegame = true;
    // Fixed rules replace this device's own settings, so that all devices in the room play alike.
    SessionData::FairPlay = true;
    SessionData::CrackMills = false;
    SessionData::MultiSteal = false;
    SessionData::Jump = true;
    // The game screen takes the messages that come while it loads.
    client->holdMessages();
    platform::engine().screens().loadScreen("Game");
}

} // namespace quarnix
