/*
 * Sets up the game screen and brings a game to its first turn. The constructor creates the
 * widgets; start() then fills in their texts, creates the computer opponents and takes one of
 * three routes: a saved game, a new offline game or an online one. The offline routes end by
 * signalling the seat to move, while the online route hands over to startOnlineGame. After that
 * the fixed ticks drive the room and watch the connection. The remaining helpers for timers,
 * screens, sounds and labels serve the controller's other methods too.
 */
#include "game/BoardControl.h"
#include "game/BoardLayout.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "game/OnlineGame.h"
#include "online/RemoteCalls.h"
#include "opponents/OpponentFactory.h"
#include "platform/Platform.h"
#include "storage/SavedGame.h"
#include "storage/SessionData.h"

#include <exception>
#include <filesystem>

namespace quarnix {

namespace {
const std::array<Main::NameBar, 3> bars = [] {
    std::array<Main::NameBar, 3> all;
    for (int seat = 0; seat < 3; ++seat) {
        const std::string n = std::to_string(seat);
        // The strings fill NameBar by position, so their order must follow the order of its
        // fields. Seat 2 gets "PlayerName2", "PlayerImage2" and so on.
        all[seat] = {"PlayerName" + n,  "PlayerImage" + n,  "PlayerPiece" + n,
                     "PlayerCross" + n, "PlayerReason" + n, "PlayerBar" + n};
    }
    return all;
}();
} // namespace

const Main::NameBar& Main::nameBar(int seat) {
    // A seat outside 0 to 2 throws std::out_of_range; a negative one does too, since the cast
    // turns it into a huge index.
    return bars.at(static_cast<std::size_t>(seat));
}

Main::Main() {
    buildWidgets();
}

Main::~Main() {
    // OnlineGame holds a reference to this object, and its destructor unhooks it as the client's
    // listener, so it goes while Main is still whole.
    onlineGame.reset();
    // The opponents go first: a search still running must not outlive the board it reads.
    AIOpponent[0].reset();
    AIOpponent[1].reset();
}

void Main::buildWidgets() {
    using namespace widgets;
    for (int board = 0; board < BoardCount; ++board)
        widgets.add<platform::Image>(boardArtwork(board)).active = false;
    // Buttons are made for the largest board, because the board of an online game may be known
    // only when the start data arrive. Each handler captures its own point by value.
    for (int point = 0; point < MaxFieldSize; ++point) {
        auto& button = widgets.add<platform::Button>(pointButton(point));
        button.active = false;
        button.onClick = [this, point] { boardControl.FieldClick(point); };
    }
    widgets.add<platform::Label>(InfoText);
    widgets.add<platform::Label>(InfoTextField2).active = false;
    widgets.add<platform::Label>(PlayerTurnText);
    for (int seat = 0; seat < 3; ++seat) {
        const NameBar& bar = nameBar(seat);
        widgets.add<platform::Panel>(bar.panel);
        widgets.add<platform::Label>(bar.name, bar.panel);
        widgets.add<platform::Image>(bar.image, bar.panel);
        widgets.add<platform::Image>(bar.piece, bar.panel);
        widgets.add<platform::Image>(bar.cross, bar.panel).active = false;
        widgets.add<platform::Label>(bar.reason, bar.panel);
    }
    auto button = [this](const std::string& name, std::function<void()> onClick, bool active,
                         const std::string& parent = {}) {
        auto& b = widgets.add<platform::Button>(name, parent);
        b.onClick = std::move(onClick);
        b.active = active;
    };
    button(
        UndoButton, [this] { Undoclick(); }, false);
    button(
        MenuButton, [this] { LeaveGame(); }, false);
    button(
        RestartButton, [this] { RestartGame(); }, false);
    button(
        LeaveButton, [this] { LeaveGame(); }, true);
    // PlayOnMultiPlayer closes this question by switching the panel alone, which is why the
    // buttons inside are created active.
    widgets.add<platform::Panel>(DrawQuestion).active = false;
    widgets.add<platform::Label>(DrawQuestionText, DrawQuestion);
    button(
        DrawYesButton, [this] { DrawYesClick(); }, true, DrawQuestion);
    button(
        PlayOnButton, [this] { PlayonClick(); }, true, DrawQuestion);
    widgets.add<platform::Panel>(DifficultyQuestion).active = false;
    widgets.add<platform::Label>(DifficultyQuestionText, DifficultyQuestion);
    button(
        DifficultyYesButton, [this] { YesIncreaseClick(); }, true, DifficultyQuestion);
    button(
        DifficultyNoButton, [this] { NoIncreaseClick(); }, true, DifficultyQuestion);
    widgets.add<platform::Label>(NoPiecesNotice).active = false;
    for (int stone = 0; stone < PieceNumbers; ++stone)
        sprites[stone].placeAt(BoardLayout::supplyPosition(stone));
}

int Main::lang() const {
    // Any number other than 1 falls back to 0, so the result can index the two-language texts
    // directly: 5 gives 0.
    return SessionData::LanguageNumber == 1 ? 1 : 0;
}

void Main::setTexts() {
    using namespace widgets;
    const int l = lang();
    // The button lookups are dereferenced unchecked, so these names must match the ones
    // buildWidgets added.
    widgets.find<platform::Button>(LeaveButton)->text = texts.LeaveGame[l];
    widgets.find<platform::Button>(MenuButton)->text = texts.ToMenu[l];
    widgets.find<platform::Button>(RestartButton)->text = texts.Restart[l];
    setLabel(NoPiecesNotice, texts.NoPiecesToSteal[l]);
    setLabel(DrawQuestionText, texts.DrawQuestion[l]);
    widgets.find<platform::Button>(DrawYesButton)->text = texts.Yes[l];
    widgets.find<platform::Button>(PlayOnButton)->text = texts.PlayOn[l];
    setLabel(DifficultyQuestionText, texts.IncreaseDifficultyQestion[l]);
    widgets.find<platform::Button>(DifficultyYesButton)->text = texts.Yes[l];
    widgets.find<platform::Button>(DifficultyNoButton)->text = texts.NoThanks[l];
}

void Main::createOpponents() {
    // The chosen difficulty affects only the first opponent; the second uses the rule engine at
    // every level.
    AIOpponent[0] = createOpponent(engineForLevel(SessionData::Difficulty()));
    AIOpponent[1] = createOpponent(OpponentEngine::Rule);
    for (auto& opponent : AIOpponent)
        if (opponent) opponent->setMain(this);
}

void Main::start() {
    // Settings can hold anything a damaged file or a tool put there (a board number out of range):
    // such a game cannot start, and the player is taken back to the menu.
    try {
        // Only what is thrown during this call is caught; callbacks scheduled by the start run
        // later, outside this try.
        startGame();
    } catch (const std::exception& failure) {
        logError(std::string("Game start: ") + failure.what());
        openScreen("Menu");
    }
}

void Main::startGame() {
    setTexts();
    boardControl.myPlayerNumber = 0;
    createOpponents();
    // Online wins over a pending saved game when both flags are set.
    const bool continued = SessionData::ReturnGame && !SessionData::onlinegame;
    // An online game gets its field data later: the master in startOnlineGame, the other devices
    // in SetPlayerdata.
    if (!SessionData::onlinegame) {
        if (continued)
            LoadGame();
        else
            SetFielddata();
    }
    if (leaving_) return; // a saved game that could not be loaded sends the player back to the menu
    for (int seat = 0; seat < 3; ++seat)
        widgets.find<platform::Image>(nameBar(seat).piece)->picture = "Piece" + std::to_string(seat);
    if (continued) {
        if (SessionData::CountofPlayer == 2) show(nameBar(2).panel, false);
        resumeRecord();
        // The turn stays as it stands after LoadGame; only a new game resets it to 0.
        SignalPlayer(Playerturn, true);
        return;
    }
    if (SessionData::CountofPlayer == 2) show(nameBar(2).panel, false);
    if (SessionData::onlinegame) { // the room drives an online start
        startOnlineGame();
        return;
    }
    seatOfflineNewGame();
    // Seat 0 opens every new offline game, so who begins was settled by the seating above.
    Playerturn = 0;
    beginRecord();
    SignalPlayer(0, true);
}

void Main::seatOfflineNewGame() {
    const int n = SessionData::CountofPlayer;
    const int r = SessionData::CountOfRealPlayers;
    // b is the seat of the first entry, not the entry that begins. With two seats and b = 1, entry
    // 1 lands on seat 0 and moves first.
    const int b = SessionData::StartPlayer == -1 ? random.range(0, n) : SessionData::StartPlayer;
    for (int entry = 0; entry < n && entry < 3; ++entry) {
        // People come first in the entries, then the computers from entry r on. With n = 3, r = 2,
        // b = 1 the entries take seats 1, 2 and 0, so the computer, entry 2, sits on seat 0.
        const int seat = (entry + b) % n;
        const auto& stored = SessionData::PlayerNames[static_cast<std::size_t>(entry)];
        setLabel(nameBar(seat).name, stored.value_or(""));
        if (entry == r && AIOpponent[0]) {
            AI1PlayerNumber = seat;
            AIOpponent[0]->setMyPlayerNumber_(seat);
        } else if (entry == r + 1 && AIOpponent[1]) {
            AI2PlayerNumber = seat;
            AIOpponent[1]->setMyPlayerNumber_(seat);
        }
    }
    boardControl.myPlayerNumber = b;
}

void Main::fixedUpdate() {
    if (onlineGame) onlineGame->tick();
    if (!SessionData::onlinegame || !room) return;
    // The connection watchdog: first look on the 30th tick, then every 60th.
    const bool look = checkCounter == 59;
    // After a look the counter restarts at 0 and needs 60 ticks to be seen at 59 again. A first
    // look on tick 30 needs a starting value of 30.
    ++checkCounter;
    if (!look) return;
    checkCounter = 0;
    if (!room->connectedAndInRoom()) {
        // Both are set because CanThisPlayerMove replaces a Playerturn of -2 with RealPlayerTurn,
        // which would otherwise bring a seat's turn back.
        Playerturn = -2;
        RealPlayerTurn = -2;
        setInfoLine(texts.Disconnectetd[lang()]);
    }
}

// Only an online game has work on the ticks: the room's calls and the connection watchdog.
bool Main::wantsTicks() const {
    return onlineGame != nullptr || SessionData::onlinegame;
}

void Main::backKey() {
    LeaveGame();
}

void Main::after(platform::Millis delay, std::function<void()> fn) {
    // Callbacks usually capture a bare this, so each one runs only if lifetime_ still exists when
    // the delay ends; otherwise it is dropped silently.
    platform::engine().scheduler().after(delay,
                                         [alive = std::weak_ptr<Lifetime>(lifetime_), fn = std::move(fn)] {
                                             if (alive.lock()) fn();
                                         });
}

void Main::openScreen(std::string_view screen) {
    // Set before the load so that code still running can stop: startGame checks it right after
    // LoadGame.
    leaving_ = true;
    platform::engine().screens().loadScreen(screen);
}

void Main::deleteSavedGame() {
    std::error_code ignored;
    // The error_code overload does not throw on a file system failure, and a file that is already
    // gone is no error.
    std::filesystem::remove(savedGamePath(platform::engine().device().dataFolder()), ignored);
    deleteRecord();
}

RuleOptions Main::ruleOptions() const {
    return SessionData::ruleOptions();
}

bool Main::againstComputer() const {
    return SessionData::CountofPlayer != SessionData::CountOfRealPlayers;
}

// The platform drops events while the user has analytics switched off.
void Main::sendAnalytics(std::string_view event) {
    platform::engine().analytics().sendEvent(event);
}

void Main::playSound(std::string_view sound, float volume) {
    platform::engine().audio().playOneShot(sound, volume);
}

void Main::logError(const std::string& line) {
    platform::engine().errorLog().error(line);
}

// --- widget helpers

std::string Main::infoLineWidget() const {
    // Reading and writing both choose the label here, so a change of Field redirects later texts
    // but leaves the old label's text in place.
    return (SessionData::Field == 2 || SessionData::Field == 3) ? widgets::InfoTextField2 : widgets::InfoText;
}

std::string Main::infoLine() const {
    return labelText(infoLineWidget());
}

void Main::setInfoLine(const std::string& text) {
    setLabel(infoLineWidget(), text);
}

std::string Main::seatName(int seat) const {
    // Checked first because nameBar throws; callers may pass a turn value such as -2 and get an
    // empty name.
    if (seat < 0 || seat > 2) return {};
    return labelText(nameBar(seat).name);
}

void Main::show(const std::string& widget, bool on) {
    // A name that is not found is ignored, so a misspelt widget shows up only as a missing effect.
    if (auto* w = widgets.find(widget)) w->active = on;
}

void Main::setLabel(const std::string& widget, const std::string& text) {
    if (auto* label = widgets.find<platform::Label>(widget)) label->text = text;
}

std::string Main::labelText(const std::string& widget) const {
    const auto* label = widgets.find<platform::Label>(widget);
    return label ? label->text : std::string{};
}

} // namespace quarnix
