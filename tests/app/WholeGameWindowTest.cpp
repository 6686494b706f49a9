// Whole games in the window, by mouse, against the computer on every board: the person at the
// device picks legal taps (closing a mill when it can) and clicks the points, until the game ends.
// On the classic board the window is closed in the middle and the game continued in a new one.
#include "WindowDriver.h"

#include "game/GameWidgets.h"
#include "game/LegalActions.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>

using quarnix::Main;
using quarnix::testing::WindowDriver;

class WholeGameWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void playsToTheEndAgainstTheComputer_data();
    void playsToTheEndAgainstTheComputer();
};

namespace {
// The first start of a window on `folder`, past the consent screen and into the local setup.
bool toLocalSetup(WindowDriver& w, bool firstStart) {
    if (firstStart) {
        if (!w.waitFor([&] { return w.widget("PrivacyObject")->shown(); })) return false;
        if (!w.click("PContinueB")) return false;
    }
    if (!w.waitFor([&] { return w.widget("MainMenu")->shown(); })) return false;
    if (!w.click("PlayOfflineB")) return false;
    return w.waitFor([&] { return w.widget("LocalPlayM")->shown(); });
}

// One turn of the person: the taps of a legal action, a mill first. False when none came in time.
bool playOneTurn(WindowDriver& w) {
    Main* m = w.game();
    std::vector<quarnix::testing::Action> actions;
    const bool ready = w.waitFor(
        [&] {
            m = w.game();
            if (!m || m->GameEnd || m->shown(quarnix::widgets::DrawQuestion)) return true;
            actions = quarnix::testing::legalActions(*m);
            return !actions.empty();
        },
        15000);
    if (!ready || !m) return false;
    if (m->GameEnd) return true;
    if (m->shown(quarnix::widgets::DrawQuestion))
        return w.click(QString::fromStdString(quarnix::widgets::DrawYesButton));
    quarnix::testing::Action chosen = actions.front();
    for (const auto& a : actions)
        if (!m->boardControl.CanSteal &&
            quarnix::testing::closesMill(*m, m->boardControl.myPlayerNumber, a)) {
            chosen = a;
            break;
        }
    if (chosen.from >= 0 && !w.click("Point" + QString::number(chosen.from))) return false;
    return w.click("Point" + QString::number(chosen.to));
}
} // namespace

void WholeGameWindowTest::playsToTheEndAgainstTheComputer_data() {
    QTest::addColumn<int>("board");
    QTest::addColumn<bool>("quitAndContinue");
    for (int board = 0; board < 6; ++board)
        QTest::newRow(qPrintable(QString("board%1").arg(board))) << board << (board == 0);
}

void WholeGameWindowTest::playsToTheEndAgainstTheComputer() {
    QFETCH(int, board);
    QFETCH(bool, quitAndContinue);
    QTemporaryDir folder;
    auto w = std::make_unique<WindowDriver>("English", QSize{405, 720}, 7, folder.path());
    QVERIFY(w->started);
    QVERIFY(toLocalSetup(*w, true));
    if (board != 0) {
        QVERIFY(w->click("FieldSelectionB"));
        QTRY_VERIFY(w->widget("FieldSelection")->shown());
        QVERIFY(w->click(QString("Field%1SelectB").arg(board)));
        QTRY_VERIFY(!w->widget("FieldSelection")->shown());
    }
    QVERIFY(w->click("StartGameB")); // one person against the computer, as the setup starts
    QTRY_COMPARE(w->screenName(), QString("Game"));
    QVERIFY(w->game()->AI1PlayerNumber >= 0);

    int turns = 0;
    if (quitAndContinue) {
        for (; turns < 4; ++turns) QVERIFY(playOneTurn(*w));
        QTRY_VERIFY(w->game()->Playerturn == w->game()->boardControl.myPlayerNumber);
        const quarnix::FieldGrid saved = w->game()->Field;
        w.reset(); // the window closes; the game was saved at its last turn
        w = std::make_unique<WindowDriver>("English", QSize{405, 720}, 7, folder.path());
        QVERIFY(w->started);
        QVERIFY(toLocalSetup(*w, false));
        QTRY_VERIFY(w->widget("StartReturnGameO")->shown());
        QVERIFY(w->click("ContinueGameB"));
        QTRY_COMPARE(w->screenName(), QString("Game"));
        QVERIFY(w->game()->Field == saved);
    }
    for (; turns < 400 && !w->game()->GameEnd; ++turns)
        QVERIFY2(playOneTurn(*w), qPrintable(QString("turn %1").arg(turns)));
    QVERIFY2(w->game()->GameEnd, "the game ended");
}

QTEST_MAIN(WholeGameWindowTest)
#include "WholeGameWindowTest.moc"
