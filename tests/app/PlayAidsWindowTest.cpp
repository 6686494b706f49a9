// The play aids in the window against the rules' own answer for the same position: where a
// selected piece may go, which pieces a removal may take, and the last move, on the classic board
// and on one with irregular tables.
#include "WindowDriver.h"
#include "game/LegalActions.h"

#include <QObject>
#include <QTest>

#include <set>

using quarnix::Main;
using quarnix::testing::Action;
using quarnix::testing::WindowDriver;

class PlayAidsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void aidsFollowTheRules_data();
    void aidsFollowTheRules();
};

namespace {
std::set<int> targets(const std::vector<Action>& actions, int from) {
    std::set<int> out;
    for (const Action& a : actions)
        if (a.from == from) out.insert(a.to);
    return out;
}
std::set<int> asSet(const QList<int>& points) {
    return {points.begin(), points.end()};
}
// The marks drawn on the board under that name prefix ("Destination", "Removable").
std::set<int> drawn(WindowDriver& w, const QString& prefix, int points) {
    std::set<int> out;
    for (int p = 0; p < points; ++p)
        if (w.item(prefix + QString::number(p))) out.insert(p);
    return out;
}
} // namespace

void PlayAidsWindowTest::aidsFollowTheRules_data() {
    QTest::addColumn<int>("board");
    QTest::newRow("classic") << 0;
    QTest::newRow("irregular tables") << 2;
}

void PlayAidsWindowTest::aidsFollowTheRules() {
    QFETCH(int, board);
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(board));
    Main* m = w.game();
    auto& facts = *w.app->model().game();
    QCOMPARE(facts.board(), board);
    bool removalSeen = false;
    bool moveSeen = false;

    for (int turn = 0; turn < 80 && !(removalSeen && moveSeen); ++turn) {
        std::vector<Action> actions;
        QVERIFY(w.waitFor([&] { return !(actions = quarnix::testing::legalActions(*m)).empty(); }, 5000));
        const int me = m->boardControl.myPlayerNumber;
        if (m->boardControl.CanSteal) {
            const std::set<int> rules = targets(actions, -1);
            QTRY_COMPARE(asSet(facts.removable()), rules);
            QCOMPARE(drawn(w, "Removable", m->FieldSize), rules);
            const int taken = actions.front().to;
            QVERIFY(w.click("Point" + QString::number(taken)));
            QTRY_COMPARE(facts.lastRemoved(), taken);
            QVERIFY(w.item("LastRemoved"));
            QTRY_VERIFY(facts.removable().isEmpty());
            removalSeen = true;
            continue;
        }
        QVERIFY(facts.removable().isEmpty());
        if (m->boardControl.stonesToPlace != 0) {
            // Seat 0 closes the first mill it can, everyone else keeps out of mills.
            Action chosen = actions.front();
            for (const Action& a : actions) {
                const bool mill = quarnix::testing::closesMill(*m, me, a);
                if (mill == (me == 0 && !removalSeen)) {
                    chosen = a;
                    if (mill) break;
                }
            }
            QVERIFY(w.click("Point" + QString::number(chosen.to)));
            QTRY_COMPARE(facts.lastTo(), chosen.to);
            QCOMPARE(facts.lastFrom(), -1);
            QVERIFY(w.item("LastTo"));
            continue;
        }
        // The moving phase: select a piece that can move and compare its marked destinations.
        const Action chosen = actions.back();
        QVERIFY(w.click("Point" + QString::number(chosen.from)));
        QTRY_COMPARE(facts.selected(), chosen.from);
        const std::set<int> rules = targets(actions, chosen.from);
        QTRY_COMPARE(asSet(facts.destinations()), rules);
        QCOMPARE(drawn(w, "Destination", m->FieldSize), rules);
        QVERIFY(w.click("Point" + QString::number(chosen.to)));
        QTRY_COMPARE(facts.lastTo(), chosen.to);
        QCOMPARE(facts.lastFrom(), chosen.from);
        QTRY_VERIFY(facts.destinations().isEmpty() && facts.selected() == -1);
        moveSeen = true;
    }
    QVERIFY(removalSeen);
    QVERIFY(moveSeen);
}

QTEST_MAIN(PlayAidsWindowTest)
#include "PlayAidsWindowTest.moc"
