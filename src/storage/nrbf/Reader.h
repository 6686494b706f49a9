#pragma once

#include "storage/nrbf/Error.h"
#include "storage/nrbf/Graph.h"

#include <cstdint>
#include <span>

namespace quarnix::nrbf {

struct ReadOptions {
    // The game's files never refer back into themselves; a dump tool may want to see such graphs.
    bool allowCycles = false;
};

// Decodes one [MS-NRBF] stream. Loads no types by name: records become the plain values of Graph.
// Never recurses on the input, checks every length against what is left before sizing anything by
// it, and resolves references by id once the stream has ended. Bytes after the end record are ignored,
// as the platform's own reader ignores them.
Expected<Graph> read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

} // namespace quarnix::nrbf
