#include "platform/qt/ScreenModel.h"

#include "platform/GameServices.h"

#include <QColor>

#include <QQmlEngine>

#include <exception>

namespace quarnix::platform::qt {

namespace {
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The controllers' only markup is <b>…</b>; everything else (a name a person typed included) is
// shown as the characters it is.
QString markupToRichText(const QString& text) {
    QString html = text.toHtmlEscaped();
    html.replace("&lt;b&gt;", "<b>").replace("&lt;/b&gt;", "</b>").replace("\n", "<br>");
    return html;
}

QString limited(const QString& text, int limit) {
    if (limit <= 0) return text;
    // Counted in characters as a person sees them, not in UTF-16 units.
    const auto codePoints = text.toUcs4();
    if (codePoints.size() <= limit) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), limit);
}
} // namespace

// --- WidgetObject

WidgetObject::WidgetObject(ScreenModel* model, Widget* widget)
    : QObject(model), model_(model), widget_(widget), name_(qs(widget->name)), parent_(qs(widget->parent)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QString WidgetObject::kind() const {
    if (!widget_) return {};
    switch (widget_->kind) {
    case Widget::Kind::Label:
        return "Label";
    case Widget::Kind::Button:
        return "Button";
    case Widget::Kind::Toggle:
        return "Toggle";
    case Widget::Kind::Dropdown:
        return "Dropdown";
    case Widget::Kind::InputField:
        return "InputField";
    case Widget::Kind::Image:
        return "Image";
    case Widget::Kind::Panel:
        return "Panel";
    }
    return {};
}

QString WidgetObject::role() const {
    if (!widget_) return {};
    using Role = Widget::Role;
    switch (widget_->role) {
    case Role::Plain:
        return "plain";
    case Role::Title:
        return "title";
    case Role::Headline:
        return "headline";
    case Role::Description:
        return "description";
    case Role::Back:
        return "back";
    case Role::BoardTile:
        return "boardTile";
    case Role::BoardShortcut:
        return "boardShortcut";
    case Role::LanguageChoice:
        return "languageChoice";
    case Role::AttentionButton:
        return "attentionButton";
    case Role::SmallPicture:
        return "smallPicture";
    case Role::ModalCard:
        return "modalCard";
    case Role::Picker:
        return "picker";
    case Role::ListSuffix:
        return "listSuffix";
    case Role::ShownByList:
        return "shownByList";
    }
    return "plain";
}

WidgetObject* WidgetObject::partWithRole(const QString& wanted) const {
    for (QObject* part : parts_)
        if (auto* child = static_cast<WidgetObject*>(part); child->role() == wanted) return child;
    return nullptr;
}

int WidgetObject::boardNumber() const {
    if (!widget_ ||
        (widget_->role != Widget::Role::BoardTile && widget_->role != Widget::Role::BoardShortcut))
        return -1;
    // The board buttons are "Field" and the board's digit, with what they do after it.
    const std::string& name = widget_->name;
    return name.size() > 5 && name.compare(0, 5, "Field") == 0 && name[5] >= '0' && name[5] <= '5'
               ? name[5] - '0'
               : -1;
}

WidgetObject* WidgetObject::suffix() const {
    if (!as<Dropdown>() || !container_) return nullptr;
    const auto at = container_->parts_.indexOf(const_cast<WidgetObject*>(this));
    if (at <= 0) return nullptr;
    auto* before = static_cast<WidgetObject*>(container_->parts_[at - 1]);
    return before->widget_ && before->widget_->role == Widget::Role::ListSuffix ? before : nullptr;
}

bool WidgetObject::active() const {
    return widget_ && widget_->active;
}
bool WidgetObject::interactable() const {
    return widget_ && widget_->interactable;
}
qreal WidgetObject::scale() const {
    return widget_ ? static_cast<qreal>(widget_->scale.get()) : 1.0;
}

QString WidgetObject::text() const {
    if (auto* w = as<Label>()) return qs(w->text);
    if (auto* w = as<Button>()) return qs(w->text);
    if (auto* w = as<Toggle>()) return qs(w->text);
    if (auto* w = as<InputField>()) return qs(w->text);
    return {};
}

QString WidgetObject::richText() const {
    return markupToRichText(text());
}

QString WidgetObject::caption() const {
    // A button or toggle carries its caption itself or in a label inside it.
    QString own = text();
    if (!own.isEmpty() && !as<InputField>()) return own;
    for (QObject* part : parts_) {
        auto* child = static_cast<WidgetObject*>(part);
        if (child->as<Label>() && !child->text().isEmpty()) return child->text();
    }
    return {};
}

QString WidgetObject::accessibleName() const {
    const QString own = caption();
    if (!own.isEmpty()) return own;
    // A switch or list without a caption of its own is drawn beside or under the text before it.
    if (container_) {
        const QList<QObject*>& siblings = container_->parts_;
        const auto at = siblings.indexOf(const_cast<WidgetObject*>(this));
        if (at > 0) {
            auto* before = static_cast<WidgetObject*>(siblings[at - 1]);
            if (before->as<Label>() && !before->text().isEmpty()) return before->text();
        }
    }
    return placeholder();
}

QString WidgetObject::picture() const {
    if (auto* w = as<Image>()) return qs(w->picture);
    return {};
}

bool WidgetObject::isOn() const {
    if (auto* w = as<Toggle>()) return w->isOn;
    return false;
}

QStringList WidgetObject::options() const {
    QStringList out;
    if (auto* w = as<Dropdown>())
        for (const auto& option : w->options.get()) out << qs(option.text);
    return out;
}

QStringList WidgetObject::optionPictures() const {
    QStringList out;
    if (auto* w = as<Dropdown>())
        for (const auto& option : w->options.get()) out << qs(option.image);
    return out;
}

int WidgetObject::value() const {
    if (auto* w = as<Dropdown>()) return w->value;
    return 0;
}

QString WidgetObject::placeholder() const {
    if (auto* w = as<InputField>()) return qs(w->placeholder);
    return {};
}

int WidgetObject::characterLimit() const {
    if (auto* w = as<InputField>()) return w->characterLimit;
    return 0;
}

void WidgetObject::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
}

