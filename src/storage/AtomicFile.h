#pragma once

#include "storage/nrbf/Error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace quarnix {

// Replaces the file's content as one step: the bytes go to a temporary file in the same folder, are
// flushed to the disk, and the temporary file is renamed over the old one. A crash or a full disk
// on the way leaves the previous file as it was (and no shorter file with an old tail behind it).
// Returns the reason on failure.
std::optional<nrbf::Error> replaceFileContent(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes);

// The whole file, or why it could not be read; a file longer than maxSize is not read at all.
nrbf::Expected<std::vector<std::uint8_t>> readFileContent(const std::filesystem::path& path,
                                                          std::size_t maxSize);

} // namespace quarnix
