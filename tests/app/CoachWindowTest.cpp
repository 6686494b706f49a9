// The coach in the window: a hint shows the engine's own turn for the position on the board and
// leaves the game as it was; the review of a finished game runs off the main thread and marks the
// same turns the engine's analysis marks at the same budget.
#include "WindowDriver.h"

#include "opponents/search/Coach.h"

#include <QObject>
#include <QTimer>

#include <set>

using quarnix::Main;
using quarnix::testing::WindowDriver;
namespace search = quarnix::search;

class CoachWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void hintShowsTheEnginesTurnWithoutPlayingIt();
    void hintInTheMovingPhaseGoesFromAPieceToAPoint();
    void hintForAPositionLeftBehindIsDropped();
    void hintComesBackAfterTheComputersTurn();
    void reviewRunsInTheBackgroundAndMarksAsTheEngine();
};

namespace {

search::Hint engineHint(Main& m) {
    search::Engine engine(quarnix::app::HintModel::TableMegabytes);
    search::SearchLimits limits;
    limits.nodes = quarnix::app::HintModel::Nodes;
    const quarnix::RemovalPhase* removal = m.boardControl.CanSteal ? &m.boardControl.removal : nullptr;
    return search::hintFor(engine, m, m.ruleOptions(), m.whoseTurn(), m.positionHistory(), removal, limits);
}

// What the board shows of the hint, by the marks' names.
struct ShownHint {
    int from = -1, to = -1;
    std::set<int> removals;
};
ShownHint shownHint(WindowDriver& w, int points) {
    ShownHint shown;
    for (int p = 0; p < points; ++p) {
        if (w.item("HintFrom" + QString::number(p))) shown.from = p;
        if (w.item("HintTo" + QString::number(p))) shown.to = p;
        if (w.item("HintRemoval" + QString::number(p))) shown.removals.insert(p);
    }
    return shown;
}

} // namespace

void CoachWindowTest::hintShowsTheEnginesTurnWithoutPlayingIt() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    // The first seat can close the mill 0-1-2 and take a piece.
    for (int point : {0, 8, 1, 9}) QVERIFY(w.tapWhenAsked(point));
    auto& hint = w.app->hint();
    QVERIFY(w.waitFor([&] { return hint.available(); }));
    const search::Hint expected = engineHint(*m);
    QVERIFY(expected.found);
    QCOMPARE(expected.turn.move.to, 2);
    const auto owners = m->Field;
    const auto entries = m->recordEntries().size();

    QVERIFY(w.click("HintButton"));
    QVERIFY(w.waitFor([&] { return hint.shown(); }, 5000));
    const ShownHint shown = shownHint(w, m->FieldSize);
    QCOMPARE(shown.from, expected.turn.move.from);
    QCOMPARE(shown.to, expected.turn.move.to);
    std::set<int> removals;
    for (const quarnix::Move& r : expected.turn.removals) removals.insert(r.from);
    QVERIFY(!removals.empty());
    QCOMPARE(shown.removals, removals);
    QCOMPARE(hint.notation(), QString::fromStdString(expected.notation));
    QVERIFY(m->Field == owners);
    QCOMPARE(m->recordEntries().size(), entries);
    QCOMPARE(m->Playerturn, 0);

    // Pressed again it goes; asked for anew and then played over, it goes too.
    QVERIFY(w.click("HintButton"));
    QVERIFY(!hint.shown());
    QVERIFY(!w.item("HintTo2"));
    QVERIFY(w.click("HintButton"));
    QVERIFY(w.waitFor([&] { return hint.shown(); }, 5000));
    QVERIFY(w.tapWhenAsked(3));
    QVERIFY(w.waitFor([&] { return !hint.shown(); }));
    QCOMPARE(shownHint(w, m->FieldSize).to, -1);
}

void CoachWindowTest::hintInTheMovingPhaseGoesFromAPieceToAPoint() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    // Every piece placed, none in a mill: the first seat moves next.
    for (int point : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18})
        QVERIFY(w.tapWhenAsked(point));
    auto& hint = w.app->hint();
    QVERIFY(w.waitFor([&] { return hint.available(); }));
    const search::Hint expected = engineHint(*m);
    QVERIFY(expected.found);
    QVERIFY(expected.turn.move.from >= 0);
    QVERIFY(w.click("HintButton"));
    QVERIFY(w.waitFor([&] { return hint.shown(); }, 5000));
    const ShownHint shown = shownHint(w, m->FieldSize);
    QCOMPARE(shown.from, expected.turn.move.from);
    QCOMPARE(shown.to, expected.turn.move.to);
    QCOMPARE(m->Field[expected.turn.move.from][0], 0);
}

