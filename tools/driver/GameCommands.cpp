/*
 * Lets a script read and play the open game. Reading gathers the board, counters, labels,
 * opponents and platform logs into one JSON object; acting runs the click handler of the button a
 * person would press, so a scripted action takes the same path as a real one. After a click or a
 * screen load the platform's due work is run before the answer is made, so the next command finds
 * its effects in place.
 */
#include "Driver.h"

#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "storage/SessionData.h"

namespace quarnix::tools {

namespace {

// A count above N is cut to N, so the array is never read past its end.
template <std::size_t N> Json list(const std::array<int, N>& values, std::size_t count = N) {
    Json out = Json::array();
    for (std::size_t k = 0; k < count && k < N; ++k) out.push_back(values[k]);
    return out;
}

// The seats the current removal phase may still rob, one entry per removal.
Json seatsToRob(const RemovalPhase& phase) {
    // A phase that is over gives an empty list, and its seats are not read.
    Json out = Json::array();
    if (!phase.over())
        for (int seat : phase.left.seats) out.push_back(seat);
    return out;
}

// Takes its figures partly from the rules' own counters and partly from what the widgets show, so
// a test can compare the two. It reads the platform's analytics, sounds and error lines without
// clearing them, so a later answer may hold the same entries again.
Json gameState(const Driver& driver, Main& main) {
    // One pair per point, in point order; the first number is the owner, negative for an empty
    // point.
    Json field = Json::array();
    for (int point = 0; point < main.FieldSize; ++point)
        field.push_back(Json::array({main.Field[point][0], main.Field[point][1]}));
    Json bars = Json::array();
    const int seats = seatCount(SessionData::CountofPlayer);
    // There are three bars whatever the number of players, so index and seat stay the same. A seat
    // beyond the players in the game is never reported as highlighted.
    for (int seat = 0; seat < 3; ++seat) {
        const Main::NameBar& bar = Main::nameBar(seat);
        const auto* panel = main.widgets.find(bar.panel);
        // A panel drawn larger than its normal size counts as highlighted.
        bars.push_back({{"name", main.labelText(bar.name)},
                        {"cross", main.shown(bar.cross)},
                        {"reason", main.labelText(bar.reason)},
                        {"visible", main.shown(bar.panel)},
                        {"highlighted", seat < seats && panel && panel->scale > 1.0f}});
    }
    Json shown = {{"undo", main.shown(widgets::UndoButton)},
                  {"menu", main.shown(widgets::MenuButton)},
                  {"restart", main.shown(widgets::RestartButton)},
                  {"leave", main.shown(widgets::LeaveButton)},
                  {"draw", main.shown(widgets::DrawQuestion)},
                  {"difficulty", main.shown(widgets::DifficultyQuestion)},
                  {"notice", main.shown(widgets::NoPiecesNotice)}};
    Json opponents = Json::array();
    for (const auto& opponent : main.AIOpponent) {
        if (!opponent) {
            // An empty slot stays in the list as null, so each opponent keeps its index.
            opponents.push_back(nullptr);
            continue;
        }
        opponents.push_back({{"engine", std::string(opponent->engineName())},
                             {"seat", opponent->MyPlayerNumber_()},
                             {"PiecesToPlace", opponent->PiecesToPlace_()}});
    }
    Json sounds = Json::array();
    // A float volume of 0.3 widens to about 0.300000012 as a double; figure() brings it back to
    // 0.3.
    for (const auto& sound : driver.platform.sounds)
        sounds.push_back({{"sound", sound.sound}, {"volume", figure(sound.volume)}});

    return {{"screen", "Game"},
            {"board", SessionData::Field},
            {"Field", field},
            {"stonePos", list(main.stonePos)},
            {"StonesSet", list(main.StonesSet)},
            {"CurrentPlayerStones", list(main.CurrentPlayerStones)},
            {"PlayerMills", list(main.PlayerMills)},
            {"Playerturn", main.Playerturn},
            {"RealPlayerTurn", main.RealPlayerTurn},
            {"myPlayerNumber", main.boardControl.myPlayerNumber},
            {"StonesToStealAdditional", main.StonesToStealAdditional},
            {"RoundWithoutMills", main.RoundWithoutMills},
            {"CountOfStealedStones", main.CountOfStealedStones},
            {"gameHasEnd", main.gameHasEnd},
            {"GameEnd", main.GameEnd},
            {"CanSteal", main.boardControl.CanSteal},
            {"seatsToRob", seatsToRob(main.boardControl.removal)},
            {"AI1PlayerNumber", main.AI1PlayerNumber},
            {"AI2PlayerNumber", main.AI2PlayerNumber},
            {"info", main.infoLine()},
            {"turn", main.labelText(widgets::PlayerTurnText)},
            {"bars", bars},
            {"shown", shown},
            {"opponents", opponents},
            {"analytics", driver.platform.analyticsEvents},
            {"sounds", sounds},
            {"log", driver.platform.errorLines},
            {"time", driver.platform.elapsedMs()}};
}

// The game screen's buttons by the handler they run, as a person would press them.
const std::vector<std::pair<std::string, std::vector<std::string>>>& gameButtons() {
    // Candidates are tried from left to right, so LeaveGame takes the leave button when it can be
    // pressed and the menu button otherwise. The table is static because callers get a reference
    // to it.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> buttons = {
        {"Undoclick", {widgets::UndoButton}},
        {"DrawYesClick", {widgets::DrawYesButton}},
        {"PlayonClick", {widgets::PlayOnButton}},
        {"YesIncreaseClick", {widgets::DifficultyYesButton}},
        {"NoIncreaseClick", {widgets::DifficultyNoButton}},
        {"RestartGame", {widgets::RestartButton}},
        {"LeaveGame", {widgets::LeaveButton, widgets::MenuButton}},
    };
    return buttons;
}

} // namespace

