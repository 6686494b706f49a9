// The window plays online over Qt WebSockets: against a real quarnix-rooms on this machine, the
// menu connects, its search button comes alive once the lobby is joined, and a search opens the
// waiting room with the player in it, drawn in its place, with the want-start tick where it belongs.
#include "WindowDriver.h"

#include "online/Online.h"

#include <QObject>
#include <QProcess>
#include <QQuickItem>
#include <QTcpSocket>
#include <QTest>

using quarnix::testing::WindowDriver;

class OnlineWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void searchOpensTheWaitingRoom();
};

void OnlineWindowTest::searchOpensTheWaitingRoom() {
    // A port of this run's own, so that parallel runs do not meet.
    const int port = 20000 + static_cast<int>(QCoreApplication::applicationPid() % 20000);
    QProcess server;
    server.setProgram(QUARNIX_ROOMS_SERVER);
    server.setArguments({"--address", "127.0.0.1", "--port", QString::number(port), "--log-level", "warn"});
    server.start();
    QVERIFY(server.waitForStarted(5000));
    QTcpSocket probe;
    QTRY_VERIFY_WITH_TIMEOUT((probe.abort(), probe.connectToHost("127.0.0.1", static_cast<quint16>(port)),
                              probe.waitForConnected(200)),
                             5000);
    probe.abort();
    quarnix::online::setServerUrl("ws://127.0.0.1:" + std::to_string(port));

    {
        WindowDriver w("English");
        QVERIFY(w.started);
        QTRY_VERIFY(w.widget("PrivacyObject")->shown());
        QVERIFY(w.click("PContinueB"));
        QTRY_VERIFY(w.widget("MainMenu")->shown());
        QVERIFY(w.click("PlayOnlineB"));
        QTRY_VERIFY(w.widget("OnlinePlayM")->shown());
        QTRY_VERIFY_WITH_TIMEOUT(w.widget("SearchGameB")->interactable(), 10000);
        QVERIFY(w.click("SearchGameB"));
        QTRY_VERIFY_WITH_TIMEOUT(w.widget("WaitRoom")->shown(), 10000);
        // The player's own entry, in bold, once the room is there.
        QTRY_VERIFY_WITH_TIMEOUT(w.widget("WaitRoomPlayer1Name")->richText().contains("<b>"), 10000);
        // The waiting room draws the player in the first place and the second one waiting; pressing
        // "Start now" puts the tick on the player's own place, and only there.
        auto shownText = [&](const QString& name) {
            QQuickItem* it = w.item(name);
            return it ? it->property("text").toString() : QString();
        };
        QTRY_COMPARE(shownText("WaitingRoomName1"), w.widget("WaitRoomPlayer1Name")->richText());
        QVERIFY(shownText("WaitingRoomName2").contains("\u2022"));
        QVERIFY(!w.item("WantsToStart1"));
        QVERIFY(w.click("StartNowB"));
        QTRY_VERIFY_WITH_TIMEOUT(w.item("WantsToStart1") != nullptr, 5000);
        QVERIFY(!w.item("WantsToStart2"));
    }
    quarnix::online::setServerUrl("");
    server.terminate();
    QVERIFY(server.waitForFinished(5000));
}

QTEST_MAIN(OnlineWindowTest)
#include "OnlineWindowTest.moc"
