// Online play in the driver: waiting for what the room and the game do, and a player that makes its
// own moves, for scripted games between processes against a real room server.
#include "Driver.h"

#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "game/OnlineGame.h"
#include "menu/MenuS.h"
#include "online/Online.h"
#include "storage/SessionData.h"

#include <chrono>
#include <random>

namespace quarnix::tools {

namespace {

// Called afresh after each advance of the clock or tap, because either may replace the screen and
// leave an older pointer dangling.
Main* gameOf(const Driver& driver) {
    return dynamic_cast<Main*>(driver.platform.currentScreen());
}

// Either flag is enough to count as the end.
bool gameOver(const Main& m) {
    return m.GameEnd || m.gameHasEnd;
}

// Leaving the room is not enough: the info line must also show the disconnected text in the
// current language. A game without a room is never lost.
bool lostConnection(const Main& m) {
    return m.room && !m.room->connectedAndInRoom() && m.infoLine() == m.texts.Disconnectetd[m.lang()];
}

// Whether this device's person is to act now: a move, or a removal still owed.
bool myActionAwaited(const Main& m) {
    const BoardControl& input = m.boardControl;
    if (gameOver(m) || input.myPlayerNumber < 0 || m.Playerturn != input.myPlayerNumber) return false;
    // The removal phase is tested before actionTaken, so a removal still owed is awaited even
    // though the move that earned it is done.
    if (input.CanSteal) return !input.removal.over();
    return !input.actionTaken;
}

// A player of its own for scripted games: one that makes mills wherever it can ("win"), or one
// that keeps out of the way ("lose"), so that a game reaches its end in few turns.
class ScriptedPlayer {
  public:
    // The same seed and the same positions give the same choices, since the generator is the only
    // source of chance.
    ScriptedPlayer(bool winner, std::uint64_t seed) : winner_(winner), random_(seed) {}

    // The taps of one action, or none when there is nothing to do.
    std::vector<int> choose(const Main& m) {
        // The seat indexes the piece counts below, so it must not be negative. autoplay makes sure
        // of that by asking myActionAwaited() just before.
        const int me = m.boardControl.myPlayerNumber;
        if (m.boardControl.CanSteal) return chooseRemoval(m, me);
        std::vector<std::pair<int, int>> moves; // from (-1 to place), to
        const bool placing = m.boardControl.stonesToPlace != 0;
        // A seat that may jump can reach any empty point; otherwise source and target must be
        // neighbours.
        const bool jump = jumpsWith(m.CurrentPlayerStones[me], SessionData::Jump);
        // Empty points are the outer loop. While pieces remain to be placed, each gives one move
        // with -1 as its source; afterwards each is paired with the seat's own pieces that can
        // reach it.
        for (int to = 0; to < m.FieldSize; ++to) {
            if (m.Field[to][0] != -1) continue;
            if (placing) {
                moves.push_back({-1, to});
                continue;
            }
            for (int from = 0; from < m.FieldSize; ++from)
                if (m.Field[from][0] == me && (jump || m.areNeighbours(from, to)))
                    moves.push_back({from, to});
        }
        if (moves.empty()) return {};
        int best = -1000000;
        std::pair<int, int> chosen = moves.front();
        for (const auto& move : moves) {
            // The random part is 0 to 15 and one point of rating is worth 16, so chance only
            // decides between equal ratings. Ratings of 10 and 0 become 160 to 175 and 0 to 15,
            // which never overlap.
            const int score = rate(m, me, move.first, move.second) * 16 + static_cast<int>(random_() % 16);
            if (score > best) {
                best = score;
                chosen = move;
            }
        }
        // Placing takes one tap; moving takes two, the piece first and its target second.
        if (chosen.first < 0) return {chosen.second};
        return {chosen.first, chosen.second};
    }

  private:
    // Picks at random among the other seats' pieces that the removal phase allows. It gives one
    // tap, so a turn that owes two removals comes back here for the second.
    std::vector<int> chooseRemoval(const Main& m, int me) {
        std::vector<int> points;
        for (int p = 0; p < m.FieldSize; ++p) {
            const int owner = m.Field[p][0];
            if (owner >= 0 && owner != me && m.boardControl.removal.mayTake(owner, p)) points.push_back(p);
        }
        if (points.empty()) return {};
        return {points[random_() % points.size()]};
    }

