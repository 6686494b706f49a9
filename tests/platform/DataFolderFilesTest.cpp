// The data folder's files: private whatever the umask, never followed through a link or waited on,
// the error log bounded, and one process at a time.
#include "platform/BoundedLogFile.h"
#include "platform/GameServices.h"
#include "storage/DataFolderLock.h"
#include "storage/PrivateFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace quarnix::testing {
namespace {

namespace fs = std::filesystem;

// Gives a test its own scratch directory. The data folder is only named here, not created, so that
// a test can check how it comes into being. The file outside it holds a known text; comparing that
// text later shows whether a write went through a link.
class DataFolderFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string;
        // afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "quarnix-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        folder = scratch / "data";
        outside = scratch / "outside";
        std::ofstream(outside) << "not the game's";
    }
    void TearDown() override { fs::remove_all(scratch); }

    static std::string textOf(const fs::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static mode_t modeOf(const fs::path& path) {
        // lstat describes a link itself and not its target. The status starts zeroed, so a path
        // that does not exist yields mode 0 and fails the comparison. The mask drops the file type
        // and keeps the permission bits.
        struct stat status {};
        ::lstat(path.c_str(), &status);
        return status.st_mode & 07777;
    }

    fs::path scratch, folder, outside;
};

// The folder, a written file, the error log and the identity, made under a loose and a strict umask.
TEST_F(DataFolderFiles, EverythingWrittenIsThePlayersAloneWhateverTheUmask) {
    for (mode_t mask : {mode_t{0}, mode_t{077}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        // Without this the second round would find the first round's files and say nothing about
        // how new ones are created.
        fs::remove_all(folder);
        // The umask belongs to the whole process, so the earlier value is kept and put back once
        // the writes are done.
        const mode_t before = ::umask(mask);
        // The folder helpers and file writers used here return something true on failure, hence
        // ASSERT_FALSE. Neither level of this path exists yet, so the parent has to be made as
        // well.
        ASSERT_FALSE(makePrivateFolder(folder / "deeper"));
        ASSERT_FALSE(writePrivateFile(folder / "deeper" / "data.dat", "settings"));
        platform::BoundedLogFile log(folder / "deeper" / "error.log", 1024);
        ASSERT_TRUE(log.append("a line"));
        platform::LocalGameServices services((folder / "deeper").string());
        ASSERT_TRUE(services.signIn());
        ::umask(before);
        EXPECT_EQ(modeOf(folder / "deeper"), 0700u);
        for (const char* file : {"data.dat", "error.log", "player-identity.txt"})
            EXPECT_EQ(modeOf(folder / "deeper" / file), 0600u) << file;
    }
}

TEST_F(DataFolderFiles, AnExistingFolderOpenToOthersIsClosedToTheirWrites) {
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    // Only the write bits of group and others are taken away: 0777 becomes 0755. An existing
    // folder is not narrowed to the 0700 that a new one gets.
    ASSERT_FALSE(makePrivateFolder(folder));
    EXPECT_EQ(modeOf(folder), 0755u);
}

// Links planted where the game writes: the link is replaced, its target never touched.
TEST_F(DataFolderFiles, ALinkInPlaceOfAWrittenFileIsReplacedNotFollowed) {
    ASSERT_FALSE(makePrivateFolder(folder));
    // The identity's ".new" name is planted too: signing in must succeed and leave the target
    // alone even when that name is already a link.
    for (const char* name : {"player-identity.txt", "player-identity.txt.new", "error.log", "data.dat"})
        fs::create_symlink(outside, folder / name);
    ASSERT_FALSE(writePrivateFile(folder / "data.dat", "settings"));
    platform::BoundedLogFile log(folder / "error.log", 1024);
    EXPECT_TRUE(log.append("a line"));
    platform::LocalGameServices services(folder.string());
    EXPECT_TRUE(services.signIn());
    EXPECT_EQ(textOf(outside), "not the game's");
    // symlink_status looks at the entry itself. A status that follows links would also accept an
    // untouched link, since its target is a regular file.
    for (const char* name : {"player-identity.txt", "error.log", "data.dat"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
    // The outside text has 14 characters, so an id of 32 cannot simply be that text read through
    // the link.
    EXPECT_EQ(services.userId().size(), 32u);
}

TEST_F(DataFolderFiles, ReadingTellsWhatStandsThereWithoutWaitingOrFollowing) {
    using Outcome = PrivateFileContent::Outcome;
    ASSERT_FALSE(makePrivateFolder(folder));
    // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so a
    // reader that waits would hang the test.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder / "folder");
    fs::create_symlink(outside, folder / "link");
    // This link names itself, so following it can never end. The dangling one below must still
    // count as NotAFile and not as Missing, because the link itself exists.
    fs::create_symlink("loop", folder / "loop");
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    std::ofstream(folder / "huge") << "x";
    // One byte is written and the file then stretched to 1 GiB (1073741824 bytes), far above the
    // 1024 allowed in the reads below.
    fs::resize_file(folder / "huge", std::uintmax_t{1} << 30);
    ASSERT_FALSE(writePrivateFile(folder / "file", "content"));
    struct Case {
        const char* name;
        Outcome outcome;
    };
    for (const Case& c :
         {Case{"fifo", Outcome::NotAFile}, Case{"folder", Outcome::NotAFile}, Case{"link", Outcome::NotAFile},
          Case{"loop", Outcome::NotAFile}, Case{"dangling", Outcome::NotAFile},
          Case{"huge", Outcome::TooLarge}, Case{"absent", Outcome::Missing}, Case{"file", Outcome::Read}}) {
        SCOPED_TRACE(c.name);
        const PrivateFileContent content = readPrivateFile(folder / c.name, 1024);
        EXPECT_EQ(content.outcome, c.outcome) << content.reason;
        // The reason is empty for a successful read and filled for the other outcomes, Missing
        // included.
        EXPECT_EQ(content.reason.empty(), c.outcome == Outcome::Read);
    }
    const std::vector<std::uint8_t> bytes = readPrivateFile(folder / "file", 1024).bytes;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "content");
    // Removing what stands there takes links and special files, never a folder or a link's target.
    for (const char* name : {"fifo", "link", "loop", "dangling"}) EXPECT_TRUE(removeFileEntry(folder / name));
    EXPECT_FALSE(removeFileEntry(folder / "folder"));
    EXPECT_TRUE(fs::is_directory(folder / "folder"));
    EXPECT_EQ(textOf(outside), "not the game's");
}

TEST_F(DataFolderFiles, TheErrorLogKeepsItsNewestLinesWithinItsBound) {
    ASSERT_FALSE(makePrivateFolder(folder));
    // A FIFO in its place is no log: it goes, and a new file is begun, without waiting on a reader.
    ASSERT_EQ(::mkfifo((folder / "error.log").c_str(), 0600), 0);
    // The thousand lines come to 70 + 720 + 8100 = 8890 bytes with their newlines, more than twice
    // the bound, so older lines have to be dropped along the way.
    constexpr std::size_t bound = 4096;
    platform::BoundedLogFile log(folder / "error.log", bound);
    for (int line = 0; line < 1000; ++line) ASSERT_TRUE(log.append("line " + std::to_string(line)));
    ASSERT_TRUE(log.append(std::string(10 * bound, 'x'))); // cut to fit, never grows the file past it
    ASSERT_TRUE(log.append("last"));
    const std::string text = textOf(folder / "error.log");
    EXPECT_LE(text.size(), bound);
    EXPECT_EQ(text.substr(text.size() - 5), "last\n");
    EXPECT_NE(text.find("line 999\n"), std::string::npos);
    EXPECT_EQ(text.find("line 0\n"), std::string::npos);
    EXPECT_TRUE(text.starts_with("line ") || text.starts_with("xxx")) << "the kept part starts at a line";
}

TEST_F(DataFolderFiles, OneProcessHoldsAFolderAtATime) {
    ASSERT_FALSE(makePrivateFolder(folder));
    {
        // The inner block ends the first holder's life, which gives the lock back before the
        // folder is locked again below.
        DataFolderLock first(folder);
        ASSERT_TRUE(first.held()) << first.reason();
        // A second holder in this process takes the place of another process: the lock is per opening.
        DataFolderLock second(folder);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.inUse());
        EXPECT_NE(second.reason().find("in use"), std::string::npos);
    }
    // The temporary is destroyed at the end of this statement, so the lock is free again before
    // its file is replaced by a link.
    EXPECT_TRUE(DataFolderLock(folder).held()) << "given back with its holder";
    fs::remove(folder / DataFolderLock::fileName);
    fs::create_symlink(outside, folder / DataFolderLock::fileName);
    EXPECT_TRUE(DataFolderLock(folder).held()) << "a link in its place is replaced";
    EXPECT_EQ(textOf(outside), "not the game's");
}

} // namespace
} // namespace quarnix::testing
