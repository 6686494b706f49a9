// quarnix-screenshots: renders the window's screens offscreen into PNG files, by playing them as a
// person would (and, for the rare end states, by putting the game there directly).
#include "WindowDriver.h"

#include "game/GameWidgets.h"
#include "game/LegalActions.h"
#include "online/Online.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

using quarnix::Main;
using quarnix::testing::WindowDriver;

namespace {

struct Shots {
    QString folder;
    QString language;
    QSize size;
    int written = 0;
    int failed = 0;

    void save(WindowDriver& w, const QString& name) {
        // A picture of a screen at rest: every piece on its point, not halfway through a glide.
        w.waitFor(
            [&] {
                const auto* screen = w.screen();
                if (!screen) return true;
                const auto now = w.app->platform().scheduler().now();
                for (const auto& sprite : screen->sprites)
                    if (sprite.moving(now)) return false;
                return true;
            },
            3000);
        w.settle(250);
        const QString file = QDir(folder).filePath(name + ".png");
        if (w.grab().save(file)) {
            ++written;
        } else {
            ++failed;
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        }
    }
    void fail(const QString& what) {
        ++failed;
        std::fprintf(stderr, "screenshots: %s\n", qPrintable(what));
    }

    std::unique_ptr<WindowDriver> fresh() { return std::make_unique<WindowDriver>(language, size); }

    // From a first start to the local setup, on `board`, with `people` people and the first to start.
    bool toSetup(WindowDriver& w, int board, bool threeSeats = false) {
        if (!w.started || !w.click("PContinueB") || !w.click("PlayOfflineB")) return false;
        if (board != quarnix::SessionData::Field) {
            if (!w.click("FieldSelectionB") || !w.click(QString("Field%1SelectB").arg(board))) return false;
        }
        if (threeSeats && !w.click("TwoPlayersToggel")) return false;
        return true;
    }
    bool startGame(WindowDriver& w, int board, int people, bool threeSeats = false) {
        if (!toSetup(w, board, threeSeats)) return false;
        const QStringList counts = w.widget("PlayerCountDropdown")->options();
        if (people - 1 >= counts.size() || !w.choose("PlayerCountDropdown", counts[people - 1])) return false;
        if (!w.choose("StartPlayerDropdown", w.widget("StartPlayerDropdown")->options()[0])) return false;
        return w.click("StartGameB") && w.waitFor([&] { return w.screenName() == "Game"; });
    }
    bool tap(WindowDriver& w, int point) {
        Main* m = w.game();
        const int seat = m->Playerturn;
        if (!w.waitFor([&] { return m->Playerturn >= 0 && m->boardControl.myPlayerNumber == m->Playerturn; }))
            return false;
        const int before = m->Field[point][0];
        return w.click("Point" + QString::number(point)) &&
               w.waitFor([&] { return m->Field[point][0] != before || m->Playerturn != seat; }, 3000);
    }
};

#ifdef QUARNIX_ROOMS_SERVER
// The online screens need other players: a room server of this run on a loopback port it picks,
// and driver processes that search for the same private room. Every wait is bounded.
class OnlineScene {
  public:
    explicit OnlineScene(const QString& folder) : folder_(folder) {}
    ~OnlineScene() {
        for (auto& player : players_) {
            player->kill();
            player->waitForFinished(3000);
        }
        quarnix::online::setServerUrl("");
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
    }

    bool startServer() {
        server_.setProgram(QUARNIX_ROOMS_SERVER);
        server_.setArguments({"--address", "127.0.0.1", "--port", "0", "--log-level", "warn"});
        server_.start();
        if (!server_.waitForStarted(5000)) return false;
        QElapsedTimer clock;
        clock.start();
        QString line;
        while (!line.endsWith('\n') && clock.elapsed() < 5000) {
            server_.waitForReadyRead(200);
            line += QString::fromUtf8(server_.readAllStandardOutput());
        }
        const auto port = QRegularExpression(R"(127\.0\.0\.1:(\d+))").match(line);
        if (!port.hasMatch()) return false;
        url_ = "ws://127.0.0.1:" + port.captured(1);
        quarnix::online::setServerUrl(url_.toStdString());
        return true;
    }

