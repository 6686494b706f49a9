/*
 * Tests the analytics writer that appends each event as one JSON line to a file in a given folder.
 * A fixed clock makes whole lines comparable, and a folder per process is emptied before and after
 * each test. Events reach the file only between switching on and switching off.
 */
#include "platform/FileAnalytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quarnix::platform {
namespace {

// A file that cannot be opened gives an empty list, because the first getline already fails.
std::vector<std::string> lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class FileAnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quarnix-analytics-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    // 2024-05-01T12:00:00Z
    FileAnalytics::WallClock clock = [] {
        // The same instant on each call, so events sent one after another carry equal times.
        return std::chrono::system_clock::time_point(std::chrono::seconds(1714564800));
    };
};

TEST_F(FileAnalyticsTest, AppendsOneLinePerEventOnlyWhileSwitchedOn) {
    FileAnalytics analytics(folder, clock);
    analytics.sendEvent("BeforeConsent");
    EXPECT_FALSE(std::filesystem::exists(analytics.file())) << "off until switched on";
    analytics.setEnabled(true);
    analytics.sendEvent("StartGame");
    analytics.sendEvent("Field0Start");
    analytics.setEnabled(false);
    analytics.sendEvent("AfterwardsOff");
    EXPECT_EQ(lines(analytics.file()), (std::vector<std::string>{
                                           R"({"event":"StartGame","time":"2024-05-01T12:00:00Z"})",
                                           R"({"event":"Field0Start","time":"2024-05-01T12:00:00Z"})",
                                       }));
    // A new run adds to the file.
    FileAnalytics again(folder, clock);
    // A new object starts switched off, whatever the earlier one was set to.
    again.setEnabled(true);
    again.sendEvent("ContinueGame");
    // Two lines from the first object and one from the second: opening the file again does not
    // truncate it.
    EXPECT_EQ(lines(analytics.file()).size(), 3u);
    // The two events sent while switched off do not count as lost.
    EXPECT_EQ(analytics.lostEvents(), 0);
}

TEST_F(FileAnalyticsTest, NamesAreWrittenAsJsonStrings) {
    EXPECT_EQ(analyticsLine("a\"b\\c\nd\x01", clock()),
              R"({"event":"a\"b\\c\u000ad\u0001","time":"2024-05-01T12:00:00Z"})");
}

TEST_F(FileAnalyticsTest, AnUnwritableFolderLosesTheEventNotTheGame) {
    // Neither folder level exists, so the write fails. sendEvent must not throw here; it only
    // raises the count of lost events.
    FileAnalytics analytics(folder / "missing" / "deeper", clock);
    analytics.setEnabled(true);
    analytics.sendEvent("StartGame");
    EXPECT_EQ(analytics.lostEvents(), 1);
}

} // namespace
} // namespace quarnix::platform
