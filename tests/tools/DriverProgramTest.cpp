// quarnix-driver as a program: where its files go when it is not told.
#include "storage/DataFolderLock.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Scratch {
  public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "quarnix-driver-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    fs::path path;
};

bool isEmpty(const fs::path& folder) {
    return fs::is_directory(folder) && fs::directory_iterator(folder) == fs::directory_iterator();
}

TEST(DriverProgram, WithoutDataFolderUsesAFreshTemporaryOneAndLeavesNothing) {
    Scratch work, temporary, io;
    ASSERT_FALSE(work.path.empty() || temporary.path.empty() || io.path.empty());
    // A saved game left in the working directory must not be picked up.
    std::ofstream(work.path / "Gamedata.dat") << "not a saved game";
    std::ofstream(io.path / "commands")
        << "set CountOfRealPlayers 2\nset StartPlayer 0\nstart\ntap 0\nquit\n";
    const std::string command = "cd '" + work.path.string() + "' && TMPDIR='" + temporary.path.string() +
                                "' '" + QUARNIX_BINARY_DIR "/tools/driver/quarnix-driver' <'" +
                                (io.path / "commands").string() + "' >'" + (io.path / "answers").string() +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream answers(io.path / "answers");
    const std::string text{std::istreambuf_iterator<char>(answers), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(R"("log":[])"), std::string::npos) << "the game saved without a complaint: " << text;
    EXPECT_EQ(text.find("not written"), std::string::npos) << text;
    EXPECT_EQ(fs::file_size(work.path / "Gamedata.dat"), 16u) << "the working directory is left alone";
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path), fs::directory_iterator()), 1);
    EXPECT_TRUE(isEmpty(temporary.path)) << "the fresh folder is removed at the end";
}

const std::string driverProgram = QUARNIX_BINARY_DIR "/tools/driver/quarnix-driver";

std::string textOf(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the driver on `folder` with the commands; a driver that blocks is killed after a while, which
// fails the caller's check of the exit status. Returns the exit status and the answers.
std::pair<int, std::string> runDriver(const fs::path& io, const fs::path& folder, const std::string& commands,
                                      const std::string& prefix = "") {
    std::ofstream(io / "commands") << commands;
    const std::string command = prefix + "timeout 30 '" + driverProgram + "' --data '" + folder.string() +
                                "' <'" + (io / "commands").string() + "' >'" + (io / "answers").string() +
                                "' 2>'" + (io / "errors").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(io / "answers") + textOf(io / "errors")};
}

// Reads every file at the start (the menu the settings, the sign-in the identity, a continued game the
// saved game) and writes each again: the consent the settings, the sign-in a new identity, a turn of
// a new game the saved game.
const std::string readThenSave =
    "menu\npress Pcontinue\npress ConnectToGoogleClick\nset ReturnGame true\nstart\n"
    "set ReturnGame false\nset CountOfRealPlayers 2\nset StartPlayer 0\nstart\ntap 0\n"
    "quit\n";

