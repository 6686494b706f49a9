#pragma once

// Resuming a seat after a dropped connection. A client that says so in its hello gets a resume
// token with every room it enters, and the room numbers what it sends ("seq"). When the connection
// drops without a leave, the seat is held for a grace time: what the room sends meanwhile is kept
// for it, and a new connection that shows the token and the last seq it got takes the seat back and
// hears the rest, in order, exactly once. Past the grace time, or past what a held seat may keep,
// the seat leaves the room as a dropped player always has.

#include "Peer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

namespace quarnix::rooms {

class Room;
class RoomDirectory;

// 128 random bits from the kernel, shown to the client as 32 lowercase hex digits.
class ResumeToken {
  public:
    static ResumeToken random();
    static std::optional<ResumeToken> fromHex(std::string_view hex);
    std::string hex() const;
    // Constant time: how much of a guess matches must not show in how long the refusal takes.
    bool matches(const ResumeToken& other) const;

  private:
    std::array<unsigned char, 16> bytes_{};
};

struct ResumeLimits {
    std::chrono::milliseconds grace{30000};
    std::size_t maxFrames = 256;                // kept for one held seat
    std::size_t maxBytes = 256 * 1024;          // the same, in bytes of frames
    static constexpr std::size_t inFlight = 32; // last frames kept for a live seat, for what a drop loses
};

// The frames a room sent one resumable member, with their seq. While the member is connected only
// the last few are kept: those may still have been on their way when the connection dropped. While
// the seat is held, everything is kept, up to the limits; past them the seat can no longer resume.
class ReplayBuffer {
  public:
    void record(std::uint64_t seq, const Frame& frame, const ResumeLimits& limits);
    void hold() { held_ = true; }
    // Back to a live member: only the in-flight window is kept again.
    void release(const ResumeLimits& limits);
    bool overflowed() const { return overflowed_; }
    // Every frame after lastSeq is still here.
    bool covers(std::uint64_t lastSeq) const { return lastSeq >= forgotten_; }
    template <class Send> void replayAfter(std::uint64_t lastSeq, Send&& send) const {
        for (const auto& [seq, frame] : frames_)
            if (seq > lastSeq) send(frame);
    }
    std::size_t bytes() const { return bytes_; }
    std::size_t frames() const { return frames_.size(); }

  private:
    void forgetOldest();

    std::deque<std::pair<std::uint64_t, Frame>> frames_;
    std::size_t bytes_ = 0;
    std::uint64_t forgotten_ = 0; // the seq of the newest frame no longer kept
    bool held_ = false;
    bool overflowed_ = false;
};

// A resumable member's side of the room: its token, the frames it may need again, and whether its
// seat is held. generation changes with every drop and resume, so that an expiry scheduled for an
// earlier drop does not take a seat that has come back since.
struct ResumableSeat {
    ResumeToken token;
    ReplayBuffer sent;
    bool held = false;
    std::uint64_t generation = 0;
    // Room requests taken from this member, on whichever of its connections: a resume tells the
    // client, which sends again what never arrived. Counted by the sessions, on their threads.
    std::shared_ptr<std::atomic<std::uint64_t>> received = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// The resumable seats of this node by room and member, and the clock that ends held seats. Expiry
// runs on a thread of its own, started with the first held seat: the rooms have no executor, and a
// seat must leave on time even when nothing else happens in its room.
class ResumeRegistry {
  public:
    ResumeRegistry(RoomDirectory& directory, ResumeLimits limits);
    ~ResumeRegistry();
    ResumeRegistry(const ResumeRegistry&) = delete;
    ResumeRegistry& operator=(const ResumeRegistry&) = delete;

    const ResumeLimits& limits() const { return limits_; }

    static std::string key(std::string_view version, std::string_view room, int member);
    void add(const std::string& key, const std::shared_ptr<Room>& room);
    void remove(const std::string& key);
    std::shared_ptr<Room> find(const std::string& key) const;
    // The member has left room, by a leave, a drop or the end of its hold: nothing can bring the
    // seat back, and the directory gets it back.
    void seatLeft(const Room& room, int member);

    // The seat of member, held since the drop of this generation, leaves at `when` unless it has
    // come back by then.
    void expireAt(std::chrono::steady_clock::time_point when, const std::shared_ptr<Room>& room, int member,
                  std::uint64_t generation);
    // Every held seat leaves now (for tests).
    void expireAll();
    // No seat expires any more: for a server that stops.
    void stop();

    // For the metrics: seats taken back, held seats that ran out (grace or buffer), refused tokens.
    std::atomic<std::uint64_t> resumed{0};
    std::atomic<std::uint64_t> expired{0};
    std::atomic<std::uint64_t> refused{0};

  private:
    struct Expiry {
        std::weak_ptr<Room> room;
        int member = 0;
        std::uint64_t generation = 0;
    };
    void run();
    void expire(const Expiry& e);

    RoomDirectory& directory_;
    const ResumeLimits limits_;

    mutable std::mutex seatsMutex_;
    std::unordered_map<std::string, std::weak_ptr<Room>> seats_;

    std::mutex timerMutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, Expiry> due_;
    bool stopping_ = false;
    std::thread timer_;
};

} // namespace quarnix::rooms
