// The quarnix-rooms program itself: started from its command line, stopped by SIGTERM, and kept
// serving when the process runs out of file descriptors.

#include "RawClient.h"
#include "TestClient.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quarnix::rooms::testing {
namespace {

// Owns one server process, the read end of its stdout pipe and the log file that takes its stderr.
// The constructor returns only after the server has printed its listening line, so a test can
// connect straight away. While pid_ is above 0 there is a child left to kill and reap.
class ServerProcess {
  public:
    ServerProcess(std::vector<std::string> args, rlim_t descriptors = 0) {
        const char* binary = std::getenv("QUARNIX_ROOMS_BINARY");
        if (!binary) throw std::runtime_error("QUARNIX_ROOMS_BINARY is not set");
        // The test's pid keeps parallel test runs apart, the counter keeps the servers of one run
        // apart.
        errPath_ = ::testing::TempDir() + "quarnix-rooms-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter_++) + ".log";
        int out[2];
        // Both pipe ends close on exec. The dup2 copy on descriptor 1 does not inherit that flag,
        // so it is the one the server keeps.
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        args.insert(args.begin(), binary);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            // Set between fork and exec, so the limit binds the server and not the test. Soft and
            // hard limit are equal, so raising the soft one cannot win descriptors back. 0 leaves
            // the inherited limit.
            if (descriptors) {
                rlimit lim{descriptors, descriptors};
                ::setrlimit(RLIMIT_NOFILE, &lim);
            }
            // execv wants mutable pointers ended by a null; they point into args, which lives
            // until the exec.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // With the parent's write end closed, a child that exits early ends the stream, and
        // readLine returns at once instead of waiting out its ten seconds.
        out_ = out[0];
        std::string line = readLine(std::chrono::seconds(10));
        auto colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
            // Read stderr before cleanup() deletes the log. The explicit cleanup is needed because
            // a constructor that throws never gets its destructor run.
            std::string why = "server did not start: " + line + stderrText();
            cleanup();
            throw std::runtime_error(why);
        }
        port_ = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
    }

    ~ServerProcess() { cleanup(); }

    unsigned short port() const { return port_; }

    // SIGTERM, then the exit status (or -1 when it did not end within the time).
    int terminate(std::chrono::milliseconds within) {
        ::kill(pid_, SIGTERM);
        auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child is reaped, so its pid may be reused; forgetting it keeps cleanup()
                // from killing a stranger.
                pid_ = -1;
                // A death by signal maps above 128, for example SIGKILL to 137, and cannot pass
                // for a clean exit of 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // pid_ stays set, so the destructor still kills the server that would not stop.
        return -1;
    }

