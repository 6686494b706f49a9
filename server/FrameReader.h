#pragma once

// The frames a client sends over its WebSocket, read straight out of the bytes the socket gave,
// every complete one in the buffer at once. Beast's stream hands over one message per read
// handler, so a server on it cannot know that more frames are waiting before it starts a write;
// reading them all first lets the connection write each touched client's frames together.
//
// Client frames only: every frame must be masked, no extension is agreed on, and a message may
// come in fragments with control frames between them. A fault ends the reading with the close
// code the protocol gives for it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnix::rooms {

class FrameReader {
  public:
    enum class Kind { Text, Binary, Ping, Pong, Close, Fail };
    enum CloseCode : std::uint16_t {
        kNoCode = 1005, // a close frame without a code
        kProtocolError = 1002,
        kNotUtf8 = 1007,
        kTooBig = 1009,
    };
    struct Message {
        Kind kind;
        std::string_view payload; // a Close's reason; valid until the next call
        std::uint16_t code = 0;   // Close: the client's code; Fail: the one to close with
    };

    // maxMessage: the largest message, in payload bytes, all of its fragments together.
    explicit FrameReader(std::size_t maxMessage) : maxMessage_(maxMessage) {}

    // Takes the frames at the front of data (unmasking them in place) and hands each message and
    // control frame to take, in order. Returns the bytes used up; the rest is the start of a frame
    // still to come, to be given again with what follows it. After a Close or a Fail, nothing
    // more is read (and what is left of data is of no use).
    template <class Take> std::size_t read(char* data, std::size_t size, Take&& take) {
        std::size_t used = 0;
        Message m{};
        while (!stopped_) {
            std::size_t n = next(data + used, size - used, m);
            if (n == 0) break;
            used += n;
            if (m.kind == Kind::Close || m.kind == Kind::Fail) stopped_ = true;
            if (hasMessage_) take(m);
        }
        return used;
    }

    bool stopped() const { return stopped_; }
    // Bytes of a frame still to come that the caller must keep: at most a header and maxMessage.
    std::size_t largestFrame() const { return maxMessage_ + 14; }

  private:
    // One frame off the front of data: 0 when it is not all there yet. Sets hasMessage_ when the
    // frame completes something to hand over (a whole message, a control frame, a fault).
    std::size_t next(char* data, std::size_t size, Message& out);
    std::size_t fail(std::uint16_t code, Message& out);

    std::size_t maxMessage_;
    bool stopped_ = false;
    bool hasMessage_ = false;
    // A fragmented message under way: its kind and what came so far.
    bool fragmented_ = false;
    Kind fragmentedKind_ = Kind::Text;
    std::string fragments_;
    bool fragmentsDone_ = false;
};

} // namespace quarnix::rooms
