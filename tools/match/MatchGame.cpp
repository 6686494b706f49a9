/*
 * Plays one game between computer seats on the real game screen, in virtual time, and judges their
 * moves and removals as they happen. playGame builds a GameRun, whose play() installs a wrapping
 * platform, loads the screen with wrapped opponents and moves the clock from timer to timer. The
 * wrappers report back to the GameRun around each turn, removal, timer and queued call; it
 * compares the board with an earlier copy, feeds the fingerprint and answers for seat 0. The first
 * fault ends the game. Settings, random seeds, platform and opponent factory are process-wide, so
 * one process can play just one game at a time.
 */
#include "MatchGame.h"

#include "Referee.h"
#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "opponents/OpponentFactory.h"
#include "opponents/search/Evaluation.h"
#include "opponents/search/MasterAI.h"
#include "platform/headless/HeadlessPlatform.h"
#include "rules/Move.h"
#include "rules/Random.h"
#include "screens/Screens.h"
#include "storage/SessionData.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

namespace quarnix::match {

namespace {

using WallClock = std::chrono::steady_clock;

// Mixes 64 bits so that neighbouring inputs give unrelated outputs; the unsigned arithmetic wraps
// on purpose. Both the game seeds and the random placements come from it, so changing a constant
// changes every seeded game.
std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// FNV-1a over the numbers of every move and removal: the game's fingerprint.
struct Fingerprint {
    std::uint64_t value = 0xcbf29ce484222325ull;
    // Takes eight bytes, lowest first, so the value does not depend on the machine's byte order.
    // Negative numbers count with their sign bits: -1 goes in as eight 0xff bytes.
    void add(long long number) {
        for (int byte = 0; byte < 8; ++byte) {
            value ^= static_cast<std::uint64_t>(number >> (8 * byte)) & 0xffu;
            value *= 0x100000001b3ull;
        }
    }
};

// Declared ahead because the two wrappers hold a reference to it while it holds them; their
// methods that call into it are defined below the class.
class GameRun;

// The platform the game sees: the headless one, with every timed or queued call on the main thread
// followed by a look from the referee. It also knows when the next timer is due, so the runner can
// move the virtual clock straight there.
class RefereePlatform final : public platform::Platform, public platform::Scheduler {
  public:
    RefereePlatform(platform::headless::HeadlessPlatform& headless, GameRun& run)
        : headless_(headless), run_(run) {}

    platform::Scheduler& scheduler() override { return *this; }
    platform::ScreenLoader& screens() override { return headless_.screens(); }
    platform::Audio& audio() override { return headless_.audio(); }
    platform::Analytics& analytics() override { return headless_.analytics(); }
    platform::ErrorLog& errorLog() override { return headless_.errorLog(); }
    platform::Device& device() override { return headless_.device(); }

    platform::TimePoint now() const override { return headless_.now(); }
    platform::TimerId after(platform::Millis delay, std::function<void()> fn) override;
    void cancel(platform::TimerId id) override;
    void postToMain(std::function<void()> fn) override;
    void backgroundStarted() override { headless_.backgroundStarted(); }
    void backgroundFinished() override { headless_.backgroundFinished(); }

    std::optional<platform::TimePoint> nextDue() const;

  private:
    // What is needed to cancel the timer at the headless platform and to know when it fires.
    struct Pending {
        platform::TimerId headlessId;
        platform::TimePoint due;
    };
    platform::headless::HeadlessPlatform& headless_;
    GameRun& run_;
    // Ids are handed out here and not taken from the headless platform, because the wrapped
    // callback must know its own id before the headless after() has returned one.
    platform::TimerId nextId_ = 1;
    std::map<platform::TimerId, Pending> pending_;
};

// A computer seat as the game sees it, with the referee looking at the board around each call.
class CheckedOpponent final : public AIHolder {
  public:
    CheckedOpponent(std::unique_ptr<AIHolder> inner, GameRun& run) : inner_(std::move(inner)), run_(run) {}