    // Another person, on a driver of its own, who joins the private room `room` on `board`.
    QProcess& join(const QString& nickname, const QString& room, int board, bool wantsToStart) {
        players_.push_back(std::make_unique<QProcess>());
        QProcess& p = *players_.back();
        const QString data = QDir(folder_).filePath(nickname);
        QDir().mkpath(data);
        p.setProgram(QUARNIX_DRIVER);
        p.setArguments(
            {"--data", data, "--realtime", "--server", url_, "--seed", QString::number(players_.size() + 1)});
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start();
        QStringList commands{"menu",
                             "press Pcontinue",
                             "press PlayOnlineClick",
                             "waitfor lobby 5000",
                             "type NicknameInputfield " + nickname,
                             "press FeildSelectionOClick",
                             QString("press Field%1SelectO").arg(board),
                             "toggle PrivateRoomToggel true",
                             "type RoomnameInput " + room,
                             "press Searchgame",
                             "waitfor room 1 10000"};
        if (wantsToStart) commands << "press WantStartClick";
        p.write((commands.join('\n') + '\n').toUtf8());
        return p;
    }
    void wantsToStart(QProcess& player) { player.write("press WantStartClick\n"); }

  private:
    QString folder_;
    QString url_;
    QProcess server_;
    std::vector<std::unique_ptr<QProcess>> players_;
};

// The online setup, the waiting room with two and with three players, and a game that one of them
// leaves.
void renderOnline(Shots& shots) {
    QTemporaryDir others;
    OnlineScene scene(others.path());
    if (!scene.startServer()) return shots.fail("no room server");
    auto w = shots.fresh();
    if (!w->click("PContinueB") || !w->click("PlayOnlineB") ||
        !w->waitFor([&] { return w->widget("SearchGameB")->interactable(); }, 10000))
        return shots.fail("no online setup");
    w->widget("NicknameInputfield")->edit("Anna");
    w->widget("NicknameInputfield")->endEdit("Anna");
    w->click("FieldSelectionBO");
    w->click("Field1SelectBO");
    w->click("PrivateRoomToggel");
    // The room's field emptied, so that it shows its placeholder.
    w->widget("RoomnameInput")->edit("");
    shots.save(*w, "13-online-setup");
    w->widget("RoomnameInput")->edit("garden");
    w->widget("RoomnameInput")->endEdit("garden");
    if (!w->click("SearchGameB") ||
        !w->waitFor([&] { return w->widget("WaitRoomPlayer1Name")->richText().contains("<b>"); }, 10000))
        return shots.fail("no waiting room");

    auto placeFilled = [&](int n) {
        return !w->widget(QString("WaitRoomPlayer%1Name").arg(n))->text().isEmpty();
    };
    auto countdownRuns = [&] { return !w->widget("CountdownText")->text().isEmpty(); };
    scene.join("Bruno", "garden", 1, true);
    if (!w->waitFor(
            [&] { return placeFilled(2) && w->widget("Player2Wantstart")->shown() && countdownRuns(); },
            15000))
        return shots.fail("the second player did not come");
    shots.save(*w, "14-waiting-room-two");
    QProcess& cleo = scene.join("Cleo", "garden", 1, false);
    if (!w->waitFor([&] { return placeFilled(3); }, 15000))
        return shots.fail("the third player did not come");
    w->settle(600); // the next update of the room
    shots.save(*w, "15-waiting-room-three");

    // Everybody wants to start; then Cleo goes.
    w->click("StartNowB");
    scene.wantsToStart(cleo);
    if (!w->waitFor([&] { return w->screenName() == "Game"; }, 15000))
        return shots.fail("the online game did not start");
    w->settle(1500);
    cleo.kill();
    const QString gone =
        QString::fromStdString(w->game() ? w->game()->texts.Disconnectetd[w->game()->lang()] : "");
    auto seatGone = [&] {
        for (int seat = 0; seat < 3; ++seat)
            if (const auto* reason = w->widget(QString("PlayerReason%1").arg(seat)))
                if (reason->shown() && reason->text() == gone) return true;
        return false;
    };
    // The server holds a dropped seat for its resume grace (30 s) before it gives the seat up.
    if (!w->waitFor(seatGone, 45000)) return shots.fail("nobody was seen to leave");
    shots.save(*w, "16-disconnected");
}
#else
void renderOnline(Shots&) {
    std::fprintf(stderr, "screenshots: built without the room server, so no online screens\n");
}
#endif

// The coach: a hint on the board, then the review of the game with its graph and marks.
void renderCoach(Shots& shots) {
    {
        // Every piece placed and none in a mill: the hint is a move, drawn as an arrow.
        auto w = shots.fresh();
        if (shots.startGame(*w, 0, 2)) {
            for (int point : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18})
                shots.tap(*w, point);
            auto& hint = w->app->hint();
            w->waitFor([&] { return hint.available(); });
            w->click("HintButton");
            if (!w->waitFor([&] { return hint.shown(); }, 5000)) shots.fail("no hint shown for a move");
            shots.save(*w, "20-hint-move");
        }
    }
    auto w = shots.fresh();
    if (!shots.startGame(*w, 0, 2)) {
        shots.fail("no game for the coach");
        return;
    }
    Main* m = w->game();
    for (int point : {0, 8, 1, 9}) shots.tap(*w, point);
    auto& hint = w->app->hint();
    w->waitFor([&] { return hint.available(); });
    w->click("HintButton");
    if (!w->waitFor([&] { return hint.shown(); }, 5000)) shots.fail("no hint shown");
    shots.save(*w, "20-hint");
    w->click("HintButton");
    // A game with a mill given away and a double threat let through, ended there.
    shots.tap(*w, 2);
    w->waitFor([&] { return m->boardControl.CanSteal; });
    shots.tap(*w, 8);
    for (int point : {16, 6, 7, 4, 3, 5}) shots.tap(*w, point);
    w->waitFor([&] { return m->boardControl.CanSteal; });
    for (int point : {16, 20}) shots.tap(*w, point);
    w->waitFor([&] { return m->Playerturn == 0 && !m->boardControl.actionTaken; });
    m->CurrentPlayerStones[1] = 2;
    m->EndGame();
    auto& analysis = w->app->analysis();
    w->waitFor([&] { return w->item("AnalyseButton") != nullptr; }, 4000);
    shots.save(*w, "21-analyse-offered");
    w->click("AnalyseButton");
    if (w->waitFor([&] { return analysis.progress() > 0 || analysis.done(); }, 20000) && analysis.running())
        w->grab().save(QDir(shots.folder).filePath("22-analysing.png"));
    if (!w->waitFor([&] { return analysis.done(); }, 60000)) {
        shots.fail("the analysis did not finish");
        return;
    }
    shots.save(*w, "23-analysed");
    // The graph gone to the first marked turn, as the move list or a click would take it there.
    const QStringList marks = analysis.marks();
    const auto marked =
        std::find_if(marks.begin(), marks.end(), [](const QString& m) { return !m.isEmpty(); });
    if (marked != marks.end()) {
        analysis.goToMove(analysis.entries()[int(marked - marks.begin())]);
        shots.save(*w, "24-analysed-move-chosen");
    }
}

