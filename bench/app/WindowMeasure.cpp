// quarnix-window-measure: CPU of the game window while each screen waits for the person, and
// resident memory on the menu and in a two-person game, measured in this process (the same set-up
// as the game, driven like the window tests).
#include "WindowDriver.h"

#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

using quarnix::testing::WindowDriver;

namespace {
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}
double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}
} // namespace

// CPU of this process while the window only waits, as a share of one core.
double idleCpuPercent(WindowDriver& w, int seconds) {
    w.settle(500);
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    // A plain event loop: the test library's wait wakes every few milliseconds to look around,
    // which would be measured as the window's own.
    QEventLoop waiting;
    QTimer::singleShot(seconds * 1000, &waiting, &QEventLoop::quit);
    waiting.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    return 100.0 * cpu / wall;
}
void reportIdle(const char* screen, double percent) {
    std::printf("idle-cpu-percent-of-one-core %-18s %.2f\n", screen, percent);
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    WindowDriver w("English");
    if (!w.started) return 1;
    reportIdle("consent", idleCpuPercent(w, idleSeconds));
    if (!w.click("PContinueB")) return 1;
    // A first start: the settings button carries its attention mark.
    reportIdle("menu-first-start", idleCpuPercent(w, idleSeconds));
    std::printf("resident-MiB-on-menu %.1f\n", static_cast<double>(residentKiB()) / 1024.0);
    if (!w.click("SettingsButton")) return 1;
    reportIdle("settings", idleCpuPercent(w, idleSeconds));
    if (!w.click("SettingsBackB") || !w.click("PlayOfflineB")) return 1;
    reportIdle("local-setup", idleCpuPercent(w, idleSeconds));
    w.choose("PlayerCountDropdown", w.widget("PlayerCountDropdown")->options().value(1));
    w.choose("StartPlayerDropdown", w.widget("StartPlayerDropdown")->options().value(0));
    if (!w.click("StartGameB") || !w.waitFor([&] { return w.screenName() == "Game"; })) return 1;
    for (int point : {0, 8, 1}) {
        w.waitFor([&] { return w.game()->boardControl.myPlayerNumber == w.game()->Playerturn; });
        w.click("Point" + QString::number(point));
        w.waitFor([&] { return w.game()->Field[point][0] >= 0; });
    }
    // Now the second person is to move: the window only waits.
    w.waitFor([&] { return w.game()->Playerturn == 1 && !w.app->model().animating(); });
    reportIdle("game", idleCpuPercent(w, idleSeconds));
    std::printf("resident-MiB-in-game %.1f\n", static_cast<double>(residentKiB()) / 1024.0);
    return 0;
}