    GameView* getMain() const override { return inner_->getMain(); }
    void setMain(GameView* main) override { inner_->setMain(main); }
    int MyPlayerNumber_() const override { return inner_->MyPlayerNumber_(); }
    void setMyPlayerNumber_(int seat) override { inner_->setMyPlayerNumber_(seat); }
    int PiecesToPlace_() const override { return inner_->PiecesToPlace_(); }
    void setPiecesToPlace_(int pieces) override { inner_->setPiecesToPlace_(pieces); }
    bool Search_() const override { return inner_->Search_(); }
    void setSearch_(bool search) override { inner_->setSearch_(search); }
    void Setup(int searchDepth) override { inner_->Setup(searchDepth); }
    std::string_view engineName() const override { return inner_->engineName(); }
    const std::vector<int>* planMemory() const override { return inner_->planMemory(); }
    void restorePlanMemory(std::vector<int> plan) override { inner_->restorePlanMemory(std::move(plan)); }
    void forgetLastPlanStep() override { inner_->forgetLastPlanStep(); }
    void YourTurn() override;
    void Steal(int MaxPerPlayer) override;

    // Difficulty() is not forwarded by this wrapper, so describe() needs the inner opponent to
    // name its level.
    AIHolder& inner() { return *inner_; }

  private:
    std::unique_ptr<AIHolder> inner_;
    GameRun& run_;
};

class GameRun {
  public:
    // platform_ gets *this while the object is still being built, and just stores the reference.
    // headless_ must stay declared before platform_, which is built on it.
    GameRun(const MatchOptions& options, int index, const std::string& dataFolder)
        : options_(options), headless_(dataFolder, "English"), platform_(headless_, *this) {
        result_.index = index;
    }

    GameResult play();

    // --- what the referee hears from the wrappers and the platform
    void beforeMove(AIHolder& opponent);
    // The order matters: a pending move is judged and its position noted before seat 0 may change
    // the board again. The second notePosition() catches what seat 0 did, above all a removal,
    // which does not come back through here by itself.
    void afterCall() {
        checkPendingMove();
        notePosition();
        serveOwnSeat();
        notePosition();
    }
    void removal(AIHolder& opponent, int MaxPerPlayer);
    // Makes the opponent's turn a placement drawn from the game's seed while the match asks for
    // random placements; false once it does not (the opponent then chooses).
    bool placeAtRandom(AIHolder& opponent);

  private:
    // The board is a copy, since the live one changes under the move. The text in who is made up
    // front too, so a fault can be reported without the opponent.
    struct PendingMove {
        int seat;
        std::string who;
        MillBoard before;
        WallClock::time_point started;
    };

    void setUpSettings();
    // The position once more of the record is written: what replaying the record must reach.
    void notePosition();
    void checkPendingMove();
    void serveOwnSeat();
    void fail(const std::string& who, const std::string& fault, const MillBoard& before);
    std::string describe(AIHolder& opponent) const;
    void writeRecord(const GameResult& result) const;
    std::string whoHasSeat(int seat);
    void finishFromEndOfGame();
    void finishAsDraw();
    bool stopped() const { return finished_; }

