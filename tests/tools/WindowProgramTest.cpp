// The window as a program: one per data folder, and the room server it starts goes with it.
#include "common/LocalPorts.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty string, which the callers use as "not
// there yet" or "gone".
std::string textOf(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Alive and not yet a zombie waiting for its (new) parent to reap it.
[[maybe_unused]] bool running(pid_t pid) {
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie still passes
    // this, so the state has to be read as well.
    if (::kill(pid, 0) != 0) return false;
    const std::string stat = textOf("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may contain some itself, so the search runs from
    // the end. In "812 (name) S 1" the state is the character two places after the match. If the
    // process vanished in between, the text is empty and it counts as not running.
    const auto state = stat.rfind(") ");
    return state != std::string::npos && stat[state + 2] != 'Z';
}

// Polls every tenth of a second and returns as soon as the condition holds. The last check after
// the loop catches a change during the final sleep, so 300 waits about 30 seconds plus the time
// the condition takes.
template <class Condition> bool within(int tenthsOfSeconds, Condition condition) {
    for (int k = 0; k < tenthsOfSeconds; ++k) {
        if (condition()) return true;
        ::usleep(100000);
    }
    return condition();
}

TEST(WindowProgram, ItsRoomServerEndsWithItAndASecondWindowOnItsFolderRefuses) {
#ifndef QUARNIX_WINDOW_BUILT
    GTEST_SKIP() << "the window is not built";
#else
    std::string pattern = (fs::temp_directory_path() / "quarnix-window-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path scratch = pattern, runtime = scratch / "runtime", data = scratch / "data";
    fs::create_directory(runtime);
    // The XDG rules want the runtime folder to be accessible to its owner alone.
    fs::permissions(runtime, fs::perms::owner_all);
    const std::string window = QUARNIX_BINARY_DIR "/app/quarnix";
    // A server already on the port the window would take: not known to be one of ours, so never used.
    const unsigned short strayPort = quarnix::testing::freePort();
    // The shell puts the server in the background and writes its process id to a file. The command
    // therefore succeeds even if the server fails to start, which is why the port is checked
    // separately.
    const std::string stray = "'" QUARNIX_BINARY_DIR "/server/quarnix-rooms' --address 127.0.0.1 --port " +
                              std::to_string(strayPort) + " --log-level error >/dev/null & echo $! >'" +
                              (scratch / "stray.pid").string() + "'";
    ASSERT_EQ(std::system(stray.c_str()), 0);
    ASSERT_TRUE(quarnix::testing::listening(strayPort, std::chrono::seconds(10)));
    // Both windows get the same private runtime folder and the port the stray server holds, and
    // the offscreen platform lets them run without a display.
    const std::string environment = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + runtime.string() +
                                    "' QUARNIX_LOCAL_ROOMS_PORT=" + std::to_string(strayPort) + " ";
    const std::string first = environment + "'" + window + "' --no-sound --data '" + data.string() + "' >'" +
                              (scratch / "first.log").string() + "' 2>&1 & echo $! >'" +
                              (scratch / "window.pid").string() + "'";
    ASSERT_EQ(std::system(first.c_str()), 0);
    const pid_t windowPid = std::stoi(textOf(scratch / "window.pid"));

    const fs::path registry = runtime / "quarnix-rooms.server";
    // The file may exist for a moment before its content is written, so both conditions are needed
    // before the process id and port are read from it.
    ASSERT_TRUE(within(300, [&] { return fs::exists(registry) && !textOf(registry).empty(); }))
        << textOf(scratch / "first.log");
    std::istringstream entry(textOf(registry));
    pid_t serverPid = 0;
    int serverPort = 0;
    entry >> serverPid >> serverPort;
    EXPECT_NE(serverPort, strayPort) << "the stray server is not played on";
    EXPECT_TRUE(
        quarnix::testing::listening(static_cast<unsigned short>(serverPort), std::chrono::seconds(5)));

    // With no trailing ampersand, system waits for this window to end and returns its wait status.
    // The folder is the same as the first window's, so it must refuse with exit status 3.
    const std::string second = environment + "'" + window + "' --no-sound --data '" + data.string() + "' >'" +
                               (scratch / "second.log").string() + "' 2>&1";
    const int status = std::system(second.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << textOf(scratch / "second.log");
    EXPECT_NE(textOf(scratch / "second.log").find("in use"), std::string::npos);
    EXPECT_TRUE(running(windowPid)) << "the first window plays on";

    // However the window ends, its server ends with it.
    ::kill(windowPid, SIGKILL);
    // SIGKILL cannot be caught, so the window gets no chance to stop its server and the server
    // must end without that help. It has about ten seconds, and a zombie counts as ended.
    EXPECT_TRUE(within(100, [&] { return !running(serverPid); })) << "server " << serverPid << " still runs";
    ::waitpid(windowPid, nullptr, WNOHANG);
    const pid_t strayPid = std::stoi(textOf(scratch / "stray.pid"));
    // Checked only after the window's own server has gone, so a cleanup that hit every room server
    // would be noticed.
    EXPECT_TRUE(running(strayPid)) << "the stray server is not the window's to stop";
    ::kill(strayPid, SIGTERM);
    // Reached only when the check above has failed, so that a failing run leaves no server behind.
    if (running(serverPid)) ::kill(serverPid, SIGKILL);
    fs::remove_all(scratch);
#endif
}

} // namespace
