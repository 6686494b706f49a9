#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The only way the game touches files in its data folder. Whatever stands there (a link planted by
// someone else, a FIFO, a device, a folder, a huge file) is never followed, never blocked on and
// never read past a bound, and what the game writes is private to the player whatever the umask.
// It stands alone below storage and platform, so that both write through it.
namespace quarnix {

// Replaces the file's content as one step: a new temporary file is created exclusively beside the
// target ("<name>.tmp-XXXXXX", mode 0600), written, flushed to the disk and renamed over the target;
// a link in the target's place is replaced, never followed. A crash or a full disk on the way leaves
// the previous file as it was. Returns the reason on failure.
std::optional<std::string> writePrivateFile(const std::filesystem::path& target,
                                            std::span<const std::uint8_t> bytes);
std::optional<std::string> writePrivateFile(const std::filesystem::path& target, std::string_view text);

// What reading a data file came to.
struct PrivateFileContent {
    enum class Outcome {
        Read,
        Missing,    // nothing by that name
        NotAFile,   // a link, a folder, a FIFO, a device or a socket: never ours to read
        TooLarge,   // a regular file past the bound: not read at all
        Unreadable, // a regular file that cannot be opened or read (permissions, I/O)
    };
    Outcome outcome = Outcome::Read;
    std::vector<std::uint8_t> bytes;
    std::string reason; // for every outcome but Read
    explicit operator bool() const { return outcome == Outcome::Read; }
};

// The whole file, when it is a regular file of at most maxSize bytes. Opened without following a
// link and without waiting on a FIFO or device.
PrivateFileContent readPrivateFile(const std::filesystem::path& path, std::size_t maxSize);

// Whether the name is a regular file itself (not a link to one).
bool isRegularFileEntry(const std::filesystem::path& path);

// Removes what stands in a data file's place, unless it is a folder (which may hold anything and is
// left alone): a link goes without its target. True when the name is gone afterwards.
bool removeFileEntry(const std::filesystem::path& path);

// Makes the data folder (and missing parents) 0700, whatever the umask; an existing folder of ours
// loses the group's and others' write permission. The reason when there is no usable folder.
std::optional<std::string> makePrivateFolder(const std::filesystem::path& folder);

// Removes the temporary files that writes killed before their rename left in `folder`, regular files
// only, links and folders left alone. Only safe while no other process writes into the folder: run it
// when the folder's lock is held (DataFolderLock). Returns how many it removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

} // namespace quarnix
