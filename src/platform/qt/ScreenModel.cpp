/*
 * Mirrors the attached screen into objects QML can bind to. attach() wraps each widget and reads
 * each sprite, then registers as listener, so later changes arrive through widgetChanged() and
 * spriteChanged(). started() announces the screen to QML, and detach() must run before the screen
 * is destroyed. Widget objects are made anew for each screen, while the 39 sprite objects live as
 * long as the model and are paired with the screen's sprites by index. Two single-shot timers
 * spare work: one gathers changes into one read of the game facts, the other waits for glides to
 * end.
 */
#include "platform/qt/ScreenModel.h"

#include "platform/qt/QmlList.h"

#include <algorithm>
#include <chrono>

#include "platform/GameServices.h"

#include <QColor>

#include <QQmlEngine>

#include <exception>

namespace quarnix::platform::qt {

namespace {
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// --- SpriteObject

int SpriteObject::seat() const {
    static const QString prefix = "Piece";
    // Exactly one character may follow the prefix: "Piece2" gives 2, "Piece7" gives −1 by the
    // range check, and "Piece" or "Piece12" fail on length. digitValue() is −1 for a character
    // that is no digit.
    if (picture_.size() != prefix.size() + 1 || !picture_.startsWith(prefix)) return -1;
    const int seat = picture_.back().digitValue();
    return seat >= 0 && seat <= 2 ? seat : -1;
}

void SpriteObject::read(const Sprite& sprite) {
    const QString picture = qs(sprite.picture);
    const qreal scale = sprite.scale.get();
    // One signal serves all four properties, so an unchanged sprite must return here or its
    // bindings would run again for nothing. Position is left to follow().
    if (picture == picture_ && sprite.visible == visible_ && scale == scale_ &&
        sprite.drawOrder == drawOrder_)
        return;
    picture_ = picture;
    visible_ = sprite.visible;
    scale_ = scale;
    drawOrder_ = sprite.drawOrder;
    emit changed();
}

bool SpriteObject::follow(const Sprite& sprite, TimePoint now) {
    const Vec2 to = sprite.target();
    const bool moving = sprite.moving(now);
    // A glide is known by its end time, so a second glide to the same target still counts as new.
    const bool newGlide = moving && sprite.glideEnd() != glideEnd_;
    if (to.x != x_ || to.y != y_ || newGlide || (!moving && moving_)) {
        // A piece redirected in mid-glide starts from where it is drawn at this moment, not from
        // its old start or target.
        const Vec2 from = sprite.positionAt(now);
        x_ = to.x;
        y_ = to.y;
        fromX_ = moving ? from.x : to.x;
        fromY_ = moving ? from.y : to.y;
        glideEnd_ = sprite.glideEnd();
        // Rounded up so that the animation is not cut short: 250.2 ms left become 251.
        glideMs_ =
            moving ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(glideEnd_ - now).count())
                   : 0;
        const bool wasMoving = moving_;
        // Set before either signal goes out, so a slot on moved() already reads the new state.
        moving_ = moving;
        emit moved();
        if (wasMoving != moving_) emit movingChanged();
    }
    return moving;
}

void SpriteObject::settle(const Sprite& sprite, TimePoint now) {
    if (!moving_ || sprite.moving(now)) return;
    // With the target unchanged and the glide over, follow() takes its last condition: the start
    // becomes the target, glideMs becomes 0 and moving turns false.
    follow(sprite, now);
}

// --- ScreenModel

ScreenModel::ScreenModel(Clock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {
    for (int index = 0; index < 39; ++index) {
        auto* sprite = new SpriteObject(index, this);
        QQmlEngine::setObjectOwnership(sprite, QQmlEngine::CppOwnership);
        sprites_.push_back(sprite);
    }
    glidesEnd_.setSingleShot(true);
    glidesEnd_.setTimerType(Qt::PreciseTimer);
    connect(&glidesEnd_, &QTimer::timeout, this, &ScreenModel::glidesOver);
    factsDue_.setSingleShot(true);
    // A zero interval fires when control is back in the event loop, so ten changes in one step
    // cost one refreshGame().
    factsDue_.setInterval(0);
    connect(&factsDue_, &QTimer::timeout, this, &ScreenModel::refreshGame);
}

ScreenModel::~ScreenModel() {
    detach();
}

QQmlListProperty<WidgetObject> ScreenModel::topLevelList() {
    return listOf<WidgetObject>(this, &topLevel_);
}

QQmlListProperty<SpriteObject> ScreenModel::spriteList() {
    return listOf<SpriteObject>(this, &sprites_);
}

void ScreenModel::attach(Screen* screen) {
    detach();
    screen_ = screen;
    // screen_ must be set by now, since widgetAdded() returns without it. A parent has to come
    // before its children here: a child whose parent is not yet found is placed at the top level.
    for (const std::string& name : screen->widgets.names()) widgetAdded(*screen->widgets.find(name));
    screen->widgets.setListener(this);
    screen->setSpriteListener(this);
    updateShown();
    for (int index = 0; index < static_cast<int>(screen->sprites.size()); ++index) spriteChanged(index);
    name_ = qs(screen->name());
}

void ScreenModel::started() {
    if (!screen_) return;
    // The facts are read before the signal, so bindings it wakes find the game model up to date.
    refreshGame();
    emit screenChanged();
}

void ScreenModel::detach() {
    if (!screen_) return;
    screen_->widgets.setListener(nullptr);
    screen_->setSpriteListener(nullptr);
    screen_ = nullptr;
    glidesEnd_.stop();
    factsDue_.stop();
    game_.update(nullptr);
    name_.clear();
    topLevel_.clear();
    byName_.clear();
    // QML may still hold the objects for a moment: they lose their widget now and go later.
    for (WidgetObject* object : all_) {
        // From here the getters fall back to neutral values and input is refused, which keeps the
        // object harmless until the event loop deletes it.
        object->forget();
        object->deleteLater();
    }
    all_.clear();
    emit screenChanged();
}

WidgetObject* ScreenModel::widget(const QString& name) const {
    return find(name);
}

WidgetObject* ScreenModel::find(const QString& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void ScreenModel::backKey() {
    if (!screen_) return;
    try {
        screen_->backKey();
    } catch (const std::exception& failure) {
        // The failure is reported and inputHandled() still runs. screen_ is not used after the
        // call, so a handler that leads to detach() does no harm here.
        handlerFailed(std::string("Back key: ") + failure.what());
    }
    inputHandled();
}

void ScreenModel::inputHandled() {
    if (onInput) onInput();
}

void ScreenModel::handlerFailed(const std::string& what) {
    if (onHandlerFailure) onHandlerFailure(what);
}

void ScreenModel::widgetAdded(const Widget& widget) {
    if (!screen_) return;
    // The listener interface passes a const widget, but input coming through the object has to
    // change it.
    auto* object = new WidgetObject(this, const_cast<Widget*>(&widget));
    all_.push_back(object);
    byName_[object->name()] = object;
    if (WidgetObject* parent = widget.parent.empty() ? nullptr : find(qs(widget.parent)))
        parent->addChild(object);
    else
        topLevel_.push_back(object);
    object->setShown(screen_->widgets.shown(widget.name));
}

void ScreenModel::widgetChanged(const Widget& widget) {
    WidgetObject* object = find(qs(widget.name));
    if (!object) return;
    object->refresh();
    refreshGameSoon();
    emit widgetsChanged();
    // Only a change of `active` can show or hide other widgets (everything inside a panel).
    if (object->shown() != screen_->widgets.shown(widget.name) || !object->parts().isEmpty()) updateShown();
    if (!widget.parent.empty())
        if (WidgetObject* parent = find(qs(widget.parent))) parent->refreshCaption();
}

void ScreenModel::updateShown() {
    if (!screen_) return;
    for (WidgetObject* object : all_) object->setShown(screen_->widgets.shown(object->widget()->name));
}

void ScreenModel::spriteChanged(int index) {
    if (!screen_ || index < 0 || index >= static_cast<int>(screen_->sprites.size())) return;
    const Sprite& sprite = screen_->sprites[static_cast<std::size_t>(index)];
    auto* object = static_cast<SpriteObject*>(sprites_[index]);
    object->read(sprite);
    refreshGameSoon();
    const TimePoint now = clock_();
    // follow() stands first so that it runs for each change; the rest only decides about the
    // timer. With a glide ending at 300 ms under way, one ending at 200 ms leaves the timer alone.
    if (object->follow(sprite, now) && (!glidesEnd_.isActive() || sprite.glideEnd() > lastGlideEnd_)) {
        lastGlideEnd_ = std::max(lastGlideEnd_, sprite.glideEnd());
        // Rounded up and one more millisecond, so the timer aims just past the end: 299.4 ms left
        // give 301.
        glidesEnd_.start(
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(lastGlideEnd_ - now).count()) + 1);
    }
}

void ScreenModel::glidesOver() {
    if (!screen_) return;
    const TimePoint now = clock_();
    bool anyMoving = false;
    for (int index = 0; index < sprites_.size(); ++index) {
        const Sprite& sprite = screen_->sprites[static_cast<std::size_t>(index)];
        static_cast<SpriteObject*>(sprites_[index])->settle(sprite, now);
        anyMoving |= sprite.moving(now);
    }
    // A clock that ran slow leaves some glide unfinished: look again when it should be.
    if (anyMoving) glidesEnd_.start(1);
}

void ScreenModel::refreshGameSoon() {
    if (!factsDue_.isActive()) factsDue_.start();
}

void ScreenModel::refreshGame() {
    if (!screen_) return;
    const std::optional<GameFacts> facts = screen_->gameFacts();
    game_.update(facts ? &*facts : nullptr, [this](const std::string& name) { return find(qs(name)); });
}

QVariantList ScreenModel::identicon(const QString& picture) const {
    Identicon drawn;
    // Qualified because the member function of the same name would hide the free one.
    if (!platform::identicon(picture.toStdString(), drawn)) return {};
    QVariantList out{QColor(drawn.red, drawn.green, drawn.blue)};
    for (const auto& row : drawn.cells)
        for (bool on : row) out.push_back(on);
    return out;
}

} // namespace quarnix::platform::qt
