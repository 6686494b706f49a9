/*
 * Takes one command line at a time, finds the handler registered under its first word and returns
 * a single line of JSON. Handlers report failure by throwing, and handle() turns that into an
 * error answer, so they need no error format of their own. Time is either virtual, moving when a
 * command advances it, or tied to the wall clock, in which case the platform is brought up to date
 * before each command runs.
 */
#include "Driver.h"

#include "game/Main.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <thread>

namespace quarnix::tools {

// Skips k words in the raw line and then one separator, so further spaces belong to the argument:
// tail(2) of "type W  a" is " a" with its leading space. The result is empty when the line ends
// before or right after the k-th word.
std::string Command::tail(std::size_t k) const {
    std::size_t at = 0;
    for (std::size_t word = 0; word < k; ++word) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) return {};
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    if (at < line.size()) ++at; // the single separator after the last word belongs to no argument
    return line.substr(at);
}

const std::string& Command::word(std::size_t k, const char* what) const {
    if (k >= words.size()) throw CommandError(std::string("missing argument: ") + what);
    return words[k];
}

// The whole word must be the number: "12a", "+5" and a value too large for int are all refused.
int Command::number(std::size_t k, const char* what) const {
    const std::string& text = word(k, what);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        throw CommandError(std::string("not a whole number for ") + what + ": " + text);
    return value;
}

Driver::Driver(platform::headless::HeadlessPlatform& platform_, bool interactive_)
    : platform(platform_), interactive(interactive_) {
    add("quit", [this](const Command&) {
        quit_ = true;
        return Json::object();
    });
    add("help", [this](const Command&) {
        Json names = Json::array();
        for (const auto& [name, handler] : handlers_) names.push_back(name);
        return Json{{"commands", names}};
    });
    // The order matters: the menu commands add "press" again after the game commands have, and
    // add() replaces the earlier handler. The menu's version tries the game's buttons first, so it
    // serves both screens.
    registerSettingsCommands(*this);
    registerGameCommands(*this);
    registerMenuCommands(*this);
    registerOnlineCommands(*this);
    registerRecordCommands(*this);
    registerCoachCommands(*this);
}

void Driver::catchUp() {
    const auto now = std::chrono::steady_clock::now();
    // On the virtual clock only the starting mark moves, so time spent there is not made up in one
    // jump when real time is switched on.
    if (!realtime) {
        wallClock_ = now;
        return;
    }
    // Whole milliseconds; the rest is kept for the next step, so the clocks never drift apart.
    const auto gone = std::chrono::duration_cast<platform::Millis>(now - wallClock_);
    platform.advance(gone);
    wallClock_ += gone;
}

bool Driver::pace(platform::Millis span, const std::function<bool()>& until) {
    if (!realtime) {
        // On the virtual clock, in ticks, so that a condition is seen when it comes true.
        const platform::Millis step(20);
        // A span of 50 ms goes in steps of 20, 20 and 10. The condition is tested before each step
        // and once more after the last, so a span of 0 still tests it once.
        for (platform::Millis gone{0}; gone < span; gone += step) {
            if (until && until()) return true;
            platform.advance(std::min(step, span - gone));
        }
        return until && until();
    }
    const auto end = std::chrono::steady_clock::now() + span;
    for (;;) {
        // The clock catches up before the test, so the condition sees what has come due, and the
        // deadline is looked at only after a failed test.
        catchUp();
        if (until && until()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Driver::add(const std::string& name, Handler handler) {
    handlers_[name] = std::move(handler);
}

Main* Driver::game() const {
    return dynamic_cast<Main*>(platform.currentScreen());
}

Main& Driver::requireGame() const {
    Main* main = game();
    if (!main) throw CommandError("the game screen is not open (use start)");
    return *main;
}

std::string Driver::handle(const std::string& line) {
    Command command{line, {}};
    std::istringstream words(line);
    for (std::string word; words >> word;) command.words.push_back(word);
    Json answer = Json::object();
    try {
        if (command.words.empty()) throw CommandError("empty command");
        if (realtime) catchUp();
        auto it = handlers_.find(command.words[0]);
        if (it == handlers_.end()) throw CommandError("unknown command: " + command.words[0]);
        Json fields = it->second(command);
        // Set first because keys keep their insertion order, which puts "ok" at the front of the
        // line.
        answer["ok"] = true;
        if (fields.is_object())
            for (const auto& [key, value] : fields.items()) answer[key] = value;
    } catch (const std::exception& failure) {
        // The answer is replaced as a whole, so no field gathered before the failure is left in
        // it.
        answer = Json{{"ok", false}, {"error", failure.what()}};
    }
    return dumpLine(answer);
}

} // namespace quarnix::tools
