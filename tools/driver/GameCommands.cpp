#include "Driver.h"

#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "opponents/OpponentFactory.h"
#include "storage/SessionData.h"

namespace quarnix::tools {

namespace {

template <std::size_t N> Json list(const std::array<int, N>& values, std::size_t count = N) {
    Json out = Json::array();
    for (std::size_t k = 0; k < count && k < N; ++k) out.push(values[k]);
    return out;
}

Json gameState(const Driver& driver, Main& main) {
    Json field = Json::array();
    for (int point = 0; point < main.FieldSize; ++point)
        field.push(Json(Json::Array{main.Field[point][0], main.Field[point][1]}));
    Json bars = Json::array();
    const int seats = seatCount(SessionData::CountofPlayer);
    for (int seat = 0; seat < 3; ++seat) {
        const Main::NameBar& bar = Main::nameBar(seat);
        const auto* panel = main.widgets.find(bar.panel);
        bars.push(Json::object()
                      .set("name", main.labelText(bar.name))
                      .set("cross", main.shown(bar.cross))
                      .set("reason", main.labelText(bar.reason))
                      .set("visible", main.shown(bar.panel))
                      .set("highlighted", seat < seats && panel && panel->scale > 1.0f));
    }
    Json shown = Json::object()
                     .set("undo", main.shown(widgets::UndoButton))
                     .set("menu", main.shown(widgets::MenuButton))
                     .set("restart", main.shown(widgets::RestartButton))
                     .set("leave", main.shown(widgets::LeaveButton))
                     .set("draw", main.shown(widgets::DrawQuestion))
                     .set("difficulty", main.shown(widgets::DifficultyQuestion))
                     .set("notice", main.shown(widgets::NoPiecesNotice));
    Json opponents = Json::array();
    for (const auto& opponent : main.AIOpponent) {
        if (!opponent) {
            opponents.push(nullptr);
            continue;
        }
        opponents.push(Json::object()
                           .set("engine", std::string(opponent->engineName()))
                           .set("seat", opponent->MyPlayerNumber_())
                           .set("PiecesToPlace", opponent->PiecesToPlace_()));
    }
    Json analytics = Json::array();
    for (const auto& event : driver.platform.analyticsEvents) analytics.push(event);
    Json sounds = Json::array();
    for (const auto& sound : driver.platform.sounds)
        sounds.push(
            Json::object().set("sound", sound.sound).set("volume", static_cast<double>(sound.volume)));
    Json log = Json::array();
    for (const auto& line : driver.platform.errorLines) log.push(line);

    return Json::object()
        .set("screen", "Game")
        .set("board", SessionData::Field)
        .set("Field", field)
        .set("stonePos", list(main.stonePos))
        .set("StonesSet", list(main.StonesSet))
        .set("CurrentPlayerStones", list(main.CurrentPlayerStones))
        .set("PlayerMills", list(main.PlayerMills))
        .set("Playerturn", main.Playerturn)
        .set("RealPlayerTurn", main.RealPlayerTurn)
        .set("myPlayerNumber", main.boardControl.myPlayerNumber)
        .set("StonesToStealAdditional", main.StonesToStealAdditional)
        .set("RoundWithoutMills", main.RoundWithoutMills)
        .set("CountOfStealedStones", main.CountOfStealedStones)
        .set("gameHasEnd", main.gameHasEnd)
        .set("GameEnd", main.GameEnd)
        .set("CanSteal", main.boardControl.CanSteal)
        .set("PlayerToStealNumber", main.boardControl.removal.PlayerToStealNumber)
        .set("AI1PlayerNumber", main.AI1PlayerNumber)
        .set("AI2PlayerNumber", main.AI2PlayerNumber)
        .set("info", main.infoLine())
        .set("turn", main.labelText(widgets::PlayerTurnText))
        .set("bars", bars)
        .set("shown", shown)
        .set("opponents", opponents)
        .set("analytics", analytics)
        .set("sounds", sounds)
        .set("log", log)
        .set("time", driver.platform.elapsedMs());
}

// The game screen's buttons by the handler they run, as a person would press them.
const std::vector<std::pair<std::string, std::vector<std::string>>>& gameButtons() {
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

void refuseMissingOpponents() {
    const int computers = SessionData::CountofPlayer - SessionData::CountOfRealPlayers;
    if (computers <= 0) return;
    const bool firstAvailable = engineAvailable(engineForLevel(SessionData::Difficulty()));
    const bool secondAvailable = computers < 2 || engineAvailable(OpponentEngine::Rule);
    if (!firstAvailable || !secondAvailable)
        throw CommandError(
            "computer opponents are not available in this build yet; set CountOfRealPlayers to "
            "CountofPlayer for a game between people");
}

} // namespace

bool pressGameButton(Driver& driver, const std::string& handler) {
    Main* main = driver.game();
    if (!main) return false;
    for (const auto& [name, candidates] : gameButtons()) {
        if (name != handler) continue;
        for (const std::string& widget : candidates) {
            auto* button = main->widgets.find<platform::Button>(widget);
            if (button && main->shown(widget) && button->interactable) {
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
        refuseMissingOpponents();
        driver.platform.loadScreen("Game");
        driver.platform.runDue();
        Main* main = driver.game();
        if (!main) throw CommandError("the game screen did not open (the saved game could not be loaded)");
        return gameState(driver, *main);
    });
    driver.add("tap", [&driver](const Command& c) {
        Main& main = driver.requireGame();
        const int point = c.number(1, "P");
        if (!main.isPoint(point))
            throw CommandError("no point " + std::to_string(point) + " on this board (0 to " +
                               std::to_string(main.FieldSize - 1) + ")");
        main.widgets.find<platform::Button>(widgets::pointButton(point))->onClick();
        driver.platform.runDue();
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
        driver.pace(platform::Millis(ms));
        return Json::object().set("time", driver.platform.elapsedMs());
    });
    driver.add("state", [&driver](const Command&) { return gameState(driver, driver.requireGame()); });
    driver.add("show", [&driver](const Command&) {
        return Json::object().set("board", boardText(driver.requireGame()));
    });
}

} // namespace quarnix::tools
