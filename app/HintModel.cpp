/*
 * Finds a suggested turn for the person to act and holds it for the window to show. toggle()
 * starts a search on a copy of the position, or takes back one that is running or shown. The
 * search runs on a worker and returns a function that presents the suggestion only if position_ is
 * still the number noted at the request. Changes of the position, or the person losing the turn,
 * count position_ up and cancel a running search, so a late result is dropped.
 */
#include "HintModel.h"

#include "game/Main.h"
#include "opponents/BackgroundWork.h"
#include "opponents/search/Coach.h"
#include "platform/Platform.h"
#include "platform/qt/WindowTexts.h"
#include "storage/SessionData.h"

#include <exception>
#include <optional>

namespace quarnix::app {

namespace {

// The first test keeps a negative seat from matching a computer number that is negative too.
bool isComputerSeat(const Main& game, int seat) {
    return seat >= 0 && (seat == game.AI1PlayerNumber || seat == game.AI2PlayerNumber);
}

// Hints are for games on this device only: a game with a room or an online game gets none, nor
// does one that is over.
bool offersHints(const Main* game) {
    return game && game->room == nullptr && !game->onlineGame && !game->gameOver();
}

// A person on this device is to act, and has not acted yet in this turn (a move that closed a mill
// waits for its removal phase, which is a position of its own).
bool personToAct(const Main& game) {
    const int seat = game.whoseTurn();
    return seat >= 0 && seat == game.boardControl.myPlayerNumber && !isComputerSeat(game, seat) &&
           !game.boardControl.actionTaken && !game.leavingScreen();
}

} // namespace

// Runs on the worker thread: nothing here may touch the game or the window.
std::optional<HintModel::Suggestion> HintModel::suggest(const MillBoard& board, const RuleOptions& options,
                                                        int seat, const std::vector<FieldGrid>& history,
                                                        const RemovalPhase* removal,
                                                        const std::atomic<bool>& cancelled) {
    // The engine lives for this one call, and the search is bounded by a node count rather than by
    // time.
    search::Engine engine(TableMegabytes);
    search::SearchLimits limits;
    limits.nodes = Nodes;
    limits.cancelled = &cancelled;
    const search::Hint hint = search::hintFor(engine, board, options, seat, history, removal, limits);
    if (!hint.found) return std::nullopt;
    Suggestion found;
    // In a removal phase the move has already been made, so only the removals are filled in.
    if (!removal) {
        found.from = hint.turn.move.from;
        found.to = hint.turn.move.to;
    }
    for (const Move& m : hint.turn.removals) found.removals.push_back(m.from);
    found.notation = QString::fromStdString(hint.notation);
    return found;
}

HintModel::HintModel(CurrentGame currentGame, platform::qt::ScreenModel& screen, QObject* parent)
    : QObject(parent), currentGame_(std::move(currentGame)) {
    using platform::qt::GameModel;
    GameModel& facts = *screen.game();
    connect(&screen, &platform::qt::ScreenModel::screenChanged, this, &HintModel::positionChanged);
    // A change in one of these facts can make a suggestion stale. The loop needs signals of the
    // same type, so one with other parameters must be connected separately.
    for (auto signal : {&GameModel::presentChanged, &GameModel::ownersChanged, &GameModel::turnSeatChanged,
                        &GameModel::overChanged, &GameModel::removableChanged, &GameModel::lastMoveChanged})
        connect(&facts, signal, this, &HintModel::positionChanged);
    // Whether the person may act also turns on the controller's own pauses between turns, which
    // show in its widgets (the turn line) rather than in the board's facts.
    connect(&screen, &platform::qt::ScreenModel::widgetsChanged, this, &HintModel::checkAvailability);
}

HintModel::~HintModel() {
    // The order matters: the flag lets a running search stop early, so that joining the worker is
    // short, and dropping alive_ makes results delivered later return before they touch this
    // object.
    abandonSearch();
    alive_.reset();
    pool_.reset(); // joins the worker after the search it runs
}

QString HintModel::label() const {
    return QString::fromUtf8(
        platform::qt::inLanguage(platform::qt::window_texts::Hint, SessionData::LanguageNumber).data());
}

// Counting up also covers a search that finishes before it notices its cancel flag.
void HintModel::positionChanged() {
    ++position_;
    clear();
    checkAvailability();
}

void HintModel::checkAvailability() {
    Main* game = currentGame_();
    const bool offered = offersHints(game);
    const bool available = offered && personToAct(*game);
    if (offered == offered_ && available == available_) return;
    offered_ = offered;
    available_ = available;
    // The widgets' signal comes here without passing through positionChanged(), so a suggestion
    // the person can no longer use has to be dropped here as well.
    if (!available_) {
        ++position_;
        clear();
    }
    emit availabilityChanged();
}

void HintModel::toggle() {
    if (thinking_ || shown_) {
        ++position_;
        clear();
        return;
    }
    // Availability is worked out afresh, in case something changed that no signal reported.
    checkAvailability();
    Main* game = currentGame_();
    if (available_ && game) request(*game);
}

void HintModel::request(Main& game) {
    struct Snapshot {
        MillBoard board;
        RuleOptions options;
        int seat;
        std::vector<FieldGrid> history;
        std::optional<RemovalPhase> removal;
    };
    // Everything the search reads is copied now, because the game may move on while the worker is
    // busy.
    Snapshot s{game, game.ruleOptions(), game.whoseTurn(), game.positionHistory(), std::nullopt};
    if (game.boardControl.CanSteal) s.removal = game.boardControl.removal;
    if (!pool_) pool_ = std::make_unique<rating::WorkerPool>(1);
    // Each search has a flag of its own, shared with the worker, so a new request cannot revive a
    // cancelled search and the flag outlives the model's hold on it.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    searchCancelled_ = cancelled;
    thinking_ = true;
    emit stateChanged();

    // If this is 7 and a move then raises position_ to 8, the result for 7 is ignored.
    const int asked = position_;
    auto alive = std::weak_ptr<int>(alive_);
    runInBackground(*pool_, [this, s = std::move(s), asked, alive, cancelled] {
        std::optional<Suggestion> suggestion;
        std::string failed;
        // A failure is caught on the worker and carried back as text, to be logged with the
        // result.
        try {
            suggestion =
                suggest(s.board, s.options, s.seat, s.history, s.removal ? &*s.removal : nullptr, *cancelled);
        } catch (const std::exception& failure) {
            failed = failure.what();
        }
        return std::function<void()>([this, suggestion, failed, asked, alive] {
            // Logging uses captured values only, so it may come before the check that the model
            // still exists.
            if (!failed.empty()) platform::engine().errorLog().error("hint: " + failed);
            // alive is tested first, since position_ is a member and may be gone.
            if (alive.expired() || asked != position_) return;
            if (suggestion)
                present(*suggestion);
            else
                clear();
        });
    });
}

void HintModel::present(const Suggestion& suggestion) {
    thinking_ = false;
    shown_ = true;
    from_ = suggestion.from;
    to_ = suggestion.to;
    removals_ = suggestion.removals;
    notation_ = suggestion.notation;
    emit stateChanged();
}

// Relaxed order is enough, as the flag guards no other data. The reset gives up only the model's
// share; the worker keeps its own.
void HintModel::abandonSearch() {
    if (searchCancelled_) searchCancelled_->store(true, std::memory_order_relaxed);
    searchCancelled_.reset();
}

void HintModel::clear() {
    if (thinking_) abandonSearch();
    // With nothing running or shown, no signal is sent, though this is called at every change of
    // position.
    if (!thinking_ && !shown_) return;
    thinking_ = false;
    shown_ = false;
    from_ = to_ = -1;
    removals_.clear();
    notation_.clear();
    emit stateChanged();
}

} // namespace quarnix::app
