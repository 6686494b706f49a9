#include "StorageFixture.h"

#include "storage/AtomicFile.h"
#include "storage/PrivateFile.h"
#include "storage/SavedGame.h"
#include "storage/SettingsFile.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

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
        removeStaleTemporaries(folder); // as the next start does once it holds the folder
        ASSERT_EQ(readSettingsFile(folder).kind, Kind::Loaded) << "round " << round;
        EXPECT_TRUE(SessionData::AI1Name == "Old" || SessionData::AI1Name == "New") << SessionData::AI1Name;
        EXPECT_EQ(strayFiles("data.dat"), std::vector<std::string>{})
            << "what the kill left went at the start";
    }
}

class StaleTemporaries : public StorageFixture {
  protected:
    void touch(const std::filesystem::path& file, const std::string& text = "x") const {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// What a kill between the temporary file and the rename leaves goes at the next start, also what
// older builds left; the data files and anything else in the folder stay.
TEST_F(StaleTemporaries, LeftoversOfInterruptedSavesGoAndNothingElse) {
    SessionData::AI1Name = "Kept";
    ASSERT_FALSE(writeSettingsFile(folder));
    copyFixture("game-short", folder / "Gamedata.dat");
    // A leftover exactly as a save makes it.
    std::string made = (folder / "Gamedata.dat.tmp-XXXXXX").string();
    const int fd = ::mkstemp(made.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    for (const char* leftover : {"data.dat.a1B2c3", "Gamedata.dat.ZZ9zz9", "player-identity.txt.new",
                                 "error.log.tmp-Ab12Cd", "aids.dat.tmp-000000"})
        touch(folder / leftover);
    const std::vector<std::string> unrelated = {
        "Gamedata.dat.bak",    "Gamedata.dat.a1B2c", "Gamedata.dat.a1B2c3d", "Gamedata.dat.a1-2c3",
        "Gamedata.dat.a1B2c.", "other.dat.a1B2c3",   "xdata.dat.a1B2c3",     "data.datXa1B2c3",
        "notes.txt",           "analytics.jsonl",    "Gamedata.dat.",        "data.dat.a1B2c3.tmp",
        "x.tmp-abc",           "x.tmp-abcdefg",      ".tmp-abcdef",          "quarnix.lock",
    };
    for (const auto& name : unrelated) touch(folder / name);
    // Not files of ours even by name: a folder, links to a file outside and to nowhere, and a leftover
    // in a subfolder.
    std::filesystem::create_directory(folder / "Gamedata.dat.tmp-Folder");
    const std::filesystem::path outside = folder.string() + "-outside";
    touch(outside, "not the game's");
    std::filesystem::create_symlink(outside, folder / "Gamedata.dat.tmp-Link12");
    std::filesystem::create_symlink(folder / "missing", folder / "data.dat.Dang1e");
    std::filesystem::create_directory(folder / "sub");
    touch(folder / "sub" / "Gamedata.dat.a1B2c3");

    EXPECT_EQ(removeStaleTemporaries(folder), 6);
    EXPECT_EQ(removeStaleTemporaries(folder / "absent"), 0);
    SessionData::resetToDefaults();
    EXPECT_EQ(readSettingsFile(folder).kind, SettingsReadOutcome::Kind::Loaded);
    EXPECT_EQ(SessionData::AI1Name, "Kept");

    std::vector<std::string> expected = unrelated;
    for (const char* name : {"data.dat", "Gamedata.dat", "Gamedata.dat.tmp-Folder", "Gamedata.dat.tmp-Link12",
                             "data.dat.Dang1e", "sub"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesLeft(), expected);
    EXPECT_EQ(readText(outside), "not the game's");
    EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "Gamedata.dat.a1B2c3"));
    EXPECT_EQ(std::filesystem::file_size(folder / "Gamedata.dat"),
              std::filesystem::file_size(fixturesDir() / "game-short.dat"));
    std::filesystem::remove(outside);
}

// A save never meets the cleanup halfway: its temporary file is gone again when it returns.
TEST_F(StaleTemporaries, ASaveLeavesNoTemporaryForTheCleanupToFind) {
    ASSERT_FALSE(writeSettingsFile(folder));
    ASSERT_FALSE(writeSettingsFile(folder));
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"data.dat"});
    EXPECT_EQ(removeStaleTemporaries(folder), 0);
}

} // namespace
} // namespace quarnix::testing
