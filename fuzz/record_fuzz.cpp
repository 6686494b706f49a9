// Any text either is refused as a record with a place and a reason, or reads into a record that
// writes, reads back, and writes to the same text again.

#include "rules/GameRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnix;
    const auto read = readRecord({reinterpret_cast<const char*>(data), size});
    if (const auto* error = std::get_if<RecordError>(&read)) {
        if (error->line < 1 || error->column < 1 || error->reason.empty()) __builtin_trap();
        return 0;
    }
    const std::string written = writeRecord(std::get<GameRecord>(read));
    const auto again = readRecord(written);
    if (!std::holds_alternative<GameRecord>(again)) __builtin_trap();
    if (writeRecord(std::get<GameRecord>(again)) != written) __builtin_trap();
    return 0;
}