    const MatchOptions& options_;
    platform::headless::HeadlessPlatform headless_;
    RefereePlatform platform_;
    // Not owned: the screen belongs to the headless platform. Null until the screen is open and
    // again once it has been left, so the referee's checks test it first.
    Main* main_ = nullptr;
    std::unique_ptr<CheckedOpponent> own_; // plays seat 0, the screen's person seat
    std::optional<PendingMove> pending_;
    Fingerprint fingerprint_;
    GameResult result_;
    // Kind and number of removals of each record entry as notePosition() last saw them; comparing
    // with it shows which entries are new or changed.
    std::vector<std::pair<RecordEntry::Kind, std::size_t>> noted_;
    // Set by a fault or by the end of the game. From then on the hooks return early, so later
    // calls from the screen cannot alter the result.
    bool finished_ = false;
};

platform::TimerId RefereePlatform::after(platform::Millis delay, std::function<void()> fn) {
    const platform::TimerId id = nextId_++;
    const platform::TimerId headlessId = headless_.after(delay, [this, id, fn = std::move(fn)] {
        // Removed before fn runs, so that nextDue() no longer reports a timer that has fired, and
        // fn may set new timers or cancel this id without effect.
        pending_.erase(id);
        fn();
        run_.afterCall();
    });
    pending_[id] = {headlessId, headless_.now() + delay};
    return id;
}

// An id that is unknown, already fired or already cancelled is ignored.
void RefereePlatform::cancel(platform::TimerId id) {
    if (auto it = pending_.find(id); it != pending_.end()) {
        headless_.cancel(it->second.headlessId);
        pending_.erase(it);
    }
}

// Queued calls are not entered in pending_, so nextDue() does not know of them; play() has to call
// runDue() to get them.
void RefereePlatform::postToMain(std::function<void()> fn) {
    // Other threads call this; the wrapped call itself runs on the main thread.
    headless_.postToMain([this, fn = std::move(fn)] {
        fn();
        run_.afterCall();
    });
}

std::optional<platform::TimePoint> RefereePlatform::nextDue() const {
    std::optional<platform::TimePoint> next;
    // The map is ordered by id and not by time, so every timer is looked at: with timers due at
    // 300 and 120 the answer is 120. Without timers the result is empty.
    for (const auto& [id, timer] : pending_)
        if (!next || timer.due < *next) next = timer.due;
    return next;
}

// The board is copied before either way of moving. A move made within the call is judged by
// afterCall() at once; one that comes later from a timer or another thread stays pending until a
// later afterCall() sees the board changed.
void CheckedOpponent::YourTurn() {
    run_.beforeMove(*inner_);
    if (!run_.placeAtRandom(*inner_)) inner_->YourTurn();
    run_.afterCall();
}

void CheckedOpponent::Steal(int MaxPerPlayer) {
    run_.removal(*inner_, MaxPerPlayer);
}

void GameRun::setUpSettings() {
    SessionData::resetToDefaults();
    SessionData::CountofPlayer = options_.seats;
    SessionData::CountOfRealPlayers = 1;
    // Seat 0 must start: play() hands out the first turn itself once main_ is set, and
    // beforeMove() copies the board through main_, so no computer seat may be asked earlier.
    SessionData::StartPlayer = 0;
    SessionData::Field = options_.board;
    SessionData::SaveDifficulty = options_.levels[1];
    SessionData::Undo = false;
    SessionData::LanguageNumber = 0;
    SessionData::PlayerNames = {std::string("Seat 0"), std::string("Seat 1"), std::string("Seat 2")};
    applyRuleOptions(options_);
    MasterSettings& master = MasterSettings::current();
    // Back to the defaults first, so limits from an earlier game in this process do not carry
    // over.
    master = MasterSettings{};
    // Giving either limit replaces both. With 5000 nodes and 0 milliseconds, moveMilliseconds
    // becomes 0 and does not keep its default.
    if (options_.masterMilliseconds > 0 || options_.masterNodes > 0) {
        master.moveMilliseconds = options_.masterMilliseconds;
        master.moveNodes = options_.masterNodes;
    }
    if (options_.hashMegabytes > 0) master.tableMegabytes = options_.hashMegabytes;
}

GameResult GameRun::play() {
    setUpSettings();
    // Comes before the screen is loaded, so that whatever the screen draws while opening already
    // depends on this game's seed.
    RandomSeeds::reset(gameSeed(options_.seed, result_.index));
    platform::install(&platform_);
    headless_.setScreenFactory(createScreen);

    // The screen makes its two computer opponents through the factory; they come wrapped, with the
    // levels of seats 1 and 2. Seat 0 gets an opponent of the runner's own.
    auto ownInner = createOpponent(engineForLevel(options_.levels[0]));
    ownInner->setOwnLevel(options_.levels[0]);
    // The second opponent gets the Rule engine whatever the options say, and a level of its own
    // just when three seats play.
    std::array<std::unique_ptr<AIHolder>, 2> screenOpponents{
        createOpponent(engineForLevel(options_.levels[1])), createOpponent(OpponentEngine::Rule)};
    screenOpponents[0]->setOwnLevel(options_.levels[1]);
    if (options_.seats == 3) screenOpponents[1]->setOwnLevel(options_.levels[2]);
    int made = 0;
    // The engine asked for is ignored: the first call gets the opponent prepared for seat 1, the
    // second the other one, and further calls get null.
    setOpponentFactory([&](OpponentEngine) -> std::unique_ptr<AIHolder> {
        if (made > 1) return nullptr;
        return std::make_unique<CheckedOpponent>(std::move(screenOpponents[static_cast<std::size_t>(made++)]),
                                                 *this);
    });
    headless_.loadScreen("Game");
    // main_ is still null here, so the afterCall() that follows each of these callbacks does
    // nothing.
    headless_.runDue();
    // The factory refers to local variables of play(), so it must be gone before they are.
    setOpponentFactory({});

    main_ = dynamic_cast<Main*>(headless_.currentScreen());
    if (!main_) {
        result_.reason = "the game screen did not open";
    } else {
        own_ = std::make_unique<CheckedOpponent>(std::move(ownInner), *this);
        own_->setMain(main_);
        own_->setMyPlayerNumber_(0);
        own_->setPiecesToPlace_(main_->PlayerStones);
        own_->Setup(options_.levels[0] >= 5 ? 2 : 1);
        afterCall(); // the first turn is seat 0's
    }

    // Ten virtual seconds a turn with ten turns to spare: 200 turns give 10,000 * 210 = 2,100,000
    // ms. It stops a game whose timers keep firing without a move being made.
    const long long virtualLimitMs = 10'000LL * (options_.maxTurns + 10);
    while (main_ && !finished_) {
        // Checked before anything reads main_, which would point to a destroyed screen. For the
        // same reason the fault is reported with an empty board, and no record is taken later.
        if (headless_.currentScreen() != main_) {
            main_ = nullptr; // the screen and its controller are gone
            fail("the game", "left the game screen", MillBoard{});
            break;
        }
        if (main_->gameHasEnd) {
            finishFromEndOfGame();
            break;
        }
        if (main_->shown(widgets::DrawQuestion)) {
            finishAsDraw();
            break;
        }
        // Counts moves that passed the referee; removals do not count as turns.
        if (result_.turns >= options_.maxTurns) {
            result_.outcome = Outcome::Unfinished;
            result_.reason = "max turns";
            break;
        }
        auto next = platform_.nextDue();
        if (!next) {
            // A computer thinking on other threads has nothing due on the clock: its move arrives
            // through the main-thread queue, which runDue() waits for.
            headless_.runDue();
            // The awaited call may have ended the game; going round again lets the checks at the
            // top of the loop name the outcome.
            if (finished_ || main_->gameHasEnd || main_->shown(widgets::DrawQuestion)) continue;
            next = platform_.nextDue();
        }
        if (!next || headless_.elapsedMs() > virtualLimitMs) {
            const int seat = main_->Playerturn;
            // The range test guards the array index, as Playerturn need not be a seat here.
            const bool out =
                seat >= 0 && seat <= 2 && main_->CurrentPlayerStones[static_cast<std::size_t>(seat)] < 3;
            fail(whoHasSeat(seat),
                 out ? "was handed the turn with fewer than three pieces left, and the game came to a "
                       "standstill"
                     : "had the turn and the game came to a standstill",
                 *main_);
            break;
        }
        // A timer that is already overdue gives a negative difference; zero runs it without
        // turning the clock back.
        headless_.advance(std::max(platform::Millis{0},
                                   std::chrono::duration_cast<platform::Millis>(*next - headless_.now())));
    }
    // Anything in the error log turns even a won game into an error. A fault found by the referee
    // keeps its own, more precise reason.
    if (result_.outcome != Outcome::Error && !headless_.errorLines.empty()) {
        result_.outcome = Outcome::Error;
        result_.winner = -1;
        result_.reason = "error log: " + headless_.errorLines.front();
    }

    // Must be read before unloadScreen(), after which main_ is no longer valid. The platform is
    // uninstalled last, so that the screen and the opponent can still reach it while they are torn
    // down.
    if (main_) result_.record = main_->recordText();
    if (!options_.recordsDir.empty()) writeRecord(result_);
    headless_.unloadScreen();
    own_.reset();
    platform::install(nullptr);
    // Outcome and winner close the hash. Reasons and thinking times stay out of it, since times
    // differ from run to run.
    fingerprint_.add(static_cast<int>(result_.outcome));
    fingerprint_.add(result_.winner);
    result_.hash = fingerprint_.value;
    return result_;
}

void GameRun::notePosition() {
    if (!main_ || finished_) return;
    const auto& entries = main_->recordEntries();
    // What each entry was when last seen: its kind and its removals.
    std::vector<std::pair<RecordEntry::Kind, std::size_t>> now;
    now.reserve(entries.size());
    for (const RecordEntry& entry : entries) now.emplace_back(entry.kind, entry.removals.size());
    if (now == noted_) return;
    // Only the position after the last entry is on the board now. An entry put in before the last
    // one, or a removal that comes after a seat's leaving was noted, changes entries that are not
    // the last: the positions after them were not seen as they stand.
    std::size_t changed = 0;
    while (changed < now.size() && changed < noted_.size() && now[changed] == noted_[changed]) ++changed;
    result_.positions.resize(entries.size());
    // With four entries noted and a fifth added, changed is 4 and nothing is cleared. If entry 2
    // of five gains a removal, changed is 2: positions 2 and 3 are cleared and position 4 is
    // written anew.
    for (std::size_t i = changed; i + 1 < entries.size(); ++i) result_.positions[i].clear();
    noted_ = std::move(now);
    if (!entries.empty()) result_.positions.back() = positionKeyWithout(*main_, main_->seatLeaving);
}

// A folder that cannot be made is not reported by itself; it shows when the file cannot be
// written. That gives a message on the error stream and leaves the game's result as it is.
void GameRun::writeRecord(const GameResult& result) const {
    std::error_code ignored;
    std::filesystem::create_directories(options_.recordsDir, ignored);
    const auto path =
        std::filesystem::path(options_.recordsDir) / ("game-" + std::to_string(result.index) + ".record");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << result.record;
    if (!out) std::cerr << "quarnix-match: cannot write " << path.string() << "\n";
}

std::string GameRun::describe(AIHolder& opponent) const {
    const int seat = opponent.MyPlayerNumber_();
    return "seat " + std::to_string(seat) + " (level " + std::to_string(opponent.Difficulty()) + ", " +
           std::string(opponent.engineName()) + ")";
}

// Needs main_ to be set. A number that no wrapped opponent holds, such as -1, gives the bare seat
// text.
std::string GameRun::whoHasSeat(int seat) {
    if (seat == 0 && own_) return describe(own_->inner());
    for (auto& opponent : main_->AIOpponent)
        if (auto* checked = dynamic_cast<CheckedOpponent*>(opponent.get());
            checked && checked->MyPlayerNumber_() == seat)
            return describe(checked->inner());
    return "seat " + std::to_string(seat);
}

// The first fault stays, as later ones are mostly its consequences. The turn number is one above
// the count because the faulty move has not been counted.
void GameRun::fail(const std::string& who, const std::string& fault, const MillBoard& before) {
    if (finished_) return;
    finished_ = true;
    result_.outcome = Outcome::Error;
    result_.winner = -1;
    result_.reason = who + " " + fault + "; position before: " + Referee::positionText(before) + " (board " +
                     std::to_string(options_.board) + ", turn " + std::to_string(result_.turns + 1) + ")";
}

void GameRun::beforeMove(AIHolder& opponent) {
    if (finished_) return;
    // Settles a move still waiting to be judged, which the assignment below would otherwise
    // overwrite. The clock is read as the last field, so copying the board is not counted as
    // thinking.
    checkPendingMove();
    pending_ = PendingMove{opponent.MyPlayerNumber_(), describe(opponent), *main_, WallClock::now()};
}

void GameRun::checkPendingMove() {
    if (!pending_ || finished_ || !main_) return;
    const MillBoard& now = *main_;
    // An unchanged board means that the seat is still thinking; the move stays pending and its
    // clock runs on.
    if (now.stonePos == pending_->before.stonePos && now.Field == pending_->before.Field) return;
    const auto thought = WallClock::now() - pending_->started;
    PendingMove move = std::move(*pending_);
    pending_.reset();
    MoveSeen seen;
    if (auto fault = Referee::checkMove(move.before, now, move.seat, main_->ruleOptions(), seen)) {
        fail(move.who, *fault, move.before);
        return;
    }
    ++result_.turns;
    result_.thinkTimes.push_back(
        {move.seat, std::chrono::duration_cast<std::chrono::nanoseconds>(thought).count()});
    // The leading 1 marks a move as the 2 in removal() marks a removal, so the two cannot be
    // mistaken for each other in the hash.
    for (long long number : {1, move.seat, seen.piece, seen.from, seen.to}) fingerprint_.add(number);
}

void GameRun::removal(AIHolder& opponent, int MaxPerPlayer) {
    if (finished_) return;
    // The move that earned the removal must be judged on the board as it left it, before any piece
    // is taken off.
    checkPendingMove();
    const MillBoard before = *main_;
    // Read before Steal(), which may change the count, so the referee judges by what was owed at
    // the start.
    const int extraOwed = main_->StonesToStealAdditional;
    const int seat = opponent.MyPlayerNumber_();
    opponent.Steal(MaxPerPlayer);
    std::vector<int> removed;
    if (auto fault = Referee::checkRemovals(before, *main_, seat, extraOwed, main_->ruleOptions(), removed)) {
        fail(describe(opponent), *fault, before);
        return;
    }
    fingerprint_.add(2);
    fingerprint_.add(seat);
    for (int piece : removed) fingerprint_.add(piece);
}

bool GameRun::placeAtRandom(AIHolder& opponent) {
    if (finished_ || !main_ || options_.randomPlacements == 0) return false;
    const int seat = opponent.MyPlayerNumber_();
    int placed = 0;
    // Counts the placements of all seats together: with randomPlacements at 4 and two stones set
    // by each of two seats, the opponents choose from here on.
    for (int s = 0; s < options_.seats; ++s) placed += main_->StonesSet[static_cast<std::size_t>(s)];
    if (placed >= options_.randomPlacements) return false;
    // Only placements that close no mill: a drawn move never owes a removal.
    MoveList moves;
    legalMoves(*main_, seat, main_->ruleOptions(), moves);
    std::vector<Move> quiet;
    for (const Move& move : moves)
        if (move.kind == MoveKind::Placement && !search::closesMill(*main_, seat, move.to, -1))
            quiet.push_back(move);
    // Leaves the choice to the opponent when each placement would close a mill or there is none;
    // it also keeps the modulo below from dividing by zero.
    if (quiet.empty()) return false;
    // Depends on the match seed, the game number and the stones placed alone, and takes nothing
    // from the shared random generators. A draw of 17 among 5 quiet placements picks index 2.
    const std::uint64_t draw = splitmix(gameSeed(options_.seed, result_.index) ^ (0x9a11ull << 32) ^
                                        static_cast<std::uint64_t>(placed));
    const Move& move = quiet[static_cast<std::size_t>(draw % quiet.size())];
    // The opponent is not asked for this move, so its own count of pieces in hand has to be
    // lowered for it.
    opponent.setPiecesToPlace_(opponent.PiecesToPlace_() - 1);
    main_->SetStoneTo(move.piece, move.to, seat, false, true);
    return true;
}

void GameRun::serveOwnSeat() {
    // The screen hands seat 0 to its board input; the runner's opponent answers in its place, and
    // marks the turn as taken as a tap would.
    if (finished_ || !main_ || !own_ || main_->gameHasEnd) return;
    if (main_->Playerturn != 0 || main_->boardControl.myPlayerNumber != 0 || main_->boardControl.actionTaken)
        return;
    // Set before the call, because YourTurn() ends in afterCall(), which comes back here and would
    // otherwise ask seat 0 again for the same turn.
    main_->boardControl.actionTaken = true;
    if (main_->boardControl.CanSteal)
        own_->Steal(main_->StonesToStealAdditional + 1);
    else
        own_->YourTurn();
}

void GameRun::finishFromEndOfGame() {
    finished_ = true;
    const int winner = main_->winnerSeat();
    // The reason is read from the label at the loser's bar, so the text compared must be in the
    // language the screen uses.
    const std::string& blocked = main_->texts.AllPiecesAreBlocked[main_->lang()];
    if (winner >= 0) {
        result_.outcome = Outcome::Won;
        result_.winner = winner;
        if (options_.seats == 3) {
            result_.reason = "last seat left";
        } else {
            // Holds for two seats: winner 0 gives loser 1, and the other way round.
            const int loser = 1 - winner;
            result_.reason = main_->labelText(Main::nameBar(loser).reason) == blocked ? "blocked" : "pieces";
        }
    } else if (main_->infoLine() == main_->texts.Draw[main_->lang()]) {
        result_.outcome = Outcome::Draw;
        result_.reason = "both blocked";
    } else {
        result_.outcome = Outcome::NoWinner;
        result_.reason = "game over without a winner";
    }
}

void GameRun::finishAsDraw() {
    finished_ = true;
    result_.outcome = Outcome::Draw;
    // The limit tells which rule raised the draw question: with two seats, 17 turns without a mill
    // are named as the reason, while at 16 or fewer it must have been a repetition. It has to
    // agree with the screen's own limit.
    const int limit = options_.seats == 3 ? 21 : 16;
    result_.reason = main_->RoundWithoutMills > limit
                         ? "no mill for " + std::to_string(main_->RoundWithoutMills) + " turns"
                         : "repeated position";
}

} // namespace

std::uint64_t gameSeed(std::uint64_t seed, int index) {
    // The seed is mixed before the number goes in. With a plain XOR, seed 4 game 1 and seed 5 game
    // 0 would both give 5 and play the same game.
    return splitmix(splitmix(seed) ^ static_cast<std::uint64_t>(index));
}

GameResult playGame(const MatchOptions& options, int index, const std::string& dataFolder) {
    GameRun run(options, index, dataFolder);
    return run.play();
}

} // namespace quarnix::match