bool WidgetObject::accepting() const {
    return widget_ && shown_ && widget_->interactable;
}

bool WidgetObject::click() {
    auto* w = as<Button>();
    if (!w || !accepting() || !w->onClick) return false;
    try {
        w->onClick();
    } catch (const std::exception& failure) {
        model_->handlerFailed(widget_ ? widget_->name + ": " + failure.what() : failure.what());
    }
    return true;
}

bool WidgetObject::setOn(bool on) {
    auto* w = as<Toggle>();
    if (!w || !accepting()) return false;
    try {
        w->set(on);
    } catch (const std::exception& failure) {
        model_->handlerFailed(w->name + ": " + failure.what());
    }
    return true;
}

bool WidgetObject::select(int index) {
    auto* w = as<Dropdown>();
    if (!w || !accepting() || index < 0 || index >= static_cast<int>(w->options.size())) return false;
    try {
        w->select(index);
    } catch (const std::exception& failure) {
        model_->handlerFailed(w->name + ": " + failure.what());
    }
    return true;
}

bool WidgetObject::edit(const QString& text) {
    auto* w = as<InputField>();
    if (!w || !accepting()) return false;
    const std::string value = limited(text, w->characterLimit).toStdString();
    try {
        w->text = value;
        if (w->onValueChanged) w->onValueChanged(value);
    } catch (const std::exception& failure) {
        model_->handlerFailed(w->name + ": " + failure.what());
    }
    return true;
}

bool WidgetObject::endEdit(const QString& text) {
    auto* w = as<InputField>();
    if (!w || !accepting()) return false;
    const std::string value = limited(text, w->characterLimit).toStdString();
    try {
        w->text = value;
        if (w->onEndEdit) w->onEndEdit(value);
    } catch (const std::exception& failure) {
        model_->handlerFailed(w->name + ": " + failure.what());
    }
    return true;
}

