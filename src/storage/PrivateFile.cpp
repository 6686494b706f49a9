#include "storage/PrivateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnix {

namespace {

constexpr mode_t privateFileMode = 0600;
constexpr mode_t privateFolderMode = 0700;
constexpr std::string_view temporaryMark = ".tmp-";
// What mkstemp puts in place of the XXXXXX.
constexpr std::size_t temporarySuffixLength = 6;

std::string failure(std::string_view what, const std::filesystem::path& path, int error = errno) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename itself is only durable once the folder's entry is on the disk too.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool randomSuffix(std::string_view text) {
    if (text.size() != temporarySuffixLength) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The temporaries of writePrivateFile, and those that builds before it left: "data.dat.a1B2c3",
// "Gamedata.dat.a1B2c3" and the identity's fixed "player-identity.txt.new".
bool isTemporaryName(std::string_view file) {
    if (file.size() > temporaryMark.size() + temporarySuffixLength) {
        const std::size_t mark = file.size() - temporarySuffixLength - temporaryMark.size();
        if (file.substr(mark, temporaryMark.size()) == temporaryMark &&
            randomSuffix(file.substr(mark + temporaryMark.size())))
            return true;
    }
    if (file == "player-identity.txt.new") return true;
    for (std::string_view legacy : {std::string_view("data.dat."), std::string_view("Gamedata.dat.")})
        if (file.size() == legacy.size() + temporarySuffixLength && file.substr(0, legacy.size()) == legacy &&
            randomSuffix(file.substr(legacy.size())))
            return true;
    return false;
}

PrivateFileContent notRead(PrivateFileContent::Outcome outcome, std::string reason) {
    PrivateFileContent content;
    content.outcome = outcome;
    content.reason = std::move(reason);
    return content;
}

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

} // namespace

std::optional<std::string> writePrivateFile(const std::filesystem::path& target,
                                            std::span<const std::uint8_t> bytes) {
    std::string temporary = target.string() + std::string(temporaryMark) + "XXXXXX";
    // mkostemp creates with O_EXCL: a name planted in the way makes it pick another, never follow it.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return failure("cannot create a temporary file for", target);
    bool written = ::fchmod(fd, privateFileMode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        std::string error = failure("cannot write", target, written ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolder(target.parent_path());
    return std::nullopt;
}

std::optional<std::string> writePrivateFile(const std::filesystem::path& target, std::string_view text) {
    return writePrivateFile(target,
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

PrivateFileContent readPrivateFile(const std::filesystem::path& path, std::size_t maxSize) {
    using Outcome = PrivateFileContent::Outcome;
    // Looked at before it is opened: opening a device alone can do something.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return notRead(errno == ENOENT ? Outcome::Missing : Outcome::Unreadable,
                       failure("cannot look at", path));
    if (!S_ISREG(entry.st_mode))
        return notRead(Outcome::NotAFile, path.string() + " is " + kindOf(entry.st_mode) + ", not a file");
    if (static_cast<std::uint64_t>(entry.st_size) > maxSize)
        return notRead(Outcome::TooLarge, "file too large: " + path.string());
    // Whatever was swapped in since the lstat is caught here: a link fails to open, a FIFO opens
    // without waiting and is then no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            return notRead(Outcome::NotAFile, path.string() + " is a symbolic link, not a file");
        return notRead(errno == ENOENT ? Outcome::Missing : Outcome::Unreadable,
                       failure("cannot open", path));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > maxSize) {
        ::close(fd);
        return notRead(Outcome::NotAFile, path.string() + " changed while it was opened");
    }
    PrivateFileContent content;
    content.bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    // Reads stop at the size seen: a file that grows meanwhile is cut there, never read past the bound.
    while (done < content.bytes.size()) {
        const ssize_t got = ::read(fd, content.bytes.data() + done, content.bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::string reason = failure("cannot read", path);
            ::close(fd);
            return notRead(Outcome::Unreadable, std::move(reason));
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    content.bytes.resize(done);
    return content;
}

bool isRegularFileEntry(const std::filesystem::path& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

bool removeFileEntry(const std::filesystem::path& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) return errno == ENOENT;
    if (S_ISDIR(entry.st_mode)) return false;
    // unlink removes the name in this folder and never follows a link that took its place.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::optional<std::string> makePrivateFolder(const std::filesystem::path& folder) {
    std::error_code failed;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), failed);
    if (::mkdir(folder.c_str(), privateFolderMode) == 0) {
        // mkdir's mode passes through the umask; chmod's does not.
        if (::chmod(folder.c_str(), privateFolderMode) != 0)
            return failure("cannot make the data folder private", folder);
        return std::nullopt;
    }
    if (errno != EEXIST) return failure("cannot make the data folder", folder);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return failure("cannot use the data folder", folder);
    if (!S_ISDIR(status.st_mode)) return folder.string() + " is not a folder";
    // A folder made before (by an older build, or one given with --data) keeps what it lets others
    // read, but nobody else may put a name into it any longer: that is what a planted link needs.
    // A folder of another user is not ours to change.
    const mode_t othersWrite = S_IWGRP | S_IWOTH;
    if (status.st_uid == ::geteuid() && (status.st_mode & othersWrite) != 0)
        ::chmod(folder.c_str(), (status.st_mode & 07777) & ~othersWrite); // a read-only one stays usable
    return std::nullopt;
}

int removeStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code failed;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(folder, failed); !failed && entries != end;
         entries.increment(failed)) {
        const std::filesystem::path& path = entries->path();
        if (!isTemporaryName(path.filename().string())) continue;
        // Not the entry's cached type: lstat now, so that a symbolic link is never taken for a file.
        if (isRegularFileEntry(path) && ::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace quarnix
