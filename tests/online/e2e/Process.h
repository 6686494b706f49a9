#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quarnix::testing {

// A child process with pipes to its standard input and output. Every read waits at most its
// timeout; the child is killed and reaped when the object goes.
class Process {
  public:
    explicit Process(const std::vector<std::string>& argv);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void writeLine(const std::string& line);
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    void kill();
    bool running() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

} // namespace quarnix::testing