void CoachWindowTest::hintForAPositionLeftBehindIsDropped() {
    WindowDriver w("German");
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    QVERIFY(w.tapWhenAsked(0));
    auto& hint = w.app->hint();
    QVERIFY(w.waitFor([&] { return hint.available(); }));
    QCOMPARE(hint.label(), QString("Tipp"));
    int presented = 0;
    QObject::connect(&hint, &quarnix::app::HintModel::stateChanged,
                     [&] { presented += hint.shown() ? 1 : 0; });

    // Asked for, and the seat moves before the answer can come back (it needs the event loop).
    hint.toggle();
    QVERIFY(hint.thinking());
    m->boardControl.FieldClick(8);
    QVERIFY(w.waitFor([&] { return hint.available() && m->Playerturn == 0; }));
    QVERIFY(!hint.thinking());
    const search::Hint expected = engineHint(*m);
    hint.toggle();
    QVERIFY(w.waitFor([&] { return hint.shown(); }, 5000));
    QCOMPARE(presented, 1);
    QCOMPARE(hint.to(), expected.turn.move.to);
    QCOMPARE(hint.notation(), QString::fromStdString(expected.notation));

    // The button is reached with the keyboard and says what it shows.
    QVERIFY(w.tabTo("HintButton"));
    QCOMPARE(w.item("HintButton")->property("text").toString(), "Tipp: " + hint.notation());
    w.key(Qt::Key_Return);
    QVERIFY(!hint.shown());
    QCOMPARE(w.item("HintButton")->property("text").toString(), QString("Tipp"));
}

void CoachWindowTest::hintComesBackAfterTheComputersTurn() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.waitFor([&] { return w.widget("PrivacyObject") && w.widget("PrivacyObject")->shown(); }));
    QVERIFY(w.click("PContinueB") && w.click("PlayOfflineB"));
    QVERIFY(w.choose("PlayerCountDropdown", w.widget("PlayerCountDropdown")->options()[0]));
    QVERIFY(w.choose("StartPlayerDropdown", w.widget("StartPlayerDropdown")->options()[0]));
    QVERIFY(w.click("StartGameB") && w.waitFor([&] { return w.screenName() == "Game"; }));
    Main* m = w.game();
    auto& hint = w.app->hint();
    QVERIFY(w.waitFor([&] { return hint.available(); }));
    const int person = m->Playerturn;
    QVERIFY(w.tapWhenAsked(0));
    // The computer's turn offers no hint; the person's next one does again.
    QVERIFY(w.waitFor([&] { return m->Playerturn != person && !hint.available(); }));
    QVERIFY(hint.offered());
    QVERIFY(w.waitFor([&] { return m->Playerturn == person && hint.available(); }, 10000));
    QVERIFY(w.click("HintButton"));
    QVERIFY(w.waitFor([&] { return hint.shown(); }, 5000));
    QCOMPARE(hint.to(), engineHint(*m).turn.move.to);
}

void CoachWindowTest::reviewRunsInTheBackgroundAndMarksAsTheEngine() {
    WindowDriver w("English", {1280, 800});
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    // The second seat lets a mill close, and later a double threat, which the review must find.
    for (int point : {0, 8, 1, 9, 2}) QVERIFY(w.tapWhenAsked(point));
    QVERIFY(w.waitFor([&] { return m->boardControl.CanSteal; }));
    QVERIFY(w.tapWhenAsked(8));
    for (int point : {16, 6, 7, 4, 3, 5}) QVERIFY(w.tapWhenAsked(point));
    QVERIFY(w.waitFor([&] { return m->boardControl.CanSteal; }));
    for (int point : {16, 20}) QVERIFY(w.tapWhenAsked(point));
    QVERIFY(w.waitFor([&] { return m->Playerturn == 0 && !m->boardControl.actionTaken; }));
    // The rest of the game is not what is under test: it ends here.
    m->CurrentPlayerStones[1] = 2;
    m->EndGame();
    auto& analysis = w.app->analysis();
    QVERIFY(w.waitFor([&] { return analysis.available() && w.item("AnalyseButton"); }, 4000));
    const quarnix::GameRecord record = m->record();
    const std::vector<search::TurnAnalysis> expected =
        search::analyse(record, quarnix::app::AnalysisModel::Nodes);

    // The main thread keeps answering while the engine works: a timer of the window's own fires.
    int answeredWhileRunning = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { answeredWhileRunning += analysis.running() ? 1 : 0; });
    beat.start(2);
    QVERIFY(w.click("AnalyseButton"));
    QVERIFY(analysis.running() || analysis.done());
    QVERIFY(w.waitFor([&] { return analysis.done(); }, 60000));
    beat.stop();
    QVERIFY(answeredWhileRunning > 0);
    QCOMPARE(analysis.progress(), 1.0);

    QCOMPARE(analysis.turns().size(), expected.size());
    bool marked = false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(analysis.turns()[i].entry, expected[i].entry);
        QCOMPARE(analysis.markAt(int(expected[i].entry)), QString::fromStdString(expected[i].mark));
        QCOMPARE(analysis.turns()[i].evaluation, expected[i].evaluation);
        QCOMPARE(analysis.turns()[i].best, expected[i].best);
        marked = marked || !expected[i].mark.empty();
    }
    QVERIFY(marked);

    // A point of the graph goes to its move.
    QVERIFY(w.item("EvalGraph"));
    int wanted = -2;
    QObject::connect(&analysis, &quarnix::app::AnalysisModel::goToMoveRequested,
                     [&](int entry) { wanted = entry; });
    QQuickItem* graph = w.item("EvalGraph");
    const QPointF right = graph->mapToScene(QPointF(graph->width() - 9, graph->height() / 2));
    QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, right.toPoint());
    QCOMPARE(wanted, int(expected.back().entry));
    QCOMPARE(analysis.currentEntry(), int(expected.back().entry));
}

QTEST_MAIN(CoachWindowTest)
#include "CoachWindowTest.moc"
