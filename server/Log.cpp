/*
 * Filters messages by a process-wide level and writes each one that passes to stderr as a single
 * UTC-stamped line. The level is atomic, so it can change while other threads log. The whole line
 * is built before writeMutex is taken, so threads wait on each other only for the write and flush.
 */
#include "Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace quarnix::rooms {

namespace {
std::atomic<int> currentLevel{static_cast<int>(LogLevel::Info)};
std::mutex writeMutex;
} // namespace

void setLogLevel(LogLevel level) {
    currentLevel.store(static_cast<int>(level));
}

bool logEnabled(LogLevel level) {
    // Lower values are more severe: at Info (2), Error (0) passes and Debug (3) does not.
    return static_cast<int>(level) <= currentLevel.load(std::memory_order_relaxed);
}

void log(LogLevel level, std::string_view message) {
    if (!logEnabled(level)) return;
    // Indexed by the enum value, so the order must follow LogLevel.
    static constexpr const char* names[] = {"error", "warn", "info", "debug"};
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
    // Adding 1000 and dropping the first digit keeps leading zeros: 7 ms gives "1007", then "007".
    std::string line = std::string(stamp) + "." + std::to_string(1000 + ms).substr(1) + "Z " +
                       names[static_cast<int>(level)] + " " + std::string(message) + "\n";
    std::lock_guard lock(writeMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Matches exact lower-case names; on any other text out is left untouched.
bool parseLogLevel(std::string_view text, LogLevel& out) {
    if (text == "error")
        out = LogLevel::Error;
    else if (text == "warn")
        out = LogLevel::Warn;
    else if (text == "info")
        out = LogLevel::Info;
    else if (text == "debug")
        out = LogLevel::Debug;
    else
        return false;
    return true;
}

} // namespace quarnix::rooms
