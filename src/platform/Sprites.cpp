/*
 * Works out where a sprite is drawn at a given time from its glide's two ends and times.
 */
#include "platform/Sprites.h"

#include <chrono>

namespace quarnix::platform {

Vec2 Sprite::positionAt(TimePoint t) const {
    // Checked first, so the equal times that placeAt() leaves never reach the division by span.
    if (t >= glideEnd_) return to_;
    if (t <= glideStart_) return from_;
    const double span = std::chrono::duration<double>(glideEnd_ - glideStart_).count();
    const auto f = static_cast<float>(std::chrono::duration<double>(t - glideStart_).count() / span);
    return {from_.x + (to_.x - from_.x) * f, from_.y + (to_.y - from_.y) * f};
}

void Sprite::glideTo(Vec2 target, double seconds, TimePoint start) {
    // Read before the other fields change, because it depends on the old glide.
    from_ = positionAt(start);
    to_ = target;
    glideStart_ = start;
    glideEnd_ = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    notifyChanged();
}

void Sprite::placeAt(Vec2 p) {
    from_ = to_ = p;
    glideStart_ = glideEnd_ = {};
    notifyChanged();
}

} // namespace quarnix::platform
