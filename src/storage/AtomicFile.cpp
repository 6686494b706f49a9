/*
 * Hands reads and writes to the private-file functions and rewraps their plain-text reasons as the
 * record codec's error type.
 */
#include "storage/AtomicFile.h"

#include "storage/PrivateFile.h"

namespace quarnix {

std::optional<nrbf::Error> replaceFileContent(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes) {
    if (auto failure = writePrivateFile(path, bytes)) return nrbf::Error{std::move(*failure)};
    return std::nullopt;
}

nrbf::Expected<std::vector<std::uint8_t>> readFileContent(const std::filesystem::path& path,
                                                          std::size_t maxSize) {
    PrivateFileContent content = readPrivateFile(path, maxSize);
    // Content converts to true for outcome Read alone, so a missing file is an error here too.
    if (!content) return nrbf::Error{std::move(content.reason)};
    return std::move(content.bytes);
}

} // namespace quarnix
