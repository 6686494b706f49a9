#pragma once

#include "platform/GameFacts.h"
#include "platform/Sprites.h"
#include "platform/Widgets.h"

#include <array>
#include <optional>
#include <string>

namespace quarnix::platform {

// Hears the pieces of a screen move or change their look.
class SpriteListener {
  public:
    virtual ~SpriteListener() = default;
    virtual void spriteChanged(int index) = 0;
};

// One loaded screen ("Menu" or "Game"): its controller with the widgets and sprites it draws.
class Screen {
  public:
    Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen() = default;
    virtual std::string name() const = 0;
    // Called once after the screen became current (a controller's start runs here, not in its
    // constructor, so that it may already load another screen).
    virtual void start() {}
    // Per drawn frame, and at the fixed rate of Scheduler::TicksPerSecond.
    virtual void update() {}
    virtual void fixedUpdate() {}
    // Whether the ticks have work to do now. A window that ticks while nothing can change keeps a
    // core awake fifty times a second; a screen that says no is ticked again after the next input,
    // timer or posted call.
    virtual bool wantsTicks() const { return true; }
    // The device's back key.
    virtual void backKey() {}
    // The game screen's facts; other screens have none.
    virtual std::optional<GameFacts> gameFacts() const { return std::nullopt; }

    WidgetSet widgets;
    // The pieces of the game screen: 3 seats × 13 piece numbers.
    std::array<Sprite, 39> sprites{};

    // The window showing this screen; nullptr to stop listening.
    void setSpriteListener(SpriteListener* listener) { spriteListener_ = listener; }

  private:
    SpriteListener* spriteListener_ = nullptr;
};

} // namespace quarnix::platform