    // Mills through `point` that `seat` would own, and lines where it would have two and a gap.
    static void lines(const Main& m, const FieldGrid& grid, int seat, int point, int& mills, int& twos) {
        // Both counts start from zero on each call, so the caller's old values do not matter. The
        // grid is separate from the game's own, which lets a move be judged before it is made.
        mills = twos = 0;
        for (const MillRow& row : m.NormalMills) {
            // A row that does not pass through the point is not affected by a piece there.
            if (row[0] != point && row[1] != point && row[2] != point) continue;
            int own = 0, empty = 0;
            for (int p : row) {
                if (grid[p][0] == seat) ++own;
                if (grid[p][0] == -1) ++empty;
            }
            if (own == 3) ++mills;
            if (own == 2 && empty == 1) ++twos;
        }
    }

    // Tries the move on a copy of the board and rates the result. For the winning role a new mill
    // counts 100 and a line of two with a gap 10, so a move that makes one of each rates 110. The
    // losing role ignores lines of two and gets 100 off for each mill and 50 off for each block,
    // so a move that does neither rates best at 0.
    int rate(const Main& m, int me, int from, int to) const {
        FieldGrid grid = m.Field;
        // The source is emptied first; otherwise a slide along a row would count the moving piece
        // twice.
        if (from >= 0) grid[from] = {-1, -1};
        grid[to] = {me, 0};
        int mills = 0, twos = 0;
        lines(m, grid, me, to, mills, twos);
        // Would the move fill the gap of another seat's two in a line?
        int blocks = 0;
        // This loop reads the real board, since it asks what stood around the target before the
        // move.
        for (const MillRow& row : m.NormalMills) {
            if (row[0] != to && row[1] != to && row[2] != to) continue;
            int others = 0, seat = -1;
            for (int p : row)
                if (p != to && m.Field[p][0] >= 0 && m.Field[p][0] != me) {
                    // The second piece counts only if it belongs to the same seat as the first.
                    // Seats 1 and 1 give 2, a block; seats 1 and 2 give 1, which is none.
                    if (seat == -1 || seat == m.Field[p][0]) ++others;
                    seat = m.Field[p][0];
                }
            if (others == 2) ++blocks;
        }
        if (!winner_) return -100 * mills - 50 * blocks;
        int score = 100 * mills + 10 * twos;
        if (from >= 0) {
            // Opening a mill, to close it again next turn.
            int leftMills = 0, leftTwos = 0;
            // The source is looked up on the board before the move, where its mill is still whole.
            // The bonus of 30 applies only when the move itself makes no mill, so closing one at
            // 100 stays ahead of opening one.
            FieldGrid before = m.Field;
            lines(m, before, me, from, leftMills, leftTwos);
            if (leftMills > 0 && mills == 0) score += 30;
        }
        return score;
    }

