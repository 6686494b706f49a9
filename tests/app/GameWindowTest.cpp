// The real window, driven by clicks and keys on a fresh data folder: consent, menu, settings,
// local setup, and the first moves of a two-person game, checked against the game controller.
#include "WindowDriver.h"

#include <QIcon>
#include <QObject>
#include <QQuickStyle>
#include <QTest>

using quarnix::Main;
using quarnix::testing::WindowDriver;

class GameWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void twoPeoplePlayToARemoval_data();
    void twoPeoplePlayToARemoval();
    void keyboardAloneStartsAndPlays();
    void settingsReadAsTheyAre();
};

namespace {
// Every piece on the board is drawn on its point; a removed piece has left the window.
void checkPiecesDrawnAsTheGridSays(WindowDriver& w, int removedPiece) {
    Main* m = w.game();
    QVERIFY(m);
    for (int p = 0; p < m->FieldSize; ++p) {
        if (m->Field[p][0] < 0) continue;
        const int piece = m->Field[p][1];
        QQuickItem* drawn = w.item("Piece" + QString::number(piece));
        QQuickItem* point = w.item("Point" + QString::number(p));
        QVERIFY2(drawn && point, qPrintable(QString("point %1").arg(p)));
        const QPointF d = w.centre(drawn) - w.centre(point);
        QVERIFY2(std::abs(d.x()) < 1.5 && std::abs(d.y()) < 1.5, qPrintable(QString("piece %1").arg(piece)));
    }
    if (removedPiece >= 0) {
        QQuickItem* gone = w.item("Piece" + QString::number(removedPiece));
        QVERIFY(!gone || !QRectF(0, 0, w.window()->width(), w.window()->height()).contains(w.centre(gone)));
    }
}

QString shownText(WindowDriver& w, const QString& objectName) {
    QQuickItem* it = w.item(objectName);
    return it ? it->property("text").toString() : QString();
}
} // namespace

void GameWindowTest::twoPeoplePlayToARemoval_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("board");
    QTest::addColumn<QString>("continueCaption");
    QTest::newRow("English, classic board") << "English" << 0 << "Continue";
    QTest::newRow("German, Morabaraba") << "German" << 4 << "Weiter";
}

void GameWindowTest::twoPeoplePlayToARemoval() {
    QFETCH(QString, language);
    QFETCH(int, board);
    QFETCH(QString, continueCaption);
    WindowDriver w(language);
    QVERIFY(w.started);

    // The consent screen of a first start, in the system's language.
    QTRY_VERIFY(w.widget("PrivacyObject")->shown());
    QCOMPARE(w.item("PContinueB")->property("text").toString(), continueCaption);
    QVERIFY(w.click("PContinueB"));
    QTRY_VERIFY(!w.widget("PrivacyObject")->shown());

    QVERIFY(w.click("SettingsButton"));
    QTRY_VERIFY(w.widget("Settings")->shown());
    QCOMPARE(shownText(w, "SettingsHeadline"), w.widget("SettingsHeadline")->richText());
    QVERIFY(w.click("SettingsBackB"));
    QTRY_VERIFY(w.widget("MainMenu")->shown());

    QVERIFY(w.click("PlayOfflineB"));
    QTRY_VERIFY(w.widget("LocalPlayM")->shown());
    if (board != 0) {
        QVERIFY(w.click("FieldSelectionB"));
        QTRY_VERIFY(w.widget("FieldSelection")->shown());
        QVERIFY(w.click(QString("Field%1SelectB").arg(board)));
        QTRY_VERIFY(!w.widget("FieldSelection")->shown());
    }
    QCOMPARE(quarnix::SessionData::Field, board);
    const QStringList counts = w.widget("PlayerCountDropdown")->options();
    QCOMPARE(counts.size(), 2);
    QVERIFY(w.choose("PlayerCountDropdown", counts[1])); // two people
    QTRY_COMPARE(w.widget("PlayerCountDropdown")->value(), 1);
    QVERIFY(w.choose("StartPlayerDropdown", w.widget("StartPlayerDropdown")->options()[0]));
    QTRY_COMPARE(w.widget("StartPlayerDropdown")->value(), 0);
    QVERIFY(w.click("StartGameB"));
    QTRY_COMPARE(w.screenName(), QString("Game"));

    Main* m = w.game();
    QVERIFY(m);
    QCOMPARE(m->FieldNumberInUse, board);
    auto tapWhenTurn = [&](int seat, int point) {
        QTRY_VERIFY_WITH_TIMEOUT(m->Playerturn == seat && m->boardControl.myPlayerNumber == seat, 5000);
        QVERIFY(w.click("Point" + QString::number(point)));
        QTRY_VERIFY(m->Field[point][0] == seat);
    };
    // The whose-turn line is the controller's, on the board of the chosen number.
    QTRY_VERIFY(!w.widget("PlayerTurnText")->text().isEmpty());
    QCOMPARE(shownText(w, "PlayerTurnText"), w.widget("PlayerTurnText")->richText());
    QVERIFY(w.widget("PlayerTurnText")->text().contains(QString::fromStdString(m->seatName(0))));

    tapWhenTurn(0, 0);
    tapWhenTurn(1, 8);
    tapWhenTurn(0, 1);
    tapWhenTurn(1, 9);
    tapWhenTurn(0, 2); // closes the mill 0-1-2
    // The removal prompt: the same seat again, allowed to take a piece, and told so.
    QTRY_VERIFY_WITH_TIMEOUT(m->boardControl.CanSteal && m->Playerturn == 0, 5000);
    QVERIFY(!m->infoLine().empty());
    QCOMPARE(shownText(w, "InfoLine"), w.widget(QString::fromStdString(m->infoLineWidget()))->richText());
    const int taken = m->Field[8][1];
    QVERIFY(w.click("Point8"));
    QTRY_VERIFY(m->Field[8][0] == -1);
    QTRY_VERIFY_WITH_TIMEOUT(m->Playerturn == 1, 5000);
    QVERIFY(w.widget("PlayerTurnText")->text().contains(QString::fromStdString(m->seatName(1))));

    QTRY_VERIFY_WITH_TIMEOUT(!w.app->model().animating(), 3000);
    checkPiecesDrawnAsTheGridSays(w, taken);
    // Placing and removal sounds were asked for (nothing needs a device to play them).
    QTRY_VERIFY(w.app->platform().sounds().requests() >= 6);
}

