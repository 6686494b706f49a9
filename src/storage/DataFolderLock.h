#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace quarnix {

// One writer per data folder: the window or driver that holds this lock is the only process saving
// into the folder, so two of them never overwrite each other's settings and saved game, and the
// cleanup of stale temporary files never removes the file of a save in progress. The kernel drops
// the lock with the process, however it ends (kill -9 included), so a stale lock cannot exist.
class DataFolderLock {
  public:
    static constexpr const char* fileName = "quarnix.lock";

    // Takes the folder's lock without waiting; see held() and reason().
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // True when another process holds it (rather than the lock file being unusable).
    bool inUse() const { return inUse_; }
    // Why it is not held, as a sentence for the player.
    const std::string& reason() const { return reason_; }

  private:
    int fd_ = -1;
    bool inUse_ = false;
    std::string reason_;
};

// The start of every program that plays in a data folder: the folder is made private and taken, and
// then what killed saves left in it goes. A program whose lock is inUse() says so and does not start.
// A folder that cannot be made or locked for another reason (read-only, full) is played in all the
// same, as before: its saves fail and are logged. `warning` then says why.
std::unique_ptr<DataFolderLock> takeDataFolder(const std::filesystem::path& folder, std::string& warning);

} // namespace quarnix
