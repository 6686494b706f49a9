// quarnix-screenshots: renders the window's screens offscreen into PNG files, by playing them as a
// person would (and, for the rare end states, by putting the game there directly).
#include "WindowDriver.h"

#include "game/GameWidgets.h"

#include <QCommandLineParser>
#include <QDir>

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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    const QCommandLineOption out("out", "Folder for the PNG files.", "folder", "screenshots");
    const QCommandLineOption lang("lang", "de or en.", "language", "en");
    const QCommandLineOption size("size", "Window size, e.g. 405x720.", "WxH", "405x720");
    args.addOptions({out, lang, size});
    args.process(app);
    const QStringList wh = args.value(size).split('x');
    Shots shots{args.value(out), args.value(lang) == "de" ? "German" : "English",
                QSize(wh.value(0).toInt(), wh.value(1).toInt())};
    if (shots.size.width() < 200 || shots.size.height() < 200) return 2;
    QDir().mkpath(shots.folder);

    {
        auto w = shots.fresh();
        shots.save(*w, "01-consent");
        w->click("PContinueB");
        shots.save(*w, "02-menu");
        w->click("SettingsButton");
        shots.save(*w, "03-settings");
        w->click("SettingsBackB");
        w->click("PlayOfflineB");
        w->click("FieldSelectionB");
        shots.save(*w, "04-board-picker");
        for (int board = 0; board < 6; ++board) {
            if (!w->widget("FieldSelection")->shown()) w->click("FieldSelectionB");
            w->click(QString("Field%1SelectB").arg(board));
            shots.save(*w, QString("05-setup-board%1").arg(board));
        }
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
    std::printf("%d written, %d failed into %s\n", shots.written, shots.failed, qPrintable(shots.folder));
    return shots.failed == 0 ? 0 : 1;
}
