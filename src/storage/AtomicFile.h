#pragma once

#include "storage/nrbf/Error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// The data folder's files for the storage records, with the record codec's error type; the work is
// done by writePrivateFile and readPrivateFile (storage/PrivateFile.h).
namespace quarnix {

// Replaces the file's content as one step (writePrivateFile): a crash or a full disk on the way
// leaves the previous file as it was. Returns the reason on failure.
std::optional<nrbf::Error> replaceFileContent(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes);

// The whole regular file (readPrivateFile), or why it could not be read; a file longer than maxSize
// is not read at all.
nrbf::Expected<std::vector<std::uint8_t>> readFileContent(const std::filesystem::path& path,
                                                          std::size_t maxSize);

} // namespace quarnix