namespace {
// A read-only QML list over one of the models' object lists.
template <class T> QQmlListProperty<T> listOf(QObject* owner, QList<QObject*>* objects) {
    return QQmlListProperty<T>(
        owner, objects,
        [](QQmlListProperty<T>* list) { return static_cast<QList<QObject*>*>(list->data)->size(); },
        [](QQmlListProperty<T>* list, qsizetype index) {
            return static_cast<T*>(static_cast<QList<QObject*>*>(list->data)->at(index));
        });
}
} // namespace

QQmlListProperty<WidgetObject> WidgetObject::partList() {
    return listOf<WidgetObject>(this, &parts_);
}

// --- SpriteObject

int SpriteObject::seat() const {
    static const QString prefix = "Piece";
    if (picture_.size() != prefix.size() + 1 || !picture_.startsWith(prefix)) return -1;
    const int seat = picture_.back().digitValue();
    return seat >= 0 && seat <= 2 ? seat : -1;
}

void SpriteObject::read(const Sprite& sprite) {
    const QString picture = qs(sprite.picture);
    const qreal scale = sprite.scale.get();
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
    const Vec2 at = sprite.positionAt(now);
    const bool moving = sprite.moving(now);
    if (at.x != x_ || at.y != y_ || moving != moving_) {
        x_ = at.x;
        y_ = at.y;
        moving_ = moving;
        emit moved();
    }
    return moving;
}

// --- ScreenModel

ScreenModel::ScreenModel(Clock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {
    for (int index = 0; index < 39; ++index) {
        auto* sprite = new SpriteObject(index, this);
        QQmlEngine::setObjectOwnership(sprite, QQmlEngine::CppOwnership);
        sprites_.push_back(sprite);
    }
    frames_.setInterval(16);
    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &ScreenModel::frame);
    factsDue_.setSingleShot(true);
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
    for (const std::string& name : screen->widgets.names()) widgetAdded(*screen->widgets.find(name));
    screen->widgets.setListener(this);
    screen->setSpriteListener(this);
    updateShown();
    for (int index = 0; index < static_cast<int>(screen->sprites.size()); ++index) spriteChanged(index);
    name_ = qs(screen->name());
    refreshGame();
    emit screenChanged();
}

void ScreenModel::detach() {
    if (!screen_) return;
    screen_->widgets.setListener(nullptr);
    screen_->setSpriteListener(nullptr);
    screen_ = nullptr;
    frames_.stop();
    factsDue_.stop();
    game_.update(nullptr);
    name_.clear();
    topLevel_.clear();
    byName_.clear();
    // QML may still hold the objects for a moment: they lose their widget now and go later.
    for (WidgetObject* object : all_) {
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
        handlerFailed(std::string("Back key: ") + failure.what());
    }
}

void ScreenModel::handlerFailed(const std::string& what) {
    if (onHandlerFailure) onHandlerFailure(what);
}

void ScreenModel::widgetAdded(const Widget& widget) {
    if (!screen_) return;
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
    if (object->follow(sprite, clock_()) && !frames_.isActive()) frames_.start();
}

void ScreenModel::frame() {
    if (!screen_) {
        frames_.stop();
        return;
    }
    const TimePoint now = clock_();
    bool anyMoving = false;
    for (int index = 0; index < sprites_.size(); ++index)
        anyMoving |= static_cast<SpriteObject*>(sprites_[index])
                         ->follow(screen_->sprites[static_cast<std::size_t>(index)], now);
    if (!anyMoving) frames_.stop();
}

void ScreenModel::refreshGameSoon() {
    if (!factsDue_.isActive()) factsDue_.start();
}

void ScreenModel::refreshGame() {
    if (!screen_) return;
    const std::optional<GameFacts> facts = screen_->gameFacts();
    game_.update(facts ? &*facts : nullptr);
}

QVariantList ScreenModel::identicon(const QString& picture) const {
    Identicon drawn;
    if (!platform::identicon(picture.toStdString(), drawn)) return {};
    QVariantList out{QColor(drawn.red, drawn.green, drawn.blue)};
    for (const auto& row : drawn.cells)
        for (bool on : row) out.push_back(on);
    return out;
}

} // namespace quarnix::platform::qt
