#pragma once

#include <string_view>

namespace quarnix::rooms {

enum class LogLevel { Error, Warn, Info, Debug };

// One line per call on stderr, with time and level; safe from every thread. Nothing a client sent
// (names, properties, calls) goes into the log: only counts, ids and addresses.
void setLogLevel(LogLevel level);
bool logEnabled(LogLevel level);
void log(LogLevel level, std::string_view message);

bool parseLogLevel(std::string_view text, LogLevel& out);

} // namespace quarnix::rooms