    bool running() { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    std::string stderrText() const {
        std::ifstream in(errPath_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    // After terminate() has reaped the child, only the pipe and the log are left to release.
    void cleanup() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        std::remove(errPath_.c_str());
    }

    // Reads byte by byte so that nothing after the line break is taken from the pipe. The short
    // poll lets the deadline be checked; at end of stream or timeout the partial line is returned.
    std::string readLine(std::chrono::milliseconds timeout) {
        std::string line;
        auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c;
            if (::read(out_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

    static inline int counter_ = 0;
    pid_t pid_ = -1;
    int out_ = -1;
    unsigned short port_ = 0;
    std::string errPath_;
};

json joinOrCreate(const std::string& name) {
    return {{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}};
}

// Waiting for a's "joined" before b sends makes a the first in the room, so a is the one told that
// the other entered.
void pair(TestClient& a, TestClient& b, const std::string& room) {
    a.hello("A");
    b.hello("B");
    a.send(joinOrCreate(room));
    a.expect("joined");
    b.send(joinOrCreate(room));
    b.expect("joined");
    a.expect("playerEntered");
}

// One call each way, which shows that the relay works in both directions at that moment.
void exchange(TestClient& a, TestClient& b) {
    a.send({{"type", "call"}, {"target", "others"}, {"name", "SetStoneTo"}, {"args", {1, 2, 0}}});
    EXPECT_EQ(b.expect("call")["name"], "SetStoneTo");
    b.send({{"type", "call"}, {"target", "others"}, {"name", "StealStone"}, {"args", {1, true}}});
    EXPECT_EQ(a.expect("call")["name"], "StealStone");
}

TEST(Process, StartsOnAFreePortAndStopsCleanlyOnSigterm) {
    ServerProcess server({"--port", "0", "--address", "127.0.0.1", "--threads", "2", "--log-level", "info"});
    TestClient a(server.port()), b(server.port());
    pair(a, b, "r");
    exchange(a, b);
    // The players keep reading, as the game does, so that they answer the server's goodbye.
    std::optional<int> codeA, codeB;
    // terminate() blocks this thread, so the reads need threads of their own. The codes are looked
    // at only after both joins.
    std::thread readA([&] { codeA = a.waitClosed(std::chrono::seconds(10)); });
    std::thread readB([&] { codeB = b.waitClosed(std::chrono::seconds(10)); });
    EXPECT_EQ(server.terminate(std::chrono::seconds(10)), 0) << server.stderrText();
    readA.join();
    readB.join();
    EXPECT_EQ(codeA, 1001); // going away
    EXPECT_EQ(codeB, 1001);
    EXPECT_NE(server.stderrText().find("stopping on SIGTERM"), std::string::npos);
}

TEST(Process, BadSettingsAreRefusedAtStart) {
    // A server that exits without its listening line makes the constructor throw; here a value
    // that is no number, then a misspelt option.
    EXPECT_THROW(ServerProcess({"--port", "0", "--max-rooms", "lots"}), std::runtime_error);
    EXPECT_THROW(ServerProcess({"--prot", "0"}), std::runtime_error);
}

TEST(Process, OutOfDescriptorsNewClientsAreRefusedAndTheOthersPlayOn) {
#ifdef QUARNIX_ROOMS_UBSAN
    GTEST_SKIP() << "UBSan's runtime needs descriptors of its own to check a server that has none left";
#endif
    // 1000 handshakes per address is far above the 80 connections below, so that limit cannot be
    // what refuses them. The last argument caps the server at 48 descriptors.
    ServerProcess server({"--port", "0", "--address", "127.0.0.1", "--threads", "2", "--handshake-timeout",
                          "30", "--max-handshakes-per-address", "1000"},
                         48);
    TestClient a(server.port()), b(server.port());
    pair(a, b, "r");

    // Far more connections than the process has descriptors left. Those it could take wait for their
    // handshake; the rest must be closed at once rather than left hanging in the backlog.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 80; ++i) crowd.push_back(std::make_unique<RawClient>(server.port()));
    int refused = 0;
    // An ended connection stays ended, so each round can count afresh. The loop stops early once
    // more than 20 are refused.
    for (int round = 0; round < 50 && refused <= 20; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        refused = 0;
        for (auto& c : crowd) refused += c->endedWithin(std::chrono::milliseconds(1));
    }
    // 80 connections cannot fit into 48 descriptors, so at least 32 must go; fewer than 80 shows
    // that some were still taken.
    EXPECT_GT(refused, 20);
    EXPECT_LT(refused, 80);
    exchange(a, b);
    EXPECT_TRUE(server.running());

    // Dropping the crowd frees the server's descriptors; the pause gives it time to notice before
    // a new client tries.
    crowd.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TestClient late(server.port());
    late.hello("Late");
    exchange(a, b);
    // One line when the shortage starts and one when it ends, however long it lasted.
    auto log = server.stderrText();
    auto count = [&log](const std::string& text) {
        int n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("out of file descriptors"), 1) << log;
    EXPECT_EQ(count("file descriptors free again"), 1) << log;
    EXPECT_EQ(server.terminate(std::chrono::seconds(10)), 0);
}

} // namespace
} // namespace quarnix::rooms::testing