void GameWindowTest::keyboardAloneStartsAndPlays() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QTRY_VERIFY(w.widget("PrivacyObject")->shown());
    QVERIFY(w.tabTo("PContinueB"));
    w.key(Qt::Key_Return);
    QTRY_VERIFY(!w.widget("PrivacyObject")->shown());
    QVERIFY(w.tabTo("PlayOfflineB"));
    w.key(Qt::Key_Return);
    QTRY_VERIFY(w.widget("LocalPlayM")->shown());
    // Lists answer the arrow keys: two people, and the first of them starts.
    QVERIFY(w.tabTo("PlayerCountDropdown"));
    w.key(Qt::Key_Down);
    QTRY_COMPARE(w.widget("PlayerCountDropdown")->value(), 1);
    QVERIFY(w.tabTo("StartPlayerDropdown"));
    for (int k = 0; k < 3; ++k) w.key(Qt::Key_Up);
    QTRY_COMPARE(w.widget("StartPlayerDropdown")->value(), 0);
    QVERIFY(w.tabTo("StartGameB"));
    w.key(Qt::Key_Return);
    QTRY_COMPARE(w.screenName(), QString("Game"));

    // The focus ring walks along the board's lines; Enter taps the point under it.
    Main* m = w.game();
    QVERIFY(w.tabTo("boardArea"));
    auto enterWhenTurn = [&](int seat, int point) {
        QTRY_VERIFY_WITH_TIMEOUT(m->Playerturn == seat && m->boardControl.myPlayerNumber == seat, 5000);
        QCOMPARE(w.item("boardArea")->property("focusPoint").toInt(), point);
        w.key(Qt::Key_Return);
        QTRY_VERIFY(m->Field[point][0] == seat);
    };
    enterWhenTurn(0, 0);
    w.key(Qt::Key_Right); // 0 → 1 along the top line
    enterWhenTurn(1, 1);
    w.key(Qt::Key_Down); // 1 → 9 along the spoke
    enterWhenTurn(0, 9);
    w.key(Qt::Key_Down); // 9 → 17
    w.key(Qt::Key_Left); // 17 → 16
    enterWhenTurn(1, 16);

    // Escape is the back key: it leaves the game for the menu.
    w.key(Qt::Key_Escape);
    QTRY_COMPARE(w.screenName(), QString("Menu"));
}

void GameWindowTest::settingsReadAsTheyAre() {
    WindowDriver w("German");
    QVERIFY(w.started);
    // The window wears the game's controls and its icon (the SVG really is read).
    QCOMPARE(QQuickStyle::name(), QString("QuarnixStyle"));
    QVERIFY(!QGuiApplication::windowIcon().pixmap(64).isNull());
    QVERIFY(w.click("PContinueB"));
    QVERIFY(w.click("SettingsButton"));
    QTRY_VERIFY(w.widget("Settings")->shown());

    // The language in use is the one that looks chosen, before and after a change.
    auto chosen = [&](const char* name) { return w.item(name)->property("chosen").toBool(); };
    QVERIFY(chosen("DE") && !chosen("EN"));
    QVERIFY(w.click("EN"));
    QTRY_VERIFY(chosen("EN") && !chosen("DE"));

    // A switch sits level with the text beside it, one line of text or two.
    for (const auto& [text, toggle] :
         {std::pair{"UndoDescription", "UndoToggle"}, {"JumpDes", "JumpToggel"}}) {
        QQuickItem* label = w.item(text);
        QQuickItem* sw = w.item(toggle);
        QVERIFY2(label && sw, text);
        QVERIFY2(std::abs(w.centre(label).y() - w.centre(sw).y()) < 2, text);
    }
}

QTEST_MAIN(GameWindowTest)
#include "GameWindowTest.moc"
