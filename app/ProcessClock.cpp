#include "ProcessClock.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quarnix::app {

double msSinceProcessStart() {
    static const auto firstCall = std::chrono::steady_clock::now();
    // Linux: field 22 of /proc/self/stat is the start in clock ticks since boot, and /proc/uptime
    // is the time since boot on the same clock.
    std::ifstream stat("/proc/self/stat");
    std::ifstream uptime("/proc/uptime");
    std::string line;
    double up = 0;
    if (std::getline(stat, line) && (uptime >> up)) {
        const auto close = line.rfind(')');
        if (close != std::string::npos) {
            std::istringstream fields(line.substr(close + 2));
            std::string field;
            // Fields after the name start at field 3; the start time is field 22.
            for (int k = 3; k < 22 && (fields >> field); ++k) {
            }
            unsigned long long startTicks = 0;
            if (fields >> startTicks) {
                const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
                if (hz > 0) return (up - static_cast<double>(startTicks) / hz) * 1000.0;
            }
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstCall).count();
}

} // namespace quarnix::app
