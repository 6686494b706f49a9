#include "StorageFixture.h"

#include "storage/SettingsFile.h"

#include <csignal>
#include <sys/resource.h>

namespace quarnix::testing {
namespace {

using Kind = SettingsReadOutcome::Kind;

class AtomicWrite : public StorageFixture {
  protected:
    // Runs `work` in a child process whose files may grow to `limit` bytes at most; returns how it ended.
    template <class Work> int inChild(rlim_t limit, bool killedByLimit, Work work) {
        pid_t child = ::fork();
        if (child == 0) {
            rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            // Ignored, a write past the limit fails as on a full disk; by default it kills the process.
            std::signal(SIGXFSZ, killedByLimit ? SIG_DFL : SIG_IGN);
            ::_exit(work());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // Settings whose file is far larger than the old one.
    static void makeLongSettings() { SessionData::PlayerName.assign(100000, 'n'); }
};

TEST_F(AtomicWrite, AFailedWriteLeavesThePreviousFile) {
    SessionData::AI1Name = "Old";
    ASSERT_FALSE(writeSettingsFile(folder));
    const std::size_t oldSize = std::filesystem::file_size(settingsFile());
    const std::string target = folder.string();
    int status = inChild(oldSize + 1000, false, [&] {
        makeLongSettings();
        SessionData::AI1Name = "New";
        return writeSettingsFile(target) ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reports its failure";
    SessionData::resetToDefaults();
    EXPECT_EQ(readSettingsFile(folder).kind, Kind::Loaded);
    EXPECT_EQ(SessionData::AI1Name, "Old");
    EXPECT_EQ(std::filesystem::file_size(settingsFile()), oldSize);
    EXPECT_EQ(strayFiles("data.dat"), std::vector<std::string>{}) << "the temporary file is removed";
}

TEST_F(AtomicWrite, KilledWhileWritingLeavesTheOldFileThatLoads) {
    SessionData::AI1Name = "Old";
    ASSERT_FALSE(writeSettingsFile(folder));
    const std::size_t oldSize = std::filesystem::file_size(settingsFile());
    const std::string target = folder.string();
    int status = inChild(oldSize + 1000, true, [&] {
        makeLongSettings();
        SessionData::AI1Name = "New";
        writeSettingsFile(target);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the process died in the middle of the write";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    SessionData::resetToDefaults();
    EXPECT_EQ(readSettingsFile(folder).kind, Kind::Loaded);
    EXPECT_EQ(SessionData::AI1Name, "Old");
}

// Killed at arbitrary moments while it rewrites the file over and over, the process always leaves
// one of the two versions behind, whole.
TEST_F(AtomicWrite, KilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const std::string target = folder.string();
    for (int round = 0; round < 20; ++round) {
        SessionData::AI1Name = "Old";
        ASSERT_FALSE(writeSettingsFile(folder));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        if (child == 0) {
            makeLongSettings();
            for (int i = 0;; ++i) {
                SessionData::AI1Name = i % 2 ? "Old" : "New";
                writeSettingsFile(target);
                if (i == 0) (void)!::write(ready[1], "x", 1);
            }
        }
        char signal;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::usleep(static_cast<useconds_t>(200 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);

        SessionData::resetToDefaults();
        ASSERT_EQ(readSettingsFile(folder).kind, Kind::Loaded) << "round " << round;
        EXPECT_TRUE(SessionData::AI1Name == "Old" || SessionData::AI1Name == "New") << SessionData::AI1Name;
    }
}

} // namespace
} // namespace quarnix::testing
