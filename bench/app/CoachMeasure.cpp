// quarnix-coach-measure: how long the window's coach takes, measured in the window as a person
// meets it. The hint: from the press of the button to the first frame that shows the marks, in
// positions of the placing and the moving phase. The review: a recorded game analysed in the
// background at the window's budget, with the longest time the window's event loop went unanswered
// while it ran.
#include "WindowDriver.h"

#include "rules/GameRecord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using quarnix::Main;
using quarnix::testing::WindowDriver;

namespace {

// Milliseconds from the press to the first frame drawn with the hint on show.
double hintMs(WindowDriver& w) {
    auto& hint = w.app->hint();
    QQuickItem* button = w.item("HintButton");
    if (!button || !w.waitFor([&] { return hint.available(); })) return -1;
    bool drawn = false;
    QElapsedTimer clock;
    auto frames =
        QObject::connect(w.window(), &QQuickWindow::frameSwapped, [&] { drawn = drawn || hint.shown(); });
    clock.start();
    QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, w.centre(button).toPoint());
    const bool ok = w.waitFor([&] { return drawn; }, 10000);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(frames);
    hint.toggle(); // takes it back for the next press
    return ok ? ms : -1;
}

void measureHints() {
    WindowDriver w("English");
    if (!w.started || !w.startTwoPeopleGame(0)) {
        std::fprintf(stderr, "no game\n");
        return;
    }
    std::vector<double> samples;
    // Placing without mills, every piece, then the moving phase.
    const int points[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
    for (int k = 0; k < 18; ++k) {
        if (k % 3 == 0) samples.push_back(hintMs(w));
        if (!w.tapWhenAsked(points[k])) break;
    }
    for (int again = 0; again < 4; ++again) samples.push_back(hintMs(w));
    std::sort(samples.begin(), samples.end());
    std::printf("hint-press-to-frame-ms samples %zu median %.0f max %.0f\n", samples.size(),
                samples[samples.size() / 2], samples.back());
}

void measureReview(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return;
    }
    auto read = quarnix::readRecord(in.readAll().toStdString());
    if (!std::holds_alternative<quarnix::GameRecord>(read)) {
        std::fprintf(stderr, "not a record: %s\n", std::get<quarnix::RecordError>(read).reason.c_str());
        return;
    }
    const quarnix::GameRecord record = std::get<quarnix::GameRecord>(read);
    WindowDriver w("English");
    if (!w.started) return;
    auto& analysis = w.app->analysis();
    QElapsedTimer clock, beat;
    qint64 longestGap = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { longestGap = std::max(longestGap, beat.restart()); });
    beat.start();
    ticks.start(5);
    clock.start();
    analysis.startRecord(record);
    w.waitFor([&] { return analysis.done(); }, 120000);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    ticks.stop();
    std::printf("review turns %zu seconds %.2f longest-event-loop-gap-ms %lld done %d\n",
                analysis.turns().size(), seconds, static_cast<long long>(longestGap),
                analysis.done() ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    measureHints();
    for (int i = 1; i < argc; ++i) measureReview(QString::fromLocal8Bit(argv[i]));
    return 0;
}
