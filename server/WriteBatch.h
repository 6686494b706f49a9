#pragma once

// The frames of one gather write to a client: each after its WebSocket header, ready for one
// sendmsg. Only a connection with a write under way holds a batch, and each network thread keeps
// one spare, so steady traffic allocates nothing and an idle connection costs nothing for it.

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
    std::size_t frames() const { return frames_.size(); }
    std::size_t payloadBytes() const { return payloadBytes_; }
    // An unfragmented, unmasked text frame, as a server sends one.
    void add(Frame frame);
    const std::vector<boost::asio::const_buffer>& buffers() const { return buffers_; }

  private:
    WriteBatch();
    void clear();

    std::vector<Frame> frames_;
    std::array<std::array<unsigned char, 10>, kMaxFrames> headers_{};
    std::vector<boost::asio::const_buffer> buffers_;
    std::size_t payloadBytes_ = 0;
};

} // namespace quarnix::rooms