    bool winner_;
    std::mt19937_64 random_;
};

std::string describeState(online::RoomClient::State state) {
    switch (state) {
    case online::RoomClient::State::Disconnected:
        return "disconnected";
    case online::RoomClient::State::Connecting:
        return "connecting";
    case online::RoomClient::State::Connected:
        return "connected";
    case online::RoomClient::State::InLobby:
        return "lobby";
    case online::RoomClient::State::Joining:
        return "joining";
    case online::RoomClient::State::InRoom:
        return "room";
    }
    // Reached only by a value outside the states listed above.
    return "?";
}

} // namespace

// Each handler takes the driver by reference, and the driver stores the handlers itself. Room
// client and game are fetched again inside the conditions, since both can come and go while time
// passes.
void registerOnlineCommands(Driver& driver) {
    // waitfor lobby|room N|screen NAME|turn|moves N|gone SEAT|over|lost|info TEXT TIMEOUT_MS
    driver.add("waitfor", [&driver](const Command& c) {
        const std::string& what = c.word(1, "lobby|room|screen|turn|over|lost|info");
        // The timeout is the last word whatever stands before it, so the text for info may have
        // several words. A call without one fails here, because the last word is then not a
        // number.
        const int timeout = c.number(c.words.size() - 1, "TIMEOUT_MS");
        if (timeout < 0 || timeout > 600000) throw CommandError("TIMEOUT_MS is from 0 to 600000");
        std::function<bool()> condition;
        if (what == "lobby") {
            condition = [] { return online::roomClient() && online::roomClient()->inLobby(); };
        } else if (what == "room") {
            const int players = c.number(2, "N");
            condition = [players] {
                auto* client = online::roomClient();
                // At least N players, so a room that fills further while waiting still counts.
                return client && client->inRoom() && static_cast<int>(client->players().size()) >= players;
            };
        } else if (what == "screen") {
            const std::string name = c.word(2, "NAME");
            condition = [&driver, name] {
                return driver.platform.currentScreen() && driver.platform.currentScreen()->name() == name;
            };
        } else if (what == "turn") {
            condition = [&driver] { return gameOf(driver) && myActionAwaited(*gameOf(driver)); };
        } else if (what == "moves") {
            const int moves = c.number(2, "N");
            condition = [&driver, moves] {
                Main* m = gameOf(driver);
                // Satisfied as soon as the log holds N lines or more, so a count already reached
                // returns at once.
                return m && m->onlineGame && static_cast<int>(m->onlineGame->boardLog.size()) >= moves;
            };
        } else if (what == "gone") {
            const int seat = c.number(2, "SEAT");
            if (seat < 0 || seat > 2) throw CommandError("SEAT is 0, 1 or 2");
            condition = [&driver, seat] {
                Main* m = gameOf(driver);
                // A seat counts as gone when the reason on its name bar is the disconnected text
                // in the current language.
                return m && m->labelText(Main::nameBar(seat).reason) == m->texts.Disconnectetd[m->lang()];
            };
        } else if (what == "over") {
            condition = [&driver] { return gameOf(driver) && gameOver(*gameOf(driver)); };
        } else if (what == "lost") {
            condition = [&driver] { return gameOf(driver) && lostConnection(*gameOf(driver)); };
        } else if (what == "info") {
            // The tail still ends in the timeout, so it is cut at the last space: "your turn 5000"
            // leaves "your turn". The rest is searched for anywhere in the info line.
            const std::string part = c.tail(2).substr(0, c.tail(2).rfind(' '));
            condition = [&driver, part] {
                return gameOf(driver) && gameOf(driver)->infoLine().find(part) != std::string::npos;
            };
        } else {
            throw CommandError("waitfor knows lobby, room N, screen NAME, turn, moves N, gone SEAT, over, "
                               "lost and info TEXT");
        }
        // The condition is tested at least once, even with a timeout of 0. On the virtual clock
        // the timeout is game time and passes without real waiting.
        if (!driver.pace(platform::Millis(timeout), condition))
            throw CommandError("timed out after " + std::to_string(timeout) + " ms waiting for " + c.tail(1));
        return Json{{"time", driver.platform.elapsedMs()}};
    });

    // autoplay win|lose TIMEOUT_MS [THINK_MS [ACTIONS]]: plays this device's seat until the game is
    // over or the connection is lost (or after ACTIONS moves and removals); draw offers are accepted.
    driver.add("autoplay", [&driver](const Command& c) {
        const std::string& role = c.word(1, "win|lose");
        if (role != "win" && role != "lose") throw CommandError("autoplay win or autoplay lose");
        const int timeout = c.number(2, "TIMEOUT_MS");
        const int think = c.words.size() > 3 ? c.number(3, "THINK_MS") : 150;
        // The default of -1 never equals the counter, which starts at 0 and only grows, so there
        // is no limit. With 0 the loop ends before the first action.
        const int most = c.words.size() > 4 ? c.number(4, "ACTIONS") : -1;
        if (timeout < 0 || timeout > 600000 || think < 0 || think > 10000)
            throw CommandError("TIMEOUT_MS is from 0 to 600000, THINK_MS from 0 to 10000");
        // The seed depends on the driver's clock, so sessions that arrive here at different times
        // play differently.
        ScriptedPlayer player(role == "win", 7 + static_cast<std::uint64_t>(driver.platform.elapsedMs()));
        int actions = 0;
        // This deadline is on the wall clock even when the game runs on the virtual one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        for (;;) {
            Main* m = gameOf(driver);
            if (!m) throw CommandError("the game screen is not open");
            // The end of the game is tested before the deadline, so a game that finished at the
            // last moment is not reported as a timeout.
            if (gameOver(*m) || lostConnection(*m) || actions == most) break;
            if (std::chrono::steady_clock::now() >= end)
                throw CommandError("the game did not end within " + std::to_string(timeout) + " ms");
            if (m->shown(widgets::DrawQuestion)) {
                pressGameButton(driver, "DrawYesClick");
                // Answering a draw offer is not counted as an action; the next round looks at the
                // game again.
                continue;
            }
            if (!myActionAwaited(*m)) {
                // Waits in slices of at most 20 ms, so that the checks at the top of the loop run
                // often. A closed game screen also ends the wait, and the next round then reports
                // it.
                driver.pace(platform::Millis(20), [&driver] {
                    Main* g = gameOf(driver);
                    return !g || myActionAwaited(*g) || gameOver(*g) || g->shown(widgets::DrawQuestion);
                });
                continue;
            }
            // A person takes a moment; the turn must still be ours afterwards.
            driver.pace(platform::Millis(think));
            m = gameOf(driver);
            // The game may have ended or closed during the pause; going back to the top sorts out
            // which.
            if (!m || !myActionAwaited(*m)) continue;
            const std::vector<int> taps = player.choose(*m);
            if (taps.empty()) {
                // Time has to pass here: with nothing to tap, the loop would otherwise go round
                // without the game moving on.
                driver.pace(platform::Millis(20));
                continue;
            }
            for (int point : taps) {
                m->widgets.find<platform::Button>(widgets::pointButton(point))->onClick();
                driver.platform.runDue();
                // A tap can close the game screen, so the pointer is renewed before the next one.
                // If it is gone, the rest of the taps are dropped and the next round raises the
                // error.
                m = gameOf(driver);
                if (!m) break;
            }
            // Counted once per choice, so a move of two taps is one action, and so is each
            // removal.
            ++actions;
        }
        // The loop breaks only in a round that has found the game open, and nothing runs in
        // between, so the pointer holds here.
        Main& m = *gameOf(driver);
        return Json{{"over", gameOver(m)},
                    {"lost", lostConnection(m)},
                    {"info", m.infoLine()},
                    {"actions", actions},
                    {"CurrentPlayerStones", Json::array({m.CurrentPlayerStones[0], m.CurrentPlayerStones[1],
                                                         m.CurrentPlayerStones[2]})}};
    });

