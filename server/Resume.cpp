/*
 * Makes and compares resume tokens, keeps the frames a dropped member may need again, and ends
 * held seats when their time is up. expireAt queues a seat in due_, the timer thread in run takes
 * it out once it is due, and expire lets the room decide by generation whether the seat still has
 * to go before seatLeft drops its key and tells the directory. seats_ and due_ have a mutex each;
 * the two are not held together, and neither is held while a room or the directory is called.
 */
#include "Resume.h"

#include "KernelRandom.h"
#include "Room.h"
#include "RoomDirectory.h"

#include <cerrno>
#include <vector>

namespace quarnix::rooms {

// ---- token ----------------------------------------------------------------------------------------

ResumeToken ResumeToken::random() {
    ResumeToken t;
    fillFromKernel(t.bytes_.data(), t.bytes_.size());
    return t;
}

// Takes only the form hex() writes: two lowercase digits per byte. The pair "a7" gives 10 << 4 | 7
// = 167, while "A7" is refused.
std::optional<ResumeToken> ResumeToken::fromHex(std::string_view hex) {
    ResumeToken t;
    if (hex.size() != t.bytes_.size() * 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < t.bytes_.size(); ++i) {
        int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        t.bytes_[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return t;
}

std::string ResumeToken::hex() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes_.size() * 2);
    for (unsigned char b : bytes_) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool ResumeToken::matches(const ResumeToken& other) const {
    unsigned char diff = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        diff = static_cast<unsigned char>(diff | (bytes_[i] ^ other.bytes_[i]));
    return diff == 0;
}

// ---- replay buffer --------------------------------------------------------------------------------

void ReplayBuffer::forgetOldest() {
    // Read before the pop: covers() compares a client's last seq with forgotten_ to tell whether a
    // frame in between is gone.
    forgotten_ = frames_.front().first;
    bytes_ -= frames_.front().second->size();
    frames_.pop_front();
}

void ReplayBuffer::record(std::uint64_t seq, const Frame& frame, const ResumeLimits& limits) {
    if (overflowed_) return;
    // Frames kept before the drop count too: with 32 in the window and maxFrames 256, 224 more fit
    // and the next one overflows, if maxBytes is not reached sooner.
    if (held_ && (frames_.size() >= limits.maxFrames || bytes_ + frame->size() > limits.maxBytes)) {
        // Keeping more would let one busy room grow a held seat without bound.
        overflowed_ = true;
        // forgotten_ stays as it was, so covers() can still say yes for this emptied buffer;
        // overflowed() has to be asked as well.
        frames_.clear();
        bytes_ = 0;
        return;
    }
    frames_.emplace_back(seq, frame);
    bytes_ += frame->size();
    if (!held_)
        while (frames_.size() > ResumeLimits::inFlight) forgetOldest();
}

// Of 100 frames kept during a hold, the oldest 68 go here, so a replay has to come before this
// call.
void ReplayBuffer::release(const ResumeLimits&) {
    held_ = false;
    while (frames_.size() > ResumeLimits::inFlight) forgetOldest();
}

// ---- registry -------------------------------------------------------------------------------------

ResumeRegistry::ResumeRegistry(RoomDirectory& directory, ResumeLimits limits)
    : directory_(directory), limits_(limits) {}

ResumeRegistry::~ResumeRegistry() {
    stop();
}

void ResumeRegistry::stop() {
    {
        // Set under the lock, so run cannot test stopping_, miss the change and then sleep through
        // the notify.
        std::lock_guard lock(timerMutex_);
        stopping_ = true;
        due_.clear();
    }
    wake_.notify_all();
    // run needs timerMutex_ to come out of its wait, so joining with the lock held would hang.
    if (timer_.joinable()) timer_.join();
}

std::string ResumeRegistry::key(std::string_view version, std::string_view room, int member) {
    std::string k;
    k.reserve(version.size() + room.size() + 14);
    k.append(version).append(1, '\n').append(room).append(1, '\n').append(std::to_string(member));
    return k;
}

void ResumeRegistry::add(const std::string& key, const std::shared_ptr<Room>& room) {
    std::lock_guard lock(seatsMutex_);
    seats_.insert_or_assign(key, room);
}

void ResumeRegistry::remove(const std::string& key) {
    std::lock_guard lock(seatsMutex_);
    seats_.erase(key);
}

std::shared_ptr<Room> ResumeRegistry::find(const std::string& key) const {
    std::lock_guard lock(seatsMutex_);
    auto it = seats_.find(key);
    // Null both for an unknown key and for a room that is gone, since seats_ does not keep rooms
    // alive.
    return it == seats_.end() ? nullptr : it->second.lock();
}

void ResumeRegistry::seatLeft(const Room& room, int member) {
    remove(key(room.version(), room.name(), member));
    directory_.release(room);
}

void ResumeRegistry::expireAt(std::chrono::steady_clock::time_point when, const std::shared_ptr<Room>& room,
                              int member, std::uint64_t generation) {
    {
        std::lock_guard lock(timerMutex_);
        if (stopping_) return;
        due_.emplace(when, Expiry{room, member, generation});
        // Started under the lock, so two first drops at once cannot start two threads.
        if (!timer_.joinable()) timer_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void ResumeRegistry::expire(const Expiry& e) {
    auto room = e.room.lock();
    if (!room || !room->expire(e.member, e.generation)) return;
    seatLeft(*room, e.member);
    expired.fetch_add(1, std::memory_order_relaxed);
}

void ResumeRegistry::run() {
    std::unique_lock lock(timerMutex_);
    while (!stopping_) {
        if (due_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // A copy: the entry may be gone (expireAll) by the time the wait ends.
        const auto when = due_.begin()->first;
        // A wake before the time may mean an earlier entry has been queued, so the loop starts
        // over with the new front of due_.
        if (wake_.wait_until(lock, when) == std::cv_status::no_timeout && !stopping_) continue;
        if (stopping_) break;
        std::vector<Expiry> now;
        const auto t = std::chrono::steady_clock::now();
        while (!due_.empty() && due_.begin()->first <= t) {
            now.push_back(std::move(due_.begin()->second));
            due_.erase(due_.begin());
        }
        // Rooms take their own locks and the directory may ask Redis: not under ours.
        lock.unlock();
        for (const auto& e : now) expire(e);
        lock.lock();
    }
}

void ResumeRegistry::expireAll() {
    std::multimap<std::chrono::steady_clock::time_point, Expiry> all;
    {
        std::lock_guard lock(timerMutex_);
        all.swap(due_);
    }
    for (const auto& [when, e] : all) expire(e);
}

} // namespace quarnix::rooms