// The move list during a game, a look back at an earlier move once the game is over, and a record
// file that is refused.
void renderMoves(Shots& shots) {
    auto w = shots.fresh();
    if (!shots.startGame(*w, 0, 2)) return shots.fail("no game for the move list");
    for (int point : {0, 8, 1, 9, 2}) shots.tap(*w, point);
    w->waitFor([&] { return w->game()->boardControl.CanSteal; });
    for (int point : {8, 16, 3, 4, 5, 22}) shots.tap(*w, point);
    const bool phone = !w->item("MoveList");
    if (phone) w->click("MovesB");
    shots.save(*w, "17-move-list");

    const QString broken = QDir(w->dir.path()).filePath("broken.record");
    QString text = QString::fromStdString(w->game()->recordText());
    text.replace("3. g7xb6", "3. g7");
    QFile file(broken);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    file.close();
    w->app->moves().setFilePath(broken);
    w->click("OpenRecordB");
    shots.save(*w, "18-record-refused");

    Main* m = w->game();
    m->CurrentPlayerStones[1] = 2;
    m->SignalPlayer(0, true);
    w->waitFor([&] { return w->app->moves().canStep(); });
    w->click("Move4");
    shots.save(*w, "19-replay-earlier-move");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    const QCommandLineOption out("out", "Folder for the PNG files.", "folder", "screenshots");
    const QCommandLineOption lang("lang", "de or en.", "language", "en");
    const QCommandLineOption size("size", "Window size, e.g. 405x720.", "WxH", "405x720");
    const QCommandLineOption only("only", "Render one group of scenes only: moves or coach.", "group");
    args.addOptions({out, lang, size, only});
    args.process(app);
    const QStringList wh = args.value(size).split('x');
    Shots shots{args.value(out), args.value(lang) == "de" ? "German" : "English",
                QSize(wh.value(0).toInt(), wh.value(1).toInt())};
    if (shots.size.width() < 200 || shots.size.height() < 200) return 2;
    QDir().mkpath(shots.folder);
    if (args.value(only) == "moves" || args.value(only) == "coach") {
        args.value(only) == "moves" ? renderMoves(shots) : renderCoach(shots);
        return shots.failed == 0 ? 0 : 1;
    }

    {
        auto w = shots.fresh();
        shots.save(*w, "01-consent");
        w->click("PContinueB");
        shots.save(*w, "02-menu");
        w->click("SettingsButton");
        shots.save(*w, "03-settings");
        // An open list; a second click on it closes it again.
        w->click("Difficultydropdown");
        shots.save(*w, "03-settings-list-open");
        w->click("Difficultydropdown");
        w->click("SettingsBackB");
        w->click("PlayOfflineB");
        w->click("FieldSelectionB");
        shots.save(*w, "04-board-picker");
        for (int board = 0; board < 6; ++board) {
            if (!w->widget("FieldSelection")->shown()) w->click("FieldSelectionB");
            w->click(QString("Field%1SelectB").arg(board));
            shots.save(*w, QString("05-setup-board%1").arg(board));
        }
        w->click("StartPlayerDropdown");
        shots.save(*w, "05-setup-list-open");
        w->click("StartPlayerDropdown");
    }
    // A game in progress on every board: a few pieces each, none in a mill.
    for (int board = 0; board < 6; ++board) {
        auto w = shots.fresh();
        const bool three = board == 1;
        if (!shots.startGame(*w, board, three ? 3 : 2, three)) {
            shots.fail(QString("no game on board %1").arg(board));
            continue;
        }
        const int n = w->game()->FieldSize;
        const int seats = three ? 3 : 2;
        const int points[] = {0, n / 2 + 1, n / 3 + 1, n - 2, 2 * n / 3, 3};
        for (int k = 0; k < 2 * seats; ++k) shots.tap(*w, points[k]);
        if (board == 1) {
            w->waitFor([&] { return w->game()->boardControl.myPlayerNumber == w->game()->Playerturn; });
            shots.save(*w, QString("06-game-board%1-three-seats").arg(board));
        } else {
            shots.save(*w, QString("06-game-board%1").arg(board));
        }
    }
    {
        // A mill on the classic board: the removal prompt, then the draw and difficulty questions
        // and the end of the game (put there directly: they take many moves to reach).
        auto w = shots.fresh();
        if (shots.startGame(*w, 0, 2)) {
            for (int point : {0, 8, 1, 9, 2}) shots.tap(*w, point);
            w->waitFor([&] { return w->game()->boardControl.CanSteal; });
            shots.save(*w, "07-removal-prompt");
            shots.tap(*w, 8);
            w->waitFor([&] { return !w->app->model().animating() && w->game()->Playerturn == 1; });
            shots.save(*w, "08-after-removal");
            Main* m = w->game();
            m->show(quarnix::widgets::DrawQuestion, true);
            shots.save(*w, "09-draw-question");
            m->show(quarnix::widgets::DrawQuestion, false);
            m->show(quarnix::widgets::DifficultyQuestion, true);
            shots.save(*w, "10-difficulty-question");
            m->show(quarnix::widgets::DifficultyQuestion, false);
            m->show(quarnix::widgets::NoPiecesNotice, true);
            shots.save(*w, "11-no-pieces-notice");
            m->show(quarnix::widgets::NoPiecesNotice, false);
            m->CurrentPlayerStones[1] = 2;
            m->show(m->nameBar(1).cross, true);
            m->setLabel(m->nameBar(1).reason, m->texts.LessThanThreePieces[m->lang()]);
            m->EndGame();
            w->waitFor([&] { return w->widget("RestartButton")->shown(); }, 4000);
            shots.save(*w, "12-end-of-game");
        } else {
            shots.fail("no game on the classic board");
        }
    }
    // A selected piece with its destinations marked, once every piece is placed: on the classic board
    // and on one with irregular tables. Both people keep out of mills, so nobody is robbed on the way.
    for (int board : {0, 2}) {
        auto w = shots.fresh();
        if (!shots.startGame(*w, board, 2)) {
            shots.fail(QString("no game on board %1").arg(board));
            continue;
        }
        Main* m = w->game();
        bool selected = false;
        for (int turn = 0; turn < 80 && !selected; ++turn) {
            std::vector<quarnix::testing::Action> actions;
            if (!w->waitFor([&] { return !(actions = quarnix::testing::legalActions(*m)).empty(); }, 5000))
                break;
            if (m->boardControl.stonesToPlace == 0 && !m->boardControl.CanSteal) {
                selected = w->click("Point" + QString::number(actions.back().from)) &&
                           w->waitFor([&] { return !w->app->model().game()->destinations().isEmpty(); });
                break;
            }
            quarnix::testing::Action chosen = actions.front();
            for (const auto& a : actions)
                if (!quarnix::testing::closesMill(*m, m->boardControl.myPlayerNumber, a)) {
                    chosen = a;
                    break;
                }
            shots.tap(*w, chosen.to);
        }
        if (selected)
            shots.save(*w, QString("13-selected-board%1").arg(board));
        else
            shots.fail(QString("no piece selected on board %1").arg(board));
    }
    renderMoves(shots);
    renderCoach(shots);
    renderOnline(shots);
    std::printf("%d written, %d failed into %s\n", shots.written, shots.failed, qPrintable(shots.folder));
    return shots.failed == 0 ? 0 : 1;
}
