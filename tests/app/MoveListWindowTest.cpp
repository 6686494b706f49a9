// The move list in the window: it follows a game in the record's notation, steps through the game
// once it is over, and saves, opens and replays record files; the board shows the recorded
// positions while the game itself stays as it was.
#include "WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTest>

using quarnix::Main;
using quarnix::MillBoard;
using quarnix::testing::WindowDriver;

class MoveListWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void listFollowsTheGameAndStepsThroughItAfterwards();
    void savedRecordOpensAndReplays();
    void faultyRecordIsRefusedAndNothingChanges_data();
    void faultyRecordIsRefusedAndNothingChanges();
};

namespace {
using Moves = quarnix::app::MoveListModel;

QString rowText(Moves& moves, int row) {
    return moves.data(moves.index(row), Moves::TextRole).toString();
}

// Who the board draws on each point while it shows a recorded position.
std::vector<int> drawnOwners(WindowDriver& w, int points) {
    std::vector<int> owners;
    for (int p = 0; p < points; ++p) {
        QQuickItem* piece = w.item("ShownPiece" + QString::number(p));
        owners.push_back(piece ? piece->property("seat").toInt() : -1);
    }
    return owners;
}
std::vector<int> ownersOf(const MillBoard& board) {
    std::vector<int> owners;
    for (int p = 0; p < board.FieldSize; ++p) owners.push_back(board.Field[p][0]);
    return owners;
}

// A person's tap on a point, once it is that person's turn, and the game's answer to it.
bool tap(WindowDriver& w, int point) {
    Main* m = w.game();
    if (!w.waitFor([&] { return m->Playerturn >= 0 && m->boardControl.myPlayerNumber == m->Playerturn; }))
        return false;
    const int before = m->Field[point][0];
    const int seat = m->Playerturn;
    return w.click("Point" + QString::number(point)) &&
           w.waitFor([&] { return m->Field[point][0] != before || m->Playerturn != seat; }, 3000);
}

// Seat 0 closes a mill on the classic board and takes seat 1's piece on point 8; six turns.
bool playOpening(WindowDriver& w) {
    for (int point : {0, 8, 1, 9, 2})
        if (!tap(w, point)) return false;
    if (!w.waitFor([&] { return w.game()->boardControl.CanSteal; }) || !tap(w, 8) || !tap(w, 16))
        return false;
    return w.waitFor([&] { return w.game()->recordEntries().size() == 6; });
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
} // namespace

void MoveListWindowTest::listFollowsTheGameAndStepsThroughItAfterwards() {
    WindowDriver w("English", {1280, 800});
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    Moves& moves = w.app->moves();
    QVERIFY(w.item("MoveList"));
    QCOMPARE(moves.rowCount(), 0);

    QVERIFY(playOpening(w));
    QTRY_COMPARE(moves.rowCount(), 6);
    QCOMPARE(moves.current(), 5);
    const QStringList expected{"a7", "b6", "d7", "d6", "g7xb6", "c5"};
    for (int row = 0; row < 6; ++row) QCOMPARE(rowText(moves, row), expected[row]);
    QVERIFY(w.item("Move4"));

    // While the game goes on the list only follows it.
    QVERIFY(w.click("Move1"));
    QCOMPARE(moves.current(), 5);
    QVERIFY(!moves.replaying());
    QVERIFY(!w.item("PreviousMoveB"));

    // Seat 1 down to two pieces: the next turn signal ends the game the controller's own way.
    m->CurrentPlayerStones[1] = 2;
    m->SignalPlayer(0, true);
    QTRY_VERIFY(w.item("resultCard"));
    QTRY_VERIFY(moves.canStep());
    const std::string record = m->recordText();
    const auto field = m->Field;

    // The result card leads the keyboard into the list.
    QTRY_VERIFY_WITH_TIMEOUT(w.item("RestartButton"), 4000);
    QVERIFY(w.tabTo("ReviewGameB"));
    w.key(Qt::Key_Return);
    QVERIFY(moves.replaying());
    QTRY_VERIFY(!w.item("resultCard"));
    QTRY_VERIFY(w.focusInside("MoveList"));
    QCOMPARE(moves.current(), 5);

    QVERIFY(w.click("Move1"));
    QCOMPARE(drawnOwners(w, m->FieldSize), ownersOf(m->positionAfterMove(2)));
    // The arrows step, Home goes to the start.
    QVERIFY(w.focusInside("MoveList"));
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    QCOMPARE(moves.current(), 4);
    QCOMPARE(drawnOwners(w, m->FieldSize), ownersOf(m->positionAfterMove(5)));
    QCOMPARE(drawnOwners(w, m->FieldSize)[8], -1); // the removal of the fifth move
    w.key(Qt::Key_Left);
    QCOMPARE(drawnOwners(w, m->FieldSize), ownersOf(m->positionAfterMove(4)));
    w.key(Qt::Key_Home);
    QCOMPARE(moves.current(), -1);
    QCOMPARE(drawnOwners(w, m->FieldSize), std::vector<int>(m->FieldSize, -1));
    QVERIFY(w.click("NextMoveB"));
    QCOMPARE(drawnOwners(w, m->FieldSize), ownersOf(m->positionAfterMove(1)));
    QVERIFY(!w.item("Point5")); // no input reaches the game under a replay

    QVERIFY(w.click("BackToGameB"));
    QVERIFY(!moves.replaying());
    QTRY_VERIFY(w.item("resultCard"));
    QCOMPARE(m->recordText(), record);
    QVERIFY(m->Field == field);
}

void MoveListWindowTest::savedRecordOpensAndReplays() {
    WindowDriver w("English");
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    Moves& moves = w.app->moves();
    QVERIFY(playOpening(w));

    // On the phone the list is behind a button.
    QVERIFY(!w.item("MoveList"));
    QVERIFY(w.click("MovesB"));
    QVERIFY(w.item("MoveList"));
    QVERIFY(w.click("SaveRecordB"));
    QVERIFY2(!moves.messageIsError(), qPrintable(moves.message()));
    const QString saved = moves.filePath();
    QCOMPARE(fileBytes(saved).toStdString(), m->recordText());

    // A file that is no record stays as it is.
    const QString notes = QDir(w.dir.path()).filePath("notes.txt");
    writeFile(notes, "my notes\n");
    moves.setFilePath(notes);
    QVERIFY(w.click("SaveRecordB"));
    QVERIFY(moves.messageIsError());
    QCOMPARE(fileBytes(notes), QByteArray("my notes\n"));

    // The saved record replays while the game waits under it.
    const std::string record = m->recordText();
    moves.setFilePath(saved);
    QVERIFY(w.click("OpenRecordB"));
    QVERIFY2(moves.opened(), qPrintable(moves.message()));
    QCOMPARE(moves.rowCount(), 6);
    QCOMPARE(moves.current(), -1);
    for (std::size_t n = 1; n <= 6; ++n) {
        QVERIFY(w.click("NextMoveB"));
        QCOMPARE(drawnOwners(w, m->FieldSize), ownersOf(m->positionAfterMove(n)));
    }
    QVERIFY(!w.item("Point20"));
    QCOMPARE(m->recordText(), record);

    QVERIFY(w.click("BackToGameB"));
    QVERIFY(!moves.opened());
    QVERIFY(w.item("Point20"));
    // A mark beside a move stays while the game goes on.
    moves.setMark(2, "?!");
    QTRY_VERIFY(w.item("Move2") && w.item("Move2")->property("mark").toString() == "?!");
    QVERIFY(tap(w, 20));
    QTRY_COMPARE(moves.rowCount(), 7);
    QCOMPARE(moves.data(moves.index(2), Moves::MarkRole).toString(), QString("?!"));
}

void MoveListWindowTest::faultyRecordIsRefusedAndNothingChanges_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("message");
    QTest::newRow("illegal move") << "English"
                                  << "3. g7xb6 c5"
                                  << "3. g7xb6 a7"
                                  << "Not opened: line 20, column 10: the point is not free";
    QTest::newRow("removal missing, German")
        << "German"
        << "3. g7xb6"
        << "3. g7"
        << "Nicht geöffnet: Zeile 20, Spalte 6: es fehlt ein genommener Stein";
    QTest::newRow("unknown tag") << "English"
                                 << "[Jump "
                                 << "[Jumps "
                                 << "Not opened: line 4, column 2: unknown tag Jumps";
    QTest::newRow("truncated") << "English"
                               << "[Date \""
                               << "[Date \"2026"
                               << "Not opened: line 14, column 12: the record ends inside a tag's value";
}

