#include "storage/DataFolderLock.h"

#include "storage/PrivateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnix {

namespace {
int openLockFile(const std::filesystem::path& path) {
    // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO put in its place meanwhile is refused, never waited on.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
}
} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / fileName;
    // Something else in its place (a link, a FIFO, a device) goes before anything is opened: opening
    // a device alone can do something. The lock file is ours to make.
    if (!isRegularFileEntry(path)) removeFileEntry(path);
    int fd = openLockFile(path);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) { // swapped in since the look
        ::close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        reason_ = "cannot open " + path.string() + ": " + std::strerror(errno);
        return;
    }
    ::fchmod(fd, 0600);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        inUse_ = errno == EWOULDBLOCK;
        reason_ = inUse_ ? "the data folder " + folder.string() + " is in use by another Quarnix"
                         : "cannot lock " + path.string() + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    // Only the lock counts, never the content: whatever someone put into the file goes.
    [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<DataFolderLock> takeDataFolder(const std::filesystem::path& folder, std::string& warning) {
    warning.clear();
    if (auto failure = makePrivateFolder(folder)) warning = *failure;
    auto lock = std::make_unique<DataFolderLock>(folder);
    if (lock->held())
        removeStaleTemporaries(folder);
    else if (warning.empty())
        warning = lock->reason();
    return lock;
}

} // namespace quarnix
