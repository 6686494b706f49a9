#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The interop program (interop/Interop.cs) built with mcs and run with mono, once per test run. A
// machine without mono has none: tests that need it skip.
namespace quarnix::testing {

inline std::filesystem::path sourceDir() {
    const char* root = std::getenv("QUARNIX_SOURCE_DIR");
    return root ? std::filesystem::path(root) : std::filesystem::path(QUARNIX_TEST_SOURCE_DIR);
}

inline std::filesystem::path fixturesDir() {
    return sourceDir() / "tests" / "storage" / "fixtures";
}

inline std::optional<std::filesystem::path> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        auto candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Runs a program without a shell; its standard output goes to `output`. Returns the exit status.
inline int run(const std::vector<std::string>& args, const std::filesystem::path& output) {
    pid_t child = ::fork();
    if (child == 0) {
        std::FILE* out = std::freopen(output.c_str(), "w", stdout);
        if (out == nullptr) ::_exit(126);
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InteropProgram {
  public:
    // Null, with the reason in `missing`, when mcs or mono is not installed.
    static InteropProgram* get(std::string& missing) {
        static std::optional<InteropProgram> program;
        static std::string reason;
        static bool tried = false;
        if (!tried) {
            tried = true;
            auto mcs = onPath("mcs");
            auto mono = onPath("mono");
            if (!mcs || !mono)
                reason = "mcs and mono are not on PATH (Debian: mono-mcs, mono-runtime)";
            else
                program.emplace(*mcs, *mono);
        }
        missing = reason;
        return program ? &*program : nullptr;
    }

    InteropProgram(const std::filesystem::path& mcs, const std::filesystem::path& mono) : mono_(mono) {
        folder_ = std::filesystem::temp_directory_path() / ("quarnix-interop-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        exe_ = folder_ / "QuarnixInterop.exe";
        int status = run({mcs.string(), "-out:" + exe_.string(),
                          (sourceDir() / "tests" / "storage" / "interop" / "Interop.cs").string()},
                         folder_ / "mcs.log");
        built_ = status == 0 && std::filesystem::exists(exe_);
    }
    ~InteropProgram() { std::filesystem::remove_all(folder_); }
    InteropProgram(const InteropProgram&) = delete;
    InteropProgram& operator=(const InteropProgram&) = delete;

    bool built() const { return built_; }
    std::string buildLog() const { return readText(folder_ / "mcs.log"); }

    // Every scenario of the program as NAME.dat, with the dump of what it serialized as NAME.txt.
    bool writeAll(const std::filesystem::path& target) const {
        return run({mono_.string(), exe_.string(), "write-all", target.string()}, folder_ / "write.log") == 0;
    }

    // What the platform's deserializer makes of each file.
    std::vector<std::string> dump(const std::vector<std::filesystem::path>& files) const {
        std::vector<std::string> args{mono_.string(), exe_.string(), "dump"};
        for (const auto& file : files) args.push_back(file.string());
        if (run(args, folder_ / "dump.txt") != 0) return {};
        std::string text = readText(folder_ / "dump.txt");
        std::vector<std::string> dumps(1);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line == "---")
                dumps.emplace_back();
            else
                dumps.back() += line + "\n";
        }
        return dumps;
    }

  private:
    std::filesystem::path mono_;
    std::filesystem::path folder_;
    std::filesystem::path exe_;
    bool built_ = false;
};

// Skips the test when there is no interop program, fails it when the program does not build.
#define QUARNIX_REQUIRE_INTEROP(program)                                                                     \
    std::string interopMissing;                                                                              \
    InteropProgram* program = InteropProgram::get(interopMissing);                                           \
    if (program == nullptr) GTEST_SKIP() << interopMissing;                                                  \
    ASSERT_TRUE(program->built()) << program->buildLog()

} // namespace quarnix::testing
