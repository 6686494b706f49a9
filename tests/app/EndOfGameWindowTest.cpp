// The end of a game in the window, and the keyboard while a card or question is up: the result
// card names the winner and nothing says whose turn it is; a card holds Tab, Return and the arrows;
// Escape closes the topmost thing only.
#include "WindowDriver.h"
#include "game/GameWidgets.h"

#include <QObject>
#include <QTest>

using quarnix::Main;
using quarnix::testing::WindowDriver;

class EndOfGameWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void resultCardNamesTheWinnerAndEndsTheTurnLine();
    void questionHoldsTheKeyboard();
    void consentCardHoldsTab();
    void escapeOnAnOpenListClosesOnlyTheList();
};

namespace {
bool anyBarCurrent(WindowDriver& w) {
    for (int seat = 0; seat < 3; ++seat)
        if (QQuickItem* bar = w.item("PlayerBar" + QString::number(seat));
            bar && bar->property("current").toBool())
            return true;
    return false;
}
QString textOf(WindowDriver& w, const QString& objectName) {
    QQuickItem* it = w.item(objectName);
    return it ? it->property("text").toString() : QString();
}
} // namespace

void EndOfGameWindowTest::resultCardNamesTheWinnerAndEndsTheTurnLine() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    QTRY_VERIFY(m->Playerturn == 0 && w.item("PlayerTurnText") && anyBarCurrent(w));
    QVERIFY(!w.item("resultCard"));

    // Seat 1 down to two pieces: the next turn signal ends the game the controller's own way.
    m->CurrentPlayerStones[1] = 2;
    m->setLabel(m->nameBar(1).reason, m->texts.LessThanThreePieces[m->lang()]);
    m->SignalPlayer(0, true);
    QTRY_VERIFY(w.item("resultCard"));
    const QString winner = QString::fromStdString(m->seatName(0));
    QTRY_COMPARE(textOf(w, "resultText"), winner + " has won");
    QTRY_COMPARE(textOf(w, "resultReason"), QString("Less than 3 pieces"));
    QVERIFY(w.item("resultPiece"));
    QVERIFY(!w.item("PlayerTurnText"));
    QVERIFY(!w.item("InfoLine"));
    QVERIFY(!anyBarCurrent(w));
    QVERIFY(!w.item("LeaveButton"));

    // The end buttons come onto the card, and the keyboard stays with them.
    QTRY_VERIFY_WITH_TIMEOUT(w.item("RestartButton") && w.item("MenuButton"), 4000);
    QTRY_VERIFY(w.focusInside("resultCard"));
    for (int k = 0; k < 5; ++k) {
        w.key(Qt::Key_Tab);
        QVERIFY2(w.focusInside("resultCard"), qPrintable(w.focusedName()));
    }
    QVERIFY(w.tabTo("RestartButton", 4));
    w.key(Qt::Key_Return);
    QTRY_VERIFY(w.game() && !w.game()->GameEnd && !w.game()->gameHasEnd);
    QTRY_VERIFY(!w.item("resultCard"));
}

void EndOfGameWindowTest::questionHoldsTheKeyboard() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    QTRY_VERIFY(m->Playerturn == 0 && m->boardControl.myPlayerNumber == 0);
    QVERIFY(w.tabTo("boardArea"));
    const auto before = m->Field;

    // Too many turns without a mill: the draw question at the next turn signal.
    m->RoundWithoutMills = 20;
    m->SignalPlayer(0, true);
    QTRY_VERIFY(w.item("DrawQuestion"));
    QTRY_VERIFY(w.focusInside("DrawQuestion"));
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Down}) {
        w.key(k);
        QVERIFY2(w.focusInside("DrawQuestion"), qPrintable(w.focusedName()));
    }
    QCOMPARE(m->Field, before);
    QCOMPARE(w.item("boardArea")->property("focusPoint").toInt(), 0);

    // Escape is the question's back: play on, the game stays, the keyboard is on the board again.
    w.key(Qt::Key_Escape);
    QTRY_VERIFY(!w.item("DrawQuestion"));
    QCOMPARE(w.screenName(), QString("Game"));
    QVERIFY(!m->GameEnd);
    QTRY_COMPARE(w.focusedName(), QString("boardArea"));

    // Return answers the question, never the board: an accepted draw ends the game with its kind.
    m->RoundWithoutMills = 20;
    m->SignalPlayer(0, true);
    QTRY_VERIFY(w.focusInside("DrawQuestion"));
    QVERIFY(w.tabTo("DrawYesButton", 4));
    w.key(Qt::Key_Return);
    QTRY_VERIFY(m->GameEnd);
    QCOMPARE(m->Field, before);
    QTRY_VERIFY(w.item("resultCard"));
    QTRY_COMPARE(textOf(w, "resultText"), QString("Draw"));
    QTRY_COMPARE(textOf(w, "resultReason"), QString("Too many moves without a mill"));
    QVERIFY(!w.item("resultPiece"));
}

void EndOfGameWindowTest::consentCardHoldsTab() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QTRY_VERIFY(w.widget("PrivacyObject")->shown());
    QTRY_VERIFY(w.focusInside("page_PrivacyObject"));
    for (int k = 0; k < 8; ++k) {
        w.key(Qt::Key_Tab);
        QVERIFY2(w.focusInside("page_PrivacyObject"), qPrintable(w.focusedName()));
    }
    QVERIFY(w.tabTo("PContinueB", 8));
    w.key(Qt::Key_Return);
    QTRY_VERIFY(!w.widget("PrivacyObject")->shown());
    QVERIFY(w.widget("MainMenu")->shown());
    QVERIFY(!w.widget("LocalPlayM")->shown());
}

void EndOfGameWindowTest::escapeOnAnOpenListClosesOnlyTheList() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.click("PContinueB"));
    QVERIFY(w.click("PlayOfflineB"));
    QTRY_VERIFY(w.widget("LocalPlayM")->shown());
    QVERIFY(w.click("PlayerCountDropdown"));
    auto* popup = w.item("PlayerCountDropdown")->property("popup").value<QObject*>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->property("opened").toBool());
    w.key(Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("visible").toBool());
    w.settle(200);
    QVERIFY(w.widget("LocalPlayM")->shown());
    // With the list closed, Escape is the page's back again.
    w.key(Qt::Key_Escape);
    QTRY_VERIFY(!w.widget("LocalPlayM")->shown());
}

QTEST_MAIN(EndOfGameWindowTest)
#include "EndOfGameWindowTest.moc"
