/*
 * Gathers WebSocket frames into a list of buffers for one write, and trims that list as bytes go
 * out. The buffers point into the batch's own header array and into the payloads held by its
 * frames, so the batch must stay alive until its write is done. A finished batch is emptied and
 * parked in a thread-local slot for the next write on that thread.
 */
#include "WriteBatch.h"

#include <cstdint>

namespace quarnix::rooms {

namespace {

thread_local std::unique_ptr<WriteBatch> spare;

// Uses the shortest length form that fits: 300 bytes is too long for the 7-bit form, so h[1] is
// 126 and the next two bytes are 1 and 44, high byte first.
std::size_t frameHeader(unsigned char opcode, std::size_t payload, std::array<unsigned char, 10>& h) {
    h[0] = static_cast<unsigned char>(0x80 | opcode); // FIN
    if (payload < 126) {
        h[1] = static_cast<unsigned char>(payload);
        return 2;
    }
    if (payload <= 0xffff) {
        h[1] = 126;
        h[2] = static_cast<unsigned char>(payload >> 8);
        h[3] = static_cast<unsigned char>(payload);
        return 4;
    }
    h[1] = 127;
    for (int i = 0; i < 8; ++i)
        h[2 + i] = static_cast<unsigned char>(static_cast<std::uint64_t>(payload) >> (56 - 8 * i));
    return 10;
}

} // namespace

WriteBatch::WriteBatch() {
    frames_.reserve(kMaxFrames);
    buffers_.reserve(2 * kMaxFrames);
}

std::unique_ptr<WriteBatch> WriteBatch::take() {
    if (spare) return std::move(spare);
    return std::unique_ptr<WriteBatch>(new WriteBatch());
}

void WriteBatch::giveBack(std::unique_ptr<WriteBatch> batch) {
    // With a spare already parked, this batch is simply freed on return.
    if (!batch || spare) return;
    batch->clear();
    spare = std::move(batch);
}

// Needs a batch that is not full(): the frame count picks the header slot, and there are only
// kMaxFrames of them.
void WriteBatch::add(Frame frame, unsigned char opcode) {
    auto& header = headers_[frames_.size()];
    const std::size_t headerSize = frameHeader(opcode, frame->size(), header);
    buffers_.emplace_back(header.data(), headerSize);
    if (!frame->empty()) buffers_.emplace_back(frame->data(), frame->size());
    bytes_ += headerSize + frame->size();
    if (opcode == 0x1) {
        ++messages_;
        payloadBytes_ += frame->size();
    }
    frames_.push_back(std::move(frame));
}

// n must not exceed bytes(). With buffers of 2 and 5 bytes, consume(4) drops the first, moves the
// second 2 bytes in and leaves 3 to write. Frames stay held until clear(), so full() does not
// change.
void WriteBatch::consume(std::size_t n) {
    bytes_ -= n;
    auto written = buffers_.begin();
    while (written != buffers_.end() && n >= written->size()) {
        n -= written->size();
        ++written;
    }
    if (written != buffers_.end()) *written += n;
    buffers_.erase(buffers_.begin(), written);
}

void WriteBatch::clear() {
    frames_.clear();
    buffers_.clear();
    messages_ = 0;
    payloadBytes_ = 0;
    bytes_ = 0;
}

} // namespace quarnix::rooms
