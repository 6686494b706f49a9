/*
 * Writes each event as one JSON line while collection is on. sendEvent takes the time from the
 * clock, analyticsLine builds the text and the bounded file adds the line break. A failed append
 * only raises the lost count.
 */
#include "platform/FileAnalytics.h"

#include <cstdio>
#include <ctime>

namespace quarnix::platform {

namespace {

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

std::string utcTimestamp(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace

std::string analyticsLine(std::string_view event, std::chrono::system_clock::time_point at) {
    std::string line = "{\"event\":";
    appendJsonString(line, event);
    line += ",\"time\":";
    appendJsonString(line, utcTimestamp(at));
    line += '}';
    return line;
}

// file_ is built from folder_, so folder_ must stay declared before it.
FileAnalytics::FileAnalytics(std::filesystem::path dataFolder, WallClock clock)
    : folder_(std::move(dataFolder)), clock_(std::move(clock)), file_(folder_ / fileName, maxFileSize) {}

void FileAnalytics::sendEvent(std::string_view name) {
    if (!enabled_) return;
    if (!file_.append(analyticsLine(name, clock_()))) ++lost_;
}

} // namespace quarnix::platform
