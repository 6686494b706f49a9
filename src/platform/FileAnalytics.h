#pragma once

#include "platform/BoundedLogFile.h"
#include "platform/Platform.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quarnix::platform {

// The analytics service of the real platform, kept on the device: while collection is switched on,
// every event is appended as one JSON line to a file in the data folder. Nothing is sent anywhere.
// A file that cannot be written loses the event, never the game; the file is bounded.
class FileAnalytics final : public Analytics {
  public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::string_view fileName = "analytics.jsonl";
    // Past it the older half of the events goes (some ten thousand events stay).
    static constexpr std::size_t maxFileSize = 1024 * 1024;

    // Off until the menu switches it on with the user's consent.
    explicit FileAnalytics(std::filesystem::path dataFolder,
                           WallClock clock = std::chrono::system_clock::now);

    void setEnabled(bool collect) override { enabled_ = collect; }
    void sendEvent(std::string_view name) override;

    bool enabled() const { return enabled_; }
    std::filesystem::path file() const { return folder_ / fileName; }
    // Events that could not be written since the start.
    int lostEvents() const { return lost_; }

  private:
    std::filesystem::path folder_;
    WallClock clock_;
    BoundedLogFile file_;
    bool enabled_ = false;
    int lost_ = 0;
};

// One event as the line FileAnalytics writes, without the line break:
// {"event":"StartGame","time":"2024-05-01T12:00:00Z"}
std::string analyticsLine(std::string_view event, std::chrono::system_clock::time_point at);

} // namespace quarnix::platform
