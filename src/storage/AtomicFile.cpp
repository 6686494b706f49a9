#include "storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnix {

namespace {

nrbf::Error failure(const std::string& what, const std::filesystem::path& path) {
    return nrbf::Error{what + " " + path.string() + ": " + std::strerror(errno)};
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// What mkstemp puts in place of the XXXXXX of replaceFileContent's pattern.
constexpr std::size_t temporarySuffixLength = 6;

bool isTemporaryOf(std::string_view file, std::string_view name) {
    if (file.size() != name.size() + 1 + temporarySuffixLength || file.substr(0, name.size()) != name ||
        file[name.size()] != '.')
        return false;
    for (char c : file.substr(name.size() + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The rename itself is only durable once the folder's entry is on the disk too.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<nrbf::Error> replaceFileContent(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes) {
    std::string temporary = path.string() + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return failure("cannot create a temporary file for", path);
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (!written) errno = savedErrno;
        nrbf::Error error = failure("cannot write", path);
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolder(path.parent_path());
    return std::nullopt;
}

int removeStaleTemporaries(const std::filesystem::path& folder,
                           std::initializer_list<std::string_view> names) {
    int removed = 0;
    std::error_code failed;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(folder, failed); !failed && entries != end;
         entries.increment(failed)) {
        const std::filesystem::path& path = entries->path();
        const std::string file = path.filename().string();
        bool ours = false;
        for (std::string_view name : names) ours = ours || isTemporaryOf(file, name);
        if (!ours) continue;
        // Not the entry's cached type: lstat now, so that a symbolic link is never taken for a file.
        std::error_code unknown;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, unknown))) continue;
        // unlink removes the name in this folder and never follows a link that took its place.
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

nrbf::Expected<std::vector<std::uint8_t>> readFileContent(const std::filesystem::path& path,
                                                          std::size_t maxSize) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure("cannot open", path);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nrbf::Error{"not a readable file: " + path.string()};
    }
    if (static_cast<std::uint64_t>(status.st_size) > maxSize) {
        ::close(fd);
        return nrbf::Error{"file too large: " + path.string()};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            nrbf::Error error = failure("cannot read", path);
            ::close(fd);
            return error;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

} // namespace quarnix
