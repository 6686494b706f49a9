#include "platform/BoundedLogFile.h"

#include "storage/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnix::platform {

namespace {
int openForAppending(const std::filesystem::path& path) {
    return ::open(path.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
}

bool isRegular(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}
} // namespace

BoundedLogFile::BoundedLogFile(std::filesystem::path path, std::size_t maxSize)
    : path_(std::move(path)), maxSize_(maxSize) {}

BoundedLogFile::~BoundedLogFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool BoundedLogFile::open() {
    if (fd_ >= 0) return true;
    // Only a regular file is looked at before opening: opening a device alone can do something.
    if (!isRegularFileEntry(path_)) removeFileEntry(path_);
    const int fd = openForAppending(path_);
    if (fd < 0) return false;
    if (!isRegular(fd)) { // swapped in since the look
        ::close(fd);
        return false;
    }
    // The mode of a file made by an older build, or through a loose umask, is narrowed too.
    ::fchmod(fd, 0600);
    fd_ = fd;
    return true;
}

void BoundedLogFile::trimTo(std::size_t keep) {
    PrivateFileContent content = readPrivateFile(path_, maxSize_ * 2);
    std::string kept;
    if (content) {
        const std::string text(content.bytes.begin(), content.bytes.end());
        std::size_t from = text.size() > keep ? text.size() - keep : 0;
        if (from > 0) {
            const std::size_t lineStart = text.find('\n', from - 1);
            from = lineStart == std::string::npos ? text.size() : lineStart + 1;
        }
        kept = text.substr(from);
    }
    ::close(fd_);
    fd_ = -1;
    writePrivateFile(path_, kept);
}

bool BoundedLogFile::append(std::string_view line) {
    if (!open()) return false;
    // A line of at most a quarter of the bound leaves room for the newer half of the old ones.
    std::string text(line.substr(0, maxSize_ / 4));
    text.push_back('\n');
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && static_cast<std::size_t>(status.st_size) + text.size() > maxSize_) {
        trimTo(maxSize_ / 2 - text.size());
        if (!open()) return false;
    }
    const ssize_t written = ::write(fd_, text.data(), text.size());
    return written == static_cast<ssize_t>(text.size());
}

} // namespace quarnix::platform
