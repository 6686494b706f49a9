/*
 * Starts real server processes for tests and talks to them. A common child wrapper forks the
 * program, sends stderr to a log and keeps stdout as a pipe; the Redis and node classes each own
 * one, and dropping it is how they kill their process. Redis counts as up once it answers a PING,
 * a node once it prints its listening line. A Redis has to be constructed before its nodes, which
 * take its URL on their command line.
 */
#pragma once

// A redis-server of the test's own on a free loopback port, and quarnix-rooms nodes that share it.
// Every process is a child of the test, killed when its object goes; every wait is bounded.

#include "../common/LocalPorts.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quarnix::rooms::testing {

using quarnix::testing::findProgram;
using quarnix::testing::freePort;

// pid_ is above 0 exactly while there is a child that has not been reaped; both kill() and
// exitStatus() set it to -1 once they have reaped it.
class Child {
  public:
    Child(const std::string& program, std::vector<std::string> args, const std::string& logPath,
          const std::vector<std::pair<std::string, std::string>>& env = {}) {
        args.insert(args.begin(), program);
        int out[2];
        // Close-on-exec also keeps children started later from inheriting this pipe, which would
        // otherwise hold it open after its own child has gone.
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            int err = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            // Runs after the fork, so the test's own environment is untouched; execv passes the
            // changed one on. A variable already set is overwritten.
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        kill();
        if (out_ >= 0) ::close(out_);
    }
    // A copy would kill the same process and close the same descriptor a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void kill() {
        // More than a shortcut: kill() with pid -1 would signal every process the user is allowed
        // to signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // The exit status once the child has ended within the timeout, else -1 (and it keeps running).
    int exitStatus(std::chrono::milliseconds timeout) {
        // The deadline is tested after waitpid, so even a zero timeout gets one look at the child.
        for (auto until = std::chrono::steady_clock::now() + timeout; pid_ > 0;) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= until) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Reached only when the child was already reaped, so an exit status can be fetched once.
        return -1;
    }

    // The next line the child prints, or what came of it when the time is up.
    std::string readLine(std::chrono::milliseconds timeout) {
        // Taking single bytes leaves later lines in the pipe, which Node relies on when it reads a
        // second one for the admin port.
        std::string line;
        auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char c;
            if (::read(out_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

struct ContextDeleter {
    void operator()(redisContext* c) const { redisFree(c); }
};
using Context = std::unique_ptr<redisContext, ContextDeleter>;

class RedisServer {
  public:
    static std::string program() { return findProgram("redis-server"); }

    // The port is chosen once and kept, so start() after kill() brings Redis back at the address
    // its nodes already know.
    explicit RedisServer(std::vector<std::string> extra = {}) : port_(freePort()), extra_(std::move(extra)) {
        start();
    }

    unsigned short port() const { return port_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    void start() {
        // Without daemonizing, the forked process stays the server itself, so killing the child
        // really stops Redis.
        std::vector<std::string> args{"--port", std::to_string(port_), "--bind", "127.0.0.1",   "--save",
                                      "",       "--appendonly",        "no",     "--daemonize", "no"};
        args.insert(args.end(), extra_.begin(), extra_.end());
        child_ = std::make_unique<Child>(program(), args,
                                         ::testing::TempDir() + "redis-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(port_) + ".log");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            // A server set up with a password answers PING with a NOAUTH error, which proves just
            // as well that it is up.
            if (auto r = command({"PING"}); r == "PONG" || r.rfind("NOAUTH", 0) == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        throw std::runtime_error("redis-server did not answer on port " + std::to_string(port_));
    }
    void kill() { child_.reset(); }

    Context connect() const {
        timeval tv{1, 0};
        Context c(redisConnectWithTimeout("127.0.0.1", port_, tv));
        // hiredis reports a failed connection inside the context; returning null lets the
        // unique_ptr free it and gives callers one thing to test.
        if (!c || c->err) return nullptr;
        redisSetTimeout(c.get(), tv);
        return c;
    }

    // One command's answer as text (integers in decimal), "" on nil or failure.
    std::string command(const std::vector<std::string>& argv) const {
        Context c = connect();
        if (!c) return {};
        // Lengths go along with the pointers, so arguments may hold spaces or zero bytes. The
        // pointers refer to argv and need it unchanged until the reply.
        std::vector<const char*> p;
        std::vector<std::size_t> l;
        for (const auto& a : argv) {
            p.push_back(a.data());
            l.push_back(a.size());
        }
        auto* r = static_cast<redisReply*>(
            redisCommandArgv(c.get(), static_cast<int>(p.size()), p.data(), l.data()));
        if (!r) return {};
        std::string out;
        // Error replies come back as text too, which is how start() sees NOAUTH. Other types, such
        // as arrays, give an empty string.
        if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_ERROR)
            out.assign(r->str, r->len);
        if (r->type == REDIS_REPLY_INTEGER) out = std::to_string(r->integer);
        freeReplyObject(r);
        return out;
    }

  private:
    unsigned short port_;
    std::vector<std::string> extra_;
    std::unique_ptr<Child> child_;
};

// A quarnix-rooms node on a port of its own, registered in the given Redis.
class Node {
  public:
    Node(const RedisServer& redis, std::vector<std::string> extra = {},
         const std::vector<std::pair<std::string, std::string>>& env = {})
        : port_(freePort()) {
        const char* binary = std::getenv("QUARNIX_ROOMS_BINARY");
        if (!binary) throw std::runtime_error("QUARNIX_ROOMS_BINARY is not set");
        // The node must announce its own address, so the port is picked beforehand instead of
        // asking for port 0.
        std::vector<std::string> args{"--address", "127.0.0.1", "--port",           std::to_string(port_),
                                      "--redis",   redis.url(), "--public-address", address(),
                                      "--threads", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        logPath_ = ::testing::TempDir() + "node-" + std::to_string(::getpid()) + "-" + std::to_string(port_) +
                   ".log";
        child_ = std::make_unique<Child>(binary, args, logPath_, env);
        std::string line = child_->readLine(std::chrono::seconds(10));
        if (line.find("listening on") == std::string::npos)
            throw std::runtime_error("node did not start: " + line);
        // The second line is awaited only with this option; otherwise the read could wait out its
        // ten seconds. The digits after the last colon are the port.
        if (std::find(extra.begin(), extra.end(), "--admin-port") != extra.end()) {
            line = child_->readLine(std::chrono::seconds(10));
            adminPort_ = static_cast<unsigned short>(std::stoi(line.substr(line.rfind(':') + 1)));
        }
    }

    unsigned short port() const { return port_; }
    unsigned short adminPort() const { return adminPort_; } // with --admin-port among the options
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The log file outlives the process, so log() still works after a kill; the destructor removes
    // it.
    void kill() { child_.reset(); }
    ~Node() { std::remove(logPath_.c_str()); }

    std::string log() const {
        std::ifstream in(logPath_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    unsigned short port_;
    unsigned short adminPort_ = 0;
    std::string logPath_;
    std::unique_ptr<Child> child_;
};

} // namespace quarnix::rooms::testing
