#pragma once

#include "platform/Observed.h"
#include "platform/Scheduler.h"

#include <array>
#include <string>
#include <vector>

namespace quarnix::platform {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// A picture on the board (a piece). Its position is a function of time: a glide is a straight line
// from where the sprite was drawn when it started to its target, so no frame loop is needed to
// know where it is. A front end hears each change (a new glide included) and otherwise draws
// positionAt(now) while moving(now).
struct Sprite : ChangeSource {
    Observed<std::string> picture{this};
    Observed<bool> visible{this, false};
    Observed<float> scale{this, 1.0f};
    // A new scale is drawn as a growth over this time, quick enough that a tap feels answered.
    static constexpr int ScaleChangeMs = 120;
    Observed<int> drawOrder{this, 0}; // higher is drawn later (on top)

    Vec2 positionAt(TimePoint t) const;
    // Starts a glide from wherever the sprite is drawn at `start`.
    void glideTo(Vec2 target, double seconds, TimePoint start);
    void placeAt(Vec2 p);
    bool moving(TimePoint t) const { return t < glideEnd_; }
    // Where the sprite comes to rest, and when.
    Vec2 target() const { return to_; }
    TimePoint glideEnd() const { return glideEnd_; }

  private:
    Vec2 from_{};
    Vec2 to_{};
    TimePoint glideStart_{};
    TimePoint glideEnd_{};
};

} // namespace quarnix::platform
