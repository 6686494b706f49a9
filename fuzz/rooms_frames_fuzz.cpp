// The room server's reader of client WebSocket frames, on any bytes in any pieces (the first byte
// of the input picks the piece size): it never reads outside what it was given, never hands over
// a message larger than its limit, and hands over nothing after a close or a fault.

#include "FrameReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::size_t kMaxMessage = 256;
    const std::size_t piece = data[0] % 32 + 1;
    quarnix::rooms::FrameReader reader(kMaxMessage);
    std::string pending;
    bool ended = false;
    for (std::size_t at = 1; at < size && !reader.stopped();) {
        const std::size_t n = std::min(piece, size - at);
        pending.append(reinterpret_cast<const char*>(data + at), n);
        at += n;
        const std::size_t used = reader.read(pending.data(), pending.size(), [&](const auto& m) {
            if (ended || m.payload.size() > kMaxMessage) __builtin_trap();
            using Kind = quarnix::rooms::FrameReader::Kind;
            if (m.kind == Kind::Close || m.kind == Kind::Fail) ended = true;
        });
        if (used > pending.size() && !reader.stopped()) __builtin_trap();
        if (reader.stopped()) break;
        pending.erase(0, used);
        // What is kept is at most one frame still to come.
        if (pending.size() > reader.largestFrame()) __builtin_trap();
    }
    return 0;
}