// Once the name matches, the call ends in a click or an error. False therefore means that nothing
// was pressed, and the caller may look for the handler elsewhere.
bool pressGameButton(Driver& driver, const std::string& handler) {
    Main* main = driver.game();
    if (!main) return false;
    for (const auto& [name, candidates] : gameButtons()) {
        if (name != handler) continue;
        for (const std::string& widget : candidates) {
            auto* button = main->widgets.find<platform::Button>(widget);
            if (button && main->shown(widget) && button->interactable) {
                // The click may lead to another screen, so neither the button nor the game is used
                // after it.
                button->onClick();
                driver.platform.runDue();
                return true;
            }
        }
        throw CommandError(handler + " is not shown now");
    }
    return false;
}

void registerGameCommands(Driver& driver) {
    driver.add("start", [&driver](const Command&) {
        driver.platform.loadScreen("Game");
        driver.platform.runDue();
        // The screen is looked up again after the load, since what is open now decides whether the
        // start worked.
        Main* main = driver.game();
        if (!main) {
            // The load's own log line says why.
            const auto& log = driver.platform.errorLines;
            throw CommandError("the game screen did not open (the saved game could not be loaded" +
                               (log.empty() ? std::string() : ": " + log.back()) + ")");
        }
        return gameState(driver, *main);
    });
    driver.add("tap", [&driver](const Command& c) {
        Main& main = driver.requireGame();
        const int point = c.number(1, "P");
        // The point must be checked first: the button lookup below is dereferenced without a test
        // of its own.
        if (!main.isPoint(point))
            throw CommandError("no point " + std::to_string(point) + " on this board (0 to " +
                               std::to_string(main.FieldSize - 1) + ")");
        main.widgets.find<platform::Button>(widgets::pointButton(point))->onClick();
        driver.platform.runDue();
        // A tap answers with "ok" alone; a script that wants the result asks for the state.
        return Json::object();
    });
    driver.add("press", [&driver](const Command& c) {
        const std::string& handler = c.word(1, "NAME");
        if (!pressGameButton(driver, handler))
            throw CommandError("no button runs " + handler + " on this screen");
        return Json::object();
    });
    driver.add("wait", [&driver](const Command& c) {
        const int ms = c.number(1, "MS");
        if (ms < 0) throw CommandError("MS must not be negative");
        // No condition is given, so the full span passes and the returned false means nothing
        // here. On the virtual clock this takes no real waiting.
        driver.pace(platform::Millis(ms));
        return Json{{"time", driver.platform.elapsedMs()}};
    });
    driver.add("state", [&driver](const Command&) { return gameState(driver, driver.requireGame()); });
    driver.add("show", [&driver](const Command&) {
        return Json{{"board", boardText(driver.requireGame())}};
    });
}

} // namespace quarnix::tools
