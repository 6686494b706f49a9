#pragma once

#include "platform/Screen.h"
#include "platform/qt/GameModel.h"
#include "platform/qt/WidgetObject.h"

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarnix::platform::qt {

class ScreenModel;

// One piece of the game screen. x and y are where it stands, or where it is gliding to: a glide is
// drawn by the window as an animation from (fromX, fromY) over glideMs, told by `moved`; once the
// glide is over, `moving` turns false and the piece stands on its target.
class SpriteObject final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(QString picture READ picture NOTIFY changed)
    // The seat whose piece it shows, −1 for a picture that is no piece.
    Q_PROPERTY(int seat READ seat NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(qreal scale READ scale NOTIFY changed)
    // How long the window takes to draw a change of scale.
    Q_PROPERTY(int scaleMs READ scaleMs CONSTANT)
    Q_PROPERTY(int drawOrder READ drawOrder NOTIFY changed)
    Q_PROPERTY(qreal x READ x NOTIFY moved)
    Q_PROPERTY(qreal y READ y NOTIFY moved)
    Q_PROPERTY(qreal fromX READ fromX NOTIFY moved)
    Q_PROPERTY(qreal fromY READ fromY NOTIFY moved)
    Q_PROPERTY(int glideMs READ glideMs NOTIFY moved)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
  public:
    SpriteObject(int index, QObject* parent) : QObject(parent), index_(index) {}

    int index() const { return index_; }
    QString picture() const { return picture_; }
    int seat() const;
    bool visible() const { return visible_; }
    qreal scale() const { return scale_; }
    int scaleMs() const { return Sprite::ScaleChangeMs; }
    int drawOrder() const { return drawOrder_; }
    qreal x() const { return x_; }
    qreal y() const { return y_; }
    bool moving() const { return moving_; }
    qreal fromX() const { return fromX_; }
    qreal fromY() const { return fromY_; }
    int glideMs() const { return glideMs_; }

    void read(const Sprite& sprite);
    // Takes the sprite's place or new glide; returns whether it is still gliding at `now`.
    bool follow(const Sprite& sprite, TimePoint now);
    // The glide is over by the clock.
    void settle(const Sprite& sprite, TimePoint now);

  signals:
    void changed();
    void moved();
    void movingChanged();

  private:
    int index_;
    QString picture_;
    bool visible_ = false;
    qreal scale_ = 1;
    int drawOrder_ = 0;
    qreal x_ = 0;
    qreal y_ = 0;
    bool moving_ = false;
    qreal fromX_ = 0;
    qreal fromY_ = 0;
    int glideMs_ = 0;
    TimePoint glideEnd_{};
};

// The current screen for QML: its name, its widgets by name and its pieces. The platform attaches
// each new screen and detaches it before the screen is destroyed, so no QML object ever reaches a
// controller that is gone.
class ScreenModel final : public QObject, WidgetListener, SpriteListener {
    Q_OBJECT
    Q_PROPERTY(QString screenName READ screenName NOTIFY screenChanged)
    Q_PROPERTY(
        QQmlListProperty<quarnix::platform::qt::WidgetObject> topLevel READ topLevelList NOTIFY screenChanged)
    Q_PROPERTY(
        QQmlListProperty<quarnix::platform::qt::SpriteObject> sprites READ spriteList NOTIFY screenChanged)
    Q_PROPERTY(quarnix::platform::qt::GameModel* game READ game CONSTANT)
  public:
    // A profile picture drawn from a player's identifier: its colour, then 25 cells row by row;
    // empty when the name is no such picture.
    Q_INVOKABLE QVariantList identicon(const QString& picture) const;
    using Clock = std::function<TimePoint()>;

    explicit ScreenModel(Clock clock, QObject* parent = nullptr);
    ~ScreenModel() override;

    QString screenName() const { return name_; }
    QList<QObject*> topLevel() const { return topLevel_; }
    QList<QObject*> sprites() const { return sprites_; }
    QQmlListProperty<WidgetObject> topLevelList();
    QQmlListProperty<SpriteObject> spriteList();
    GameModel* game() { return &game_; }

    // The widget of that name, or null (QML bindings then show nothing).
    Q_INVOKABLE quarnix::platform::qt::WidgetObject* widget(const QString& name) const;
    Q_INVOKABLE void backKey();

    // Follows a new screen. QML hears of it from started() only: a screen sets itself up in its
    // start, and a window drawn before that would be drawn again for each of those first changes.
    void attach(Screen* screen);
    void started();
    void detach();
    Screen* screen() const { return screen_; }
    WidgetObject* find(const QString& name) const;
    // Whether some piece is still gliding by the clock.
    bool animating() const { return glidesEnd_.isActive(); }
    // Logs a failure of a handler; set by the application to its error log.
    std::function<void(const std::string&)> onHandlerFailure;
    // After every input the screen handled (a click, a text, the back key): it may have work again.
    std::function<void()> onInput;
    void handlerFailed(const std::string& what);
    void inputHandled();

  signals:
    void screenChanged();
    // Something on the screen changed (any widget); for window state that follows the screen's.
    void widgetsChanged();

  private:
    void widgetAdded(const Widget& widget) override;
    void widgetChanged(const Widget& widget) override;
    void spriteChanged(int index) override;
    void glidesOver();
    void updateShown();
    // The controller changes several things in one step; its facts are read once it is done.
    void refreshGameSoon();
    void refreshGame();

    Clock clock_;
    Screen* screen_ = nullptr;
    QString name_;
    std::map<QString, WidgetObject*> byName_;
    QList<WidgetObject*> all_;
    QList<QObject*> topLevel_;
    QList<QObject*> sprites_;
    // Fires when the last glide under way ends; no timer runs per frame.
    QTimer glidesEnd_;
    TimePoint lastGlideEnd_{};
    QTimer factsDue_;
    GameModel game_;
};

} // namespace quarnix::platform::qt