    // online: the room client and the online game at a glance, with the board after every move.
    driver.add("online", [&driver](const Command&) {
        Json out = Json::object();
        online::RoomClient* client = online::roomClient();
        if (!client) {
            // Without a room client the answer is the state alone; the fields below, errors
            // included, are left out.
            out["state"] = "none";
            return out;
        }
        out["state"] = describeState(client->state());
        out["master"] = client->isMaster();
        out["member"] = client->localMember();
        out["reconnecting"] = client->reconnecting();
        out["resumes"] = client->resumes();
        Json players = Json::array();
        for (const auto& p : client->players()) players.push_back(p.nickname);
        out["players"] = players;
        // The fields of the game appear only while an online game is open, so in the menu a script
        // sees the room and the errors alone.
        if (Main* m = gameOf(driver); m && m->onlineGame) {
            Json log = Json::array();
            for (const auto& line : m->onlineGame->boardLog) log.push_back(line);
            // One character per point in point order, a dot for an empty point and the seat's
            // digit otherwise: "0.2" means seat 0, empty, seat 2. Two devices can compare their
            // boards as plain strings.
            std::string owners;
            for (int p = 0; p < m->FieldSize; ++p)
                owners.push_back(m->Field[p][0] < 0 ? '.' : static_cast<char>('0' + m->Field[p][0]));
            out["seat"] = m->boardControl.myPlayerNumber;
            out["board"] = owners;
            out["log"] = log;
            out["dropped"] = m->onlineGame->droppedCalls;
            out["info"] = m->infoLine();
            out["over"] = gameOver(*m);
            Json reasons = Json::array();
            // All three seats are listed, so the index is the seat even in a game of two.
            for (int seat = 0; seat < 3; ++seat) reasons.push_back(m->labelText(Main::nameBar(seat).reason));
            out["reasons"] = reasons;
        }
        Json errors = Json::array();
        for (const auto& line : driver.platform.errorLines) errors.push_back(line);
        out["errors"] = errors;
        return out;
    });

    // design WIDGET true|false: a toggle's state as the screen's design gives it, shown or not (the
    // fill-with-computers toggle of the online setup is never shown).
    driver.add("design", [&driver](const Command& c) {
        // Looks the toggle up directly rather than through reachableWidget(), which would refuse
        // one that is not shown.
        platform::Screen* screen = driver.platform.currentScreen();
        auto* toggle = screen ? screen->widgets.find<platform::Toggle>(c.word(1, "WIDGET")) : nullptr;
        if (!toggle) throw CommandError("no toggle named " + c.word(1, "WIDGET"));
        const std::string& value = c.word(2, "true|false");
        if (value != "true" && value != "false") throw CommandError("expected true or false");
        // Assigns the state itself, where the toggle command goes through set() and then runs the
        // platform's due work. The value is checked first, so a bad word changes nothing.
        toggle->isOn = value == "true";
        return Json::object();
    });
}

} // namespace quarnix::tools
