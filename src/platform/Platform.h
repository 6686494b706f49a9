#pragma once

#include "platform/Scheduler.h"

#include <string>
#include <string_view>

namespace quarnix::platform {

class Screen;

// Loading screens by name. A load is carried out after the current handler has returned, so a
// controller may ask for the next screen from inside its own code.
class ScreenLoader {
  public:
    virtual ~ScreenLoader() = default;
    virtual void loadScreen(std::string_view name) = 0;
    virtual Screen* currentScreen() = 0;
};

class Audio {
  public:
    virtual ~Audio() = default;
    virtual void playOneShot(std::string_view sound, float volume) = 0;
};

// Usage events stay on the device: see the platform implementations.
class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void setEnabled(bool collect) = 0;
    virtual void sendEvent(std::string_view name) = 0;
};

class ErrorLog {
  public:
    virtual ~ErrorLog() = default;
    virtual void error(std::string_view line) = 0;
};

class Device {
  public:
    virtual ~Device() = default;
    // The application's private data folder, without a trailing slash.
    virtual std::string dataFolder() const = 0;
    // The device language as an English name ("German", "English", …).
    virtual std::string systemLanguage() const = 0;
    virtual void openUrl(std::string_view url) = 0;
    virtual void quit() = 0;
};

// Everything the controllers need of the engine they run in.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual Scheduler& scheduler() = 0;
    virtual ScreenLoader& screens() = 0;
    virtual Audio& audio() = 0;
    virtual Analytics& analytics() = 0;
    virtual ErrorLog& errorLog() = 0;
    virtual Device& device() = 0;
};

// The one engine of this process, installed by main() of the app or tool before any screen starts.
Platform& engine();
void install(Platform* platform);

} // namespace quarnix::platform
