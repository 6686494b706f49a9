// The window plays online over Qt WebSockets: against a real quarnix-rooms on this machine, the
// menu connects, its search button comes alive once the lobby is joined, and a search opens the
// waiting room with the player in it, drawn in its place, with the want-start tick where it belongs;
// in a game, a player whose connection drops shows as reconnecting on its name bar.
#include "WindowDriver.h"

#include "online/Online.h"

#include <QObject>
#include <QProcess>
#include <QQuickItem>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

using quarnix::testing::WindowDriver;

class OnlineWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void searchOpensTheWaitingRoom();
    void aPlayerWhoseConnectionDropsShowsReconnecting();

  private:
    // A quarnix-rooms of this test's own on loopback, and the window's server address set to it.
    int startServer(QProcess& server, int offset) {
        // A port of this run's own, so that parallel runs do not meet.
        const int port = 20000 + static_cast<int>((QCoreApplication::applicationPid() + offset) % 20000);
        server.setProgram(QUARNIX_ROOMS_SERVER);
        server.setArguments(
            {"--address", "127.0.0.1", "--port", QString::number(port), "--log-level", "warn"});
        server.start();
        if (!server.waitForStarted(5000)) return 0;
        QTcpSocket probe;
        if (!QTest::qWaitFor(
                [&] {
                    probe.abort();
                    probe.connectToHost("127.0.0.1", static_cast<quint16>(port));
                    return probe.waitForConnected(200);
                },
                5000))
            return 0;
        probe.abort();
        quarnix::online::setServerUrl("ws://127.0.0.1:" + std::to_string(port));
        return port;
    }
    static void stopServer(QProcess& server) {
        quarnix::online::setServerUrl("");
        server.terminate();
        QVERIFY(server.waitForFinished(5000));
    }
    // Past the consent screen, the online setup's search: the waiting room of a new public room.
    static void searchFromTheMenu(WindowDriver& w) {
        QVERIFY(w.started);
        QTRY_VERIFY(w.widget("PrivacyObject")->shown());
        QVERIFY(w.click("PContinueB"));
        QTRY_VERIFY(w.widget("MainMenu")->shown());
        QVERIFY(w.click("PlayOnlineB"));
        QTRY_VERIFY(w.widget("OnlinePlayM")->shown());
        QTRY_VERIFY_WITH_TIMEOUT(w.widget("SearchGameB")->interactable(), 10000);
        QVERIFY(w.click("SearchGameB"));
        QTRY_VERIFY_WITH_TIMEOUT(w.widget("WaitRoom")->shown(), 10000);
    }
};

void OnlineWindowTest::searchOpensTheWaitingRoom() {
    QProcess server;
    QVERIFY(startServer(server, 0));
    {
        WindowDriver w("English");
        searchFromTheMenu(w);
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
    stopServer(server);
}

void OnlineWindowTest::aPlayerWhoseConnectionDropsShowsReconnecting() {
    QProcess server;
    const int port = startServer(server, 7);
    QVERIFY(port);
    {
        WindowDriver w("English");
        searchFromTheMenu(w);
        QTRY_VERIFY_WITH_TIMEOUT(w.widget("WaitRoomPlayer1Name")->richText().contains("<b>"), 10000);
        // A second player, speaking the protocol by hand, who wants to start at once.
        QWebSocket guest;
        guest.open(QUrl(QString("ws://127.0.0.1:%1/").arg(port)));
        QTRY_VERIFY(guest.state() == QAbstractSocket::ConnectedState);
        guest.sendTextMessage(R"({"type":"hello","version":"1.2.2","nickname":"Guest","resume":true})");
        guest.sendTextMessage(R"({"type":"setPlayerProps","props":{"WS":"1","ID":""}})");
        guest.sendTextMessage(R"({"type":"joinRandom","lobby":"myLobby","lobbyKind":"sql","filter":"C0 = 0",)"
                              R"("expectedMaxPlayers":2})");
        QTRY_VERIFY_WITH_TIMEOUT(w.widget("WaitRoomPlayer2Name")->text() == "Guest", 10000);
        QVERIFY(w.click("StartNowB"));
        QTRY_COMPARE_WITH_TIMEOUT(w.screenName(), QString("Game"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(w.widget("PlayerName1")->text(), QString("Guest"), 5000);
        guest.abort(); // gone the way a network goes: no goodbye
        QTRY_COMPARE_WITH_TIMEOUT(w.widget("PlayerReason1")->text(), QString("reconnecting"), 5000);
    }
    stopServer(server);
}

QTEST_MAIN(OnlineWindowTest)
#include "OnlineWindowTest.moc"
