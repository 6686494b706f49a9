// Any input either fails to read, or reads into a graph that prints, writes, reads back, and writes
// to the same bytes again.

#include "storage/nrbf/Json.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnix::nrbf;
    std::span<const std::uint8_t> input(data, size);
    for (bool allowCycles : {false, true}) {
        ReadOptions options;
        options.allowCycles = allowCycles;
        auto graph = read(input, options);
        if (!graph) continue;
        (void)toJson(*graph);
        auto written = write(*graph);
        if (!written) __builtin_trap();
        auto again = read(*written, options);
        if (!again) __builtin_trap();
        auto rewritten = write(*again);
        if (!rewritten || *rewritten != *written) __builtin_trap();
    }
    return 0;
}
