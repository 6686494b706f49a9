// The Qt platform under the controllers: timers and the main-thread queue on the event loop, screen
// loads between handlers, and the widget model's guards on what a person can send.
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtAudio.h"
#include "platform/qt/ScreenModel.h"

#include <QGuiApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace quarnix::platform;
using quarnix::platform::qt::QtPlatform;
using quarnix::platform::qt::ScreenModel;

namespace {
// The button's handler captures `this`, so a screen must stay at the address where it was built; a
// copy or a move would leave the handler counting clicks on the old object.
struct TestScreen : Screen {
    explicit TestScreen(std::string n) : name_(std::move(n)) {
        auto& field = widgets.add<InputField>("Name");
        field.characterLimit = 5;
        auto& hidden = widgets.add<Panel>("Hidden");
        hidden.active = false;
        // Only the panel around it is inactive, so whether this button can be clicked hangs on its
        // parent.
        widgets.add<Button>("Inside", "Hidden").onClick = [this] { ++clicks; };
        widgets.add<Label>("Line");
    }
    std::string name() const override { return name_; }
    std::string name_;
    int clicks = 0;
};
} // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT
  private slots:
    void timersRunInOrderAndCancelledOnesNever();
    void callsFromOtherThreadsRunOnTheMainThread();
    void aScreenLoadDropsTheOldScreensTimers();
    void widgetModelGuardsInput();
    void soundsAreSynthesizedAsWavFiles();
};

void QtPlatformTest::timersRunInOrderAndCancelledOnesNever() {
    QTemporaryDir dir;
    QtPlatform engine({dir.path(), "English", false});
    std::vector<int> ran;
    // Registered before the 5 ms timer, so the expected {1, 2} can only come from due times, not
    // from the order of the calls.
    engine.after(Millis(30), [&] { ran.push_back(2); });
    engine.after(Millis(5), [&] { ran.push_back(1); });
    const TimerId never = engine.after(Millis(10), [&] { ran.push_back(99); });
    engine.cancel(never);
    // Due before the others: an exception that got out of the event loop would keep 1 and 2 from
    // ever being recorded.
    engine.after(Millis(0), [] { throw std::runtime_error("a failing callback"); }); // logged, not fatal
    QTRY_COMPARE(ran.size(), std::size_t(2));
    // Time for a callback that wrongly runs twice to show up in the list.
    QTest::qWait(30);
    QCOMPARE(ran, (std::vector<int>{1, 2}));
    // The cancelled timer and the one that threw must be gone from the count too, not just the two
    // that ran.
    QCOMPARE(engine.pendingTimers(), 0);
}

void QtPlatformTest::callsFromOtherThreadsRunOnTheMainThread() {
    QTemporaryDir dir;
    QtPlatform engine({dir.path(), "English", false});
    std::atomic<int> onMain{0};
    const auto mainThread = std::this_thread::get_id();
    std::thread worker([&] {
        // A call on a wrong thread adds 1000 instead of 1, so a single one pushes the sum past 100
        // for good.
        for (int k = 0; k < 100; ++k)
            engine.postToMain([&] { onMain += std::this_thread::get_id() == mainThread ? 1 : 1000; });
    });
    // The main thread is blocked here, so posting must not wait for a call to run; the calls run
    // later, while the check below turns the event loop.
    worker.join();
    QTRY_COMPARE(onMain.load(), 100);
}

void QtPlatformTest::aScreenLoadDropsTheOldScreensTimers() {
    QTemporaryDir dir;
    QtPlatform engine({dir.path(), "English", false});
    ScreenModel model([] { return Clock::now(); });
    engine.setModel(&model);
    engine.setScreenFactory(
        [](std::string_view name) { return std::make_unique<TestScreen>(std::string(name)); });
    engine.loadScreen("Menu");
    QCOMPARE(engine.currentScreen(), nullptr); // not inside the caller's code
    QTRY_VERIFY(engine.currentScreen() != nullptr);
    QCOMPARE(model.screenName(), QString("Menu"));
    bool late = false;
    // This timer and the posted call below both belong to "Menu", because the next load is only
    // asked for after them.
    engine.after(Millis(20), [&] { late = true; });
    engine.postToMain([&] { late = true; });
    engine.loadScreen("Game");
    QTRY_COMPARE(model.screenName(), QString("Game"));
    // Longer than the 20 ms timer, so one that survived the load would have fired by now.
    QTest::qWait(40);
    QVERIFY(!late);
    // The model is declared after the engine and destroyed before it, so the screen is unloaded
    // while both still exist.
    engine.unloadScreen();
}

void QtPlatformTest::widgetModelGuardsInput() {
    QTemporaryDir dir;
    QtPlatform engine({dir.path(), "English", false});
    ScreenModel model([] { return Clock::now(); });
    TestScreen screen("Menu");
    model.attach(&screen);
    // A hidden button does nothing; shown, it reaches its handler.
    QVERIFY(!model.find("Inside")->click());
    screen.widgets.find("Hidden")->active = true;
    QVERIFY(model.find("Inside")->shown());
    QVERIFY(model.find("Inside")->click());
    QCOMPARE(screen.clicks, 1);
    // The character limit counts characters, not UTF-16 units.
    model.find("Name")->edit(QString::fromUtf8("Zoë🙂abc"));
    // Five characters are kept: Z, o, ë, the emoji and a. The emoji takes two UTF-16 units, so a
    // cut at five units would lose the a.
    QCOMPARE(QString::fromStdString(screen.widgets.find<InputField>("Name")->text),
             QString::fromUtf8("Zoë🙂a"));
    // Only <b> is markup; anything else a name may hold is shown as typed.
    screen.widgets.find<Label>("Line")->text = "<b>Ann</b> & <i>Bob</i>";
    QCOMPARE(model.find("Line")->richText(), QString("<b>Ann</b> &amp; &lt;i&gt;Bob&lt;/i&gt;"));
    // Once detached, the model must not find widgets of the screen it showed before, though that
    // screen is still alive here.
    model.detach();
    QCOMPARE(model.find("Inside"), nullptr);
}

void QtPlatformTest::soundsAreSynthesizedAsWavFiles() {
    for (const char* sound : {"Place", "Steal"}) {
        const auto samples = qt::synthesizeSound(sound);
        QVERIFY(samples.size() > 1000);
        const auto file = qt::wavFile(samples);
        // Two bytes a sample after a 44-byte header: 1001 samples would make 2046 bytes.
        QCOMPARE(file.size(), samples.size() * 2 + 44);
        QCOMPARE(std::string(file.data(), 4), std::string("RIFF"));
    }
    QVERIFY(qt::synthesizeSound("Unknown").empty());
    // Volumes are divided by 4 and held to 0 to 1: 1.8 gives 0.45, while -1 gives 0 instead of
    // -0.25.
    QCOMPARE(qt::QtAudio::deviceVolume(4.0f), 1.0f);
    QCOMPARE(qt::QtAudio::deviceVolume(1.8f), 0.45f);
    QCOMPARE(qt::QtAudio::deviceVolume(-1.0f), 0.0f);
}

QTEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
