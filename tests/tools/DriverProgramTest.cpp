// quarnix-driver as a program: where its files go when it is not told.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

} // namespace
