#pragma once

// The frames of one gather write to a client: each after its WebSocket header, ready for one
// sendmsg (or, when the socket takes only part of them, for the rest of them later). Only a connection with a
// write under way holds a batch, and each network thread keeps one spare, so steady traffic allocates nothing
// and an idle connection costs nothing for it.

#include "Peer.h"

#include <boost/asio/buffer.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace quarnix::rooms {

class WriteBatch {
  public:
    static constexpr std::size_t kMaxFrames = 32; // two buffers a frame: Asio sends 64 per call

    // This thread's spare, or a new one; give it back once its write is done.
    static std::unique_ptr<WriteBatch> take();
    static void giveBack(std::unique_ptr<WriteBatch> batch);

    bool full() const { return frames_.size() == kMaxFrames; }
    bool empty() const { return frames_.empty(); }
    // The text frames (messages) and their payload bytes, for the metrics: pongs, pings and close
    // frames are not messages.
    std::size_t messages() const { return messages_; }
    std::size_t payloadBytes() const { return payloadBytes_; }
    // Everything still to write, headers included.
    std::size_t bytes() const { return bytes_; }
    // An unfragmented, unmasked frame, as a server sends one: text (0x1) or control (0x8-0xa).
    void add(Frame frame, unsigned char opcode = 0x1);
    // The first n bytes are written: the buffers keep only the rest.
    void consume(std::size_t n);
    const std::vector<boost::asio::const_buffer>& buffers() const { return buffers_; }

  private:
    WriteBatch();
    void clear();

    std::vector<Frame> frames_;
    std::array<std::array<unsigned char, 10>, kMaxFrames> headers_{};
    std::vector<boost::asio::const_buffer> buffers_;
    std::size_t messages_ = 0;
    std::size_t payloadBytes_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace quarnix::rooms