void MoveListWindowTest::faultyRecordIsRefusedAndNothingChanges() {
    QFETCH(QString, language);
    QFETCH(QString, replace);
    QFETCH(QString, with);
    QFETCH(QString, message);
    WindowDriver w(language, {1280, 800});
    QVERIFY(w.started);
    QVERIFY(w.startTwoPeopleGame(0));
    Main* m = w.game();
    Moves& moves = w.app->moves();
    QVERIFY(playOpening(w));

    QString text = QString::fromStdString(m->recordText());
    QVERIFY2(text.contains(replace), qPrintable(text));
    text.replace(replace, with);
    // Cut short where the fault is the end of the file.
    if (with.endsWith("2026")) text.truncate(text.indexOf(with) + with.size());
    const QString path = QDir(w.dir.path()).filePath("broken.record");
    writeFile(path, text.toUtf8());
    QDir data(w.dir.path());
    std::map<QString, QByteArray> before;
    for (const QString& name : data.entryList(QDir::Files)) before[name] = fileBytes(data.filePath(name));
    const std::string record = m->recordText();
    const auto field = m->Field;

    moves.setFilePath(path);
    QVERIFY(w.click("OpenRecordB"));
    QVERIFY(moves.messageIsError());
    QCOMPARE(moves.message(), message);
    QTRY_VERIFY(w.item("RecordMessage"));
    QVERIFY(!moves.opened());
    QVERIFY(!moves.replaying());
    QCOMPARE(moves.rowCount(), 6);
    QCOMPARE(m->recordText(), record);
    QVERIFY(m->Field == field);
    for (const auto& [name, bytes] : before) QCOMPARE(fileBytes(data.filePath(name)), bytes);
}

QTEST_MAIN(MoveListWindowTest)
#include "MoveListWindowTest.moc"