// Whatever stands in the place of a data file, the driver neither blocks on it nor writes through it
// to a file outside the folder; it says what it found and plays on with the defaults.
TEST(DriverProgram, WhatStandsInPlaceOfADataFileIsReportedNeverFollowedNorWaitedOn) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path& place, const fs::path& outside)> make; // false: not here
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p, const fs::path&) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"a folder", [](const fs::path& p, const fs::path&) { return fs::create_directory(p); }},
        // The null device, made here; only a privileged run may make device nodes.
        {"a device", [](const fs::path& p,
                        const fs::path&) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
        {"a link to a file outside",
         [](const fs::path& p, const fs::path& outside) {
             fs::create_symlink(outside, p);
             return true;
         }},
        {"a link loop",
         [](const fs::path& p, const fs::path&) {
             fs::create_symlink(p.filename(), p);
             return true;
         }},
        {"a dangling link",
         [](const fs::path& p, const fs::path&) {
             fs::create_symlink(p.parent_path() / "nowhere", p);
             return true;
         }},
        {"an unreadable file",
         [](const fs::path& p, const fs::path&) {
             std::ofstream(p) << "garbage";
             return ::chmod(p.c_str(), 0) == 0;
         }},
        {"a 1 GiB file",
         [](const fs::path& p, const fs::path&) {
             std::ofstream(p) << "x";
             fs::resize_file(p, std::uintmax_t{1} << 30); // sparse: no disk is used
             return true;
         }},
    };
    struct File {
        const char* name;
        const char* report;     // what the log line about it starts with, where the game logs one
        const char* notWritten; // what the log says when a folder in its place keeps it from being written
    };
    const File files[] = {
        {"data.dat", "settings file", "settings file not saved"},
        {"Gamedata.dat", "saved game", "saved game not written"},
        {"player-identity.txt", nullptr, nullptr},
        {"quarnix.lock", nullptr, "cannot open"},
    };
    for (const File& file : files)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " as " + file.name);
            Scratch scratch, io;
            const fs::path folder = scratch.path / "data", outside = scratch.path / "outside";
            fs::create_directory(folder);
            std::ofstream(outside) << "not the game's";
            const fs::path place = folder / file.name;
            if (!c.make(place, outside)) continue;
            const auto [status, answers] = runDriver(io.path, folder, readThenSave);
            EXPECT_EQ(status, 0) << answers;
            if (file.report) {
                EXPECT_NE(answers.find(file.report), std::string::npos) << answers;
            }
            EXPECT_EQ(textOf(outside), "not the game's");
            // A new file replaced whatever it was, except a folder, which is not the game's to remove.
            if (std::string(c.what) == "a folder") {
                EXPECT_TRUE(fs::is_directory(place));
                if (file.notWritten) {
                    EXPECT_NE(answers.find(file.notWritten), std::string::npos) << answers;
                }
            } else {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(place)));
                EXPECT_LT(fs::file_size(place), 4096u);
            }
        }
}

TEST(DriverProgram, MakesAMissingDataFolderPrivateAndSavesIntoIt) {
    Scratch scratch, io;
    const fs::path folder = scratch.path / "not" / "there";
    // A loose umask changes nothing: the folder and what the game writes stay the player's alone.
    const auto [status, answers] = runDriver(
        io.path, folder, "set CountOfRealPlayers 2\nset StartPlayer 0\nstart\ntap 0\nquit\n", "umask 000; ");
    ASSERT_EQ(status, 0) << answers;
    EXPECT_EQ(answers.find("not written"), std::string::npos) << answers;
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "Gamedata.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// A second driver on a folder in use refuses to start, and the first one plays on and saves as before.
TEST(DriverProgram, ASecondDriverOnAFolderInUseRefusesAndTheFirstLosesNothing) {
    Scratch scratch, io, io2;
    const fs::path folder = scratch.path;
    // The first driver waits on its input, holding the folder, until the FIFO is written.
    const fs::path input = io.path / "input";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    const std::string first = "'" + driverProgram + "' --data '" + folder.string() + "' <'" + input.string() +
                              "' >'" + (io.path / "answers").string() + "' 2>&1 &";
    ASSERT_EQ(std::system(first.c_str()), 0);
    std::ofstream feed(input);
    feed << "set CountOfRealPlayers 2\nset StartPlayer 0\nstart\ntap 0\nwait 1000\n" << std::flush;
    // Once the first driver has answered all five lines it has saved its game, holds the folder and
    // writes nothing more until it is fed again.
    auto answered = [&] {
        const std::string text = textOf(io.path / "answers");
        return std::count(text.begin(), text.end(), '\n');
    };
    for (int wait = 0; wait < 500 && answered() < 5; ++wait) ::usleep(20000);
    ASSERT_EQ(answered(), 5) << textOf(io.path / "answers");
    ASSERT_TRUE(fs::exists(folder / "Gamedata.dat"));
    const std::string saved = textOf(folder / "Gamedata.dat");

    const auto [status, answers] = runDriver(io2.path, folder, readThenSave);
    EXPECT_EQ(status, 3);
    EXPECT_NE(answers.find("in use"), std::string::npos) << answers;
    EXPECT_TRUE(textOf(folder / "Gamedata.dat") == saved) << "the second one wrote nothing";

    feed << "tap 1\nwait 1000\nstate\nquit\n" << std::flush;
    feed.close();
    // The folder is free again once the first driver has ended.
    for (int wait = 0; wait < 500 && !quarnix::DataFolderLock(folder).held(); ++wait) ::usleep(20000);
    const std::string firstAnswers = textOf(io.path / "answers");
    EXPECT_EQ(firstAnswers.find("\"ok\":false"), std::string::npos) << firstAnswers;
    EXPECT_FALSE(textOf(folder / "Gamedata.dat") == saved) << "the first one saved its next turn";
}

} // namespace
