#pragma once

#include "storage/nrbf/Error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quarnix {

// Replaces the file's content as one step: the bytes go to a temporary file in the same folder, are
// flushed to the disk, and the temporary file is renamed over the old one. A crash or a full disk
// on the way leaves the previous file as it was (and no shorter file with an old tail behind it).
// Returns the reason on failure.
std::optional<nrbf::Error> replaceFileContent(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes);

// Removes what saves killed between the temporary file and the rename left in `folder`: regular
// files named as replaceFileContent names the temporaries of the given file names ("data.dat.a1B2c3"
// for "data.dat"), nothing else. Symbolic links and folders are left alone, and only the folder
// itself is looked at. A save of this process is never cut short by it as long as it runs before the
// process saves into the folder: replaceFileContent makes, writes and renames its temporary file in
// one call. Returns how many files it removed; failures are passed over.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           std::initializer_list<std::string_view> names);

// The whole file, or why it could not be read; a file longer than maxSize is not read at all.
nrbf::Expected<std::vector<std::uint8_t>> readFileContent(const std::filesystem::path& path,
                                                          std::size_t maxSize);

} // namespace quarnix
