#include "game/Main.h"
#include "game/OnlineGame.h"

// What the game screen shows while a dropped connection is being resumed. Nothing else changes: the
// seat keeps its pieces and its turn, and the game waits for it as it waits for any remote move.

namespace quarnix {

void OnlineGame::showReconnecting(int member, bool away) {
    const int seats[] = {main_.OnlinePlayer1, main_.OnlinePlayer2, main_.OnlinePlayer3};
    const std::string& text = main_.texts.Reconnecting[main_.lang()];
    for (int seat = 0; seat < 3; ++seat) {
        if (member == 0 || seats[seat] != member) continue;
        const Main::NameBar& bar = Main::nameBar(seat);
        if (main_.shown(bar.cross)) continue; // out of the game already: its reason stays
        if (away)
            main_.setLabel(bar.reason, text);
        else if (main_.labelText(bar.reason) == text)
            main_.setLabel(bar.reason, "");
    }
}

void OnlineGame::onPlayerReconnecting(const online::RoomPlayer& player) {
    showReconnecting(player.member, true);
}

void OnlineGame::onPlayerReconnected(const online::RoomPlayer& player) {
    showReconnecting(player.member, false);
}

void OnlineGame::onReconnecting() {
    main_.setInfoLine(main_.texts.Reconnecting[main_.lang()]);
}

void OnlineGame::onReconnected() {
    // The next turn signal writes the line again; until then it shows nothing stale.
    if (main_.infoLine() == main_.texts.Reconnecting[main_.lang()]) main_.setInfoLine("");
}

} // namespace quarnix
