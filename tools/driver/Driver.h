#pragma once

#include "../common/Json.h"
#include "platform/headless/HeadlessPlatform.h"

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnix {
class Main;
}

namespace quarnix::tools {

// A wrong command, a bad argument or a refused action: answered as {"ok":false,"error":…}.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One command line split into words; tail(k) is the raw text after the first k words, for
// arguments that may hold spaces (names, typed text).
struct Command {
    std::string line;
    std::vector<std::string> words;
    std::string tail(std::size_t k) const;
    const std::string& word(std::size_t k, const char* what) const;
    int number(std::size_t k, const char* what) const;
};

// The game's controllers on the headless platform, one command a line, one JSON answer a line.
class Driver {
  public:
    using Handler = std::function<Json(const Command&)>; // returns the answer's fields besides "ok"

    explicit Driver(platform::headless::HeadlessPlatform& platform, bool interactive);

    void add(const std::string& name, Handler handler);
    // Never throws: every failure becomes an error answer.
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }

    platform::headless::HeadlessPlatform& platform;
    bool interactive;
    // In real time the virtual clock follows the wall clock (online play against a real server).
    bool realtime = false;
    // Moves the clock up to now (real time only).
    void catchUp();
    // Lets `span` pass, in real time in steps, or at once on the virtual clock; stops early when
    // `until` holds. Returns whether it held.
    bool pace(platform::Millis span, const std::function<bool()>& until = {});
    // The open game screen, or null.
    Main* game() const;
    // The open game screen; a CommandError when there is none.
    Main& requireGame() const;

  private:
    std::chrono::steady_clock::time_point wallClock_ = std::chrono::steady_clock::now();
    std::map<std::string, Handler> handlers_;
    bool quit_ = false;
};

void registerSettingsCommands(Driver& driver);
void registerGameCommands(Driver& driver);
void registerMenuCommands(Driver& driver);
void registerOnlineCommands(Driver& driver);
void registerRecordCommands(Driver& driver);
void registerCoachCommands(Driver& driver);
// Presses the game screen's button that runs `handler` (Undoclick, LeaveGame, …). False when the
// game screen is not open or no game button runs that handler; a CommandError when it is not shown.
bool pressGameButton(Driver& driver, const std::string& handler);
// The board drawn as text for people.
std::string boardText(const Main& main);

} // namespace quarnix::tools
