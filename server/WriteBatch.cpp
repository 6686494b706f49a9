#include "WriteBatch.h"

#include <cstdint>

namespace quarnix::rooms {

namespace {

thread_local std::unique_ptr<WriteBatch> spare;

std::size_t textFrameHeader(std::size_t payload, std::array<unsigned char, 10>& h) {
    h[0] = 0x81; // FIN, text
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
    if (!batch || spare) return;
    batch->clear();
    spare = std::move(batch);
}

void WriteBatch::add(Frame frame) {
    auto& header = headers_[frames_.size()];
    buffers_.emplace_back(header.data(), textFrameHeader(frame->size(), header));
    buffers_.emplace_back(frame->data(), frame->size());
    payloadBytes_ += frame->size();
    frames_.push_back(std::move(frame));
}

void WriteBatch::clear() {
    frames_.clear();
    buffers_.clear();
    payloadBytes_ = 0;
}

} // namespace quarnix::rooms
