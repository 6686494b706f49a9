#pragma once

// Drives the real game window as a person would: clicks at the centre of what is drawn, keys to
// the window, and waits on the event loop. Shared by the window tests and the screenshot tool.
#include "Application.h"
#include "game/BoardControl.h"
#include "game/Main.h"
#include "rules/Random.h"
#include "storage/SessionData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace quarnix::testing {

class WindowDriver {
  public:
    // A first start: settings at their start values and an empty data folder, or `dataFolder` when
    // a test starts the window again on the files an earlier window left.
    explicit WindowDriver(const QString& language, QSize size = {405, 720}, std::uint64_t seed = 1,
                          const QString& dataFolder = {}) {
        SessionData::resetToDefaults();
        RandomSeeds::reset(seed);
        app::Application::Options options;
        options.dataFolder = dataFolder.isEmpty() ? dir.path() : dataFolder;
        options.systemLanguage = language;
        options.size = size;
        options.sound = false;
        app = std::make_unique<app::Application>(options);
        started = app->start() && waitFor([&] { return screenName() == "Menu"; });
    }

    bool started = false;
    QTemporaryDir dir;
    std::unique_ptr<app::Application> app;

    QQuickWindow* window() const { return app->window(); }
    QString screenName() const { return app->model().screenName(); }
    platform::Screen* screen() const { return app->platform().currentScreen(); }
    Main* game() const { return dynamic_cast<Main*>(screen()); }
    platform::qt::WidgetObject* widget(const QString& name) const { return app->model().find(name); }

    // Runs the event loop until `done` holds, at most `ms`.
    bool waitFor(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) return false;
            QTest::qWait(10);
        }
        return true;
    }
    void settle(int ms = 60) { QTest::qWait(ms); }

    // The visible item of that object name (a widget's name, or a drawn part such as "Point3").
    QQuickItem* item(const QString& objectName) const { return find(window()->contentItem(), objectName); }

    static bool reallyVisible(QQuickItem* it) {
        for (QQuickItem* i = it; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() <= 0) return false;
        return true;
    }

    QPointF centre(QQuickItem* it) const {
        return it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
    }

    // Clicks the middle of the item; false when there is no such visible item.
    bool click(const QString& objectName) {
        if (!waitFor([&] { return item(objectName) != nullptr; }, 2000)) return false;
        QQuickItem* it = item(objectName);
        scrollIntoView(it);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre(it).toPoint());
        settle();
        return true;
    }

    // Opens a list and clicks the item with that text.
    bool choose(const QString& list, const QString& option) {
        if (!click(list)) return false;
        QQuickItem* entry = nullptr;
        waitFor([&] { return (entry = findText(window()->contentItem(), option, true)) != nullptr; }, 2000);
        if (!entry) return false;
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre(entry).toPoint());
        settle(300); // the list closes with a short animation
        return true;
    }

    void key(Qt::Key k) {
        QTest::keyClick(window(), k);
        settle(20);
    }
    QString focusedName() const {
        QQuickItem* f = window()->activeFocusItem();
        return f ? f->objectName() : QString();
    }
    // Presses Tab until the named item has the keyboard focus.
    bool tabTo(const QString& objectName, int most = 80) {
        for (int k = 0; k < most; ++k) {
            if (focusedName() == objectName) return true;
            key(Qt::Key_Tab);
        }
        return focusedName() == objectName;
    }

    QImage grab() { return window()->grabWindow(); }

    // From a first start to a game of two people on this device on `board`, the first to start.
    bool startTwoPeopleGame(int board) {
        if (!waitFor([&] { return widget("PrivacyObject") && widget("PrivacyObject")->shown(); }))
            return false;
        if (!click("PContinueB") || !click("PlayOfflineB")) return false;
        if (board != SessionData::Field &&
            (!click("FieldSelectionB") || !click(QString("Field%1SelectB").arg(board))))
            return false;
        const QStringList counts = widget("PlayerCountDropdown")->options();
        if (counts.size() < 2 || !choose("PlayerCountDropdown", counts[1])) return false;
        if (!choose("StartPlayerDropdown", widget("StartPlayerDropdown")->options()[0])) return false;
        return click("StartGameB") && waitFor([&] { return screenName() == "Game"; });
    }
    // The person to move taps `point` once the game waits for them; true once the game took it.
    bool tapWhenAsked(int point) {
        Main* m = game();
        if (!waitFor([&] {
                return m->boardControl.myPlayerNumber == m->Playerturn && !m->boardControl.actionTaken;
            }))
            return false;
        const int seat = m->Playerturn;
        const int before = m->Field[point][0];
        return click("Point" + QString::number(point)) &&
               waitFor([&] { return m->Field[point][0] != before || m->Playerturn != seat; }, 3000);
    }
    // Whether the window's keyboard focus is inside the visible item of that name.
    bool focusInside(const QString& objectName) const {
        QQuickItem* outer = item(objectName);
        for (QQuickItem* f = window()->activeFocusItem(); f && outer; f = f->parentItem())
            if (f == outer) return true;
        return false;
    }
    // Scrolls the page the item lies on until the item is in the window, as a person would before
    // pressing it.
    void scrollIntoView(QQuickItem* it) {
        const qreal bottom = window()->height();
        for (QQuickItem* up = it->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable")) continue;
            const qreal y = centre(it).y();
            if (y >= 0 && y <= bottom) return;
            const qreal contentY = up->property("contentY").toReal();
            const qreal most = std::max(0.0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", std::clamp(contentY + y - bottom / 2, 0.0, most));
            settle();
            return;
        }
    }

  private:
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (!root) return nullptr;
        if (root->objectName() == name && reallyVisible(root)) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
    // A visible text item showing exactly `text`; in a list popup when `inPopup`.
    static QQuickItem* findText(QQuickItem* root, const QString& text, bool inPopup) {
        if (!root) return nullptr;
        const QVariant shown = root->property("text");
        if (shown.isValid() && shown.toString() == text && reallyVisible(root) &&
            (!inPopup || root->inherits("QQuickText")) && !root->objectName().startsWith("Player")) {
            // The list's own display text is not an entry: entries sit in a delegate.
            for (QQuickItem* up = root->parentItem(); up; up = up->parentItem())
                if (up->inherits("QQuickItemDelegate")) return up;
        }
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = findText(child, text, inPopup)) return found;
        return nullptr;
    }
};

} // namespace quarnix::testing
