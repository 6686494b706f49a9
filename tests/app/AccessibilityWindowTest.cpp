// What a screen reader hears, on a German start: controls named by the game's own German texts,
// never by the widget ids behind them; board points by the records' names and what stands on them.
#include "WindowDriver.h"

#include <QAccessible>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using quarnix::Main;
using quarnix::testing::WindowDriver;

class AccessibilityWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void namesInGermanOnAGermanStart();
};

namespace {
QString spokenName(QQuickItem* item) {
    QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}
QString spokenName(WindowDriver& w, const QString& objectName) {
    return spokenName(w.item(objectName));
}
// Every visible item below `root` that is a control and has no name a person could read.
void collectUnnamedControls(WindowDriver& w, QQuickItem* root, QStringList& out) {
    for (QQuickItem* child : root->childItems()) {
        if (!WindowDriver::reallyVisible(child)) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
        if (face && (face->role() == QAccessible::Button || face->role() == QAccessible::CheckBox ||
                     face->role() == QAccessible::ComboBox || face->role() == QAccessible::EditableText)) {
            const QString name = face->text(QAccessible::Name);
            if (name.isEmpty() || name == child->objectName()) out << child->objectName() + "=" + name;
        }
        collectUnnamedControls(w, child, out);
    }
}
} // namespace

void AccessibilityWindowTest::namesInGermanOnAGermanStart() {
    WindowDriver w("German");
    QVERIFY(w.started);
    QTRY_VERIFY(w.widget("PrivacyObject")->shown());
    QVERIFY(w.click("PContinueB"));
    QVERIFY(w.click("SettingsButton"));
    QTRY_VERIFY(w.widget("Settings")->shown());
    QCOMPARE(spokenName(w, "SoundeffecsToggel"), QString("Soundeffekte"));
    QCOMPARE(spokenName(w, "PlayAidsSwitch"), QString("Spielhilfen"));
    QStringList unnamed;
    collectUnnamedControls(w, w.window()->contentItem(), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    QVERIFY(w.click("SettingsBackB"));
    QTRY_VERIFY(w.widget("MainMenu")->shown());
    // The main menu's board tiles say which board they start, in German.
    const QStringList tileNames{"Mühle", "Hexagon-Mühle", "Rauten-Mühle", "Sonnen-Mühle"};
    for (int board = 0; board < tileNames.size(); ++board)
        QCOMPARE(spokenName(w, QString("Field%1B").arg(board)), tileNames[board]);
    QVERIFY(w.click("PlayOfflineB"));
    QTRY_VERIFY(w.widget("LocalPlayM")->shown());
    unnamed.clear();
    collectUnnamedControls(w, w.window()->contentItem(), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    w.key(Qt::Key_Escape);
    QTRY_VERIFY(w.widget("MainMenu")->shown());

    // On the classic board the points are a1…g7; a point says what stands on it.
    WindowDriver game("German");
    QVERIFY(game.startTwoPeopleGame(0));
    Main* m = game.game();
    QTRY_COMPARE(spokenName(game, "Point0"), QString("a7, leer"));
    QSet<QString> names;
    for (int p = 0; p < m->FieldSize; ++p) {
        const QString name = spokenName(game, "Point" + QString::number(p));
        QVERIFY2(QRegularExpression("^[a-g][1-7], leer$").match(name).hasMatch(), qPrintable(name));
        names.insert(name);
    }
    QCOMPARE(names.size(), m->FieldSize);
    QTRY_VERIFY(m->Playerturn == 0 && m->boardControl.myPlayerNumber == 0);
    QVERIFY(game.click("Point0"));
    QTRY_COMPARE(spokenName(game, "Point0"), QString("a7, weißer Stein"));
    QVERIFY(spokenName(game, "PlayerBar0").endsWith(", weißer Stein"));
    QVERIFY(spokenName(game, "PlayerBar1").endsWith(", schwarzer Stein"));
    QCOMPARE(spokenName(game, "Piece13"), QString("schwarzer Stein"));
    QStringList unnamedInGame;
    collectUnnamedControls(game, game.window()->contentItem(), unnamedInGame);
    QVERIFY2(unnamedInGame.isEmpty(), qPrintable(unnamedInGame.join(", ")));

    // Off the 7 × 7 grid the points take the records' names: the hexagon's rings, the sun's numbers.
    struct Named {
        int board;
        int point;
        const char* name;
    };
    for (const Named& named : {Named{1, 0, "a1, leer"}, Named{1, 13, "b2, leer"}, Named{3, 0, "p1, leer"},
                               Named{3, 31, "p32, leer"}}) {
        WindowDriver other("German");
        QVERIFY(other.startTwoPeopleGame(named.board));
        QTRY_COMPARE(spokenName(other, "Point" + QString::number(named.point)), QString(named.name));
    }
}

QTEST_MAIN(AccessibilityWindowTest)
#include "AccessibilityWindowTest.moc"
