#pragma once

#include <memory>
#include <string>

namespace quarnix::rooms {

// The room layer's view of one client connection: somewhere to send frames. Rooms call it from any
// thread, while holding their own lock; frames passed in one order arrive at the client in that order.
class Peer {
  public:
    virtual ~Peer() = default;
    virtual void deliver(std::shared_ptr<const std::string> frame) = 0;
};

using Frame = std::shared_ptr<const std::string>;

inline Frame makeFrame(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

} // namespace quarnix::rooms
