#include "platform/Platform.h"

#include <atomic>
#include <cstdlib>

namespace quarnix::platform {

namespace {
std::atomic<Platform*> installed{nullptr};
}

Platform& engine() {
    Platform* p = installed.load(std::memory_order_acquire);
    if (!p) std::abort(); // a controller ran before main() installed a platform: a programming error
    return *p;
}

void install(Platform* platform) {
    installed.store(platform, std::memory_order_release);
}

} // namespace quarnix::platform
