#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quarnix::platform {

// A line file of the data folder (error.log, analytics.jsonl) that never outgrows its bound: a line
// that would take it past maxSize first drops the older half, at a line break. Lines are appended
// through a descriptor opened without following links and only onto a regular file, mode 0600; what
// stands in its place otherwise (a link, a FIFO, a device) is removed and a new file begun, and the
// trimming rewrites the file through writePrivateFile. A file that cannot be written loses the line,
// never the game.
class BoundedLogFile {
  public:
    BoundedLogFile(std::filesystem::path path, std::size_t maxSize);
    ~BoundedLogFile();
    BoundedLogFile(const BoundedLogFile&) = delete;
    BoundedLogFile& operator=(const BoundedLogFile&) = delete;

    // Appends the line and a line break; false when it could not be written.
    bool append(std::string_view line);
    const std::filesystem::path& path() const { return path_; }

  private:
    bool open();
    void trimTo(std::size_t keep);

    std::filesystem::path path_;
    std::size_t maxSize_;
    int fd_ = -1;
};

} // namespace quarnix::platform
