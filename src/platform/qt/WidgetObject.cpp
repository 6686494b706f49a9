/*
 * Shows one widget to QML and carries a person's input back to it. The getters read the live
 * widget on each call and return an empty or neutral value once forget() has cut the link. Input
 * takes one path: check the widget's type, check accepting(), then run the handler inside
 * handle(), which reports failures and tells the model that input took place. Captions and spoken
 * names may come from parts or from the sibling before, so the order in which parts were added
 * matters.
 */
#include "platform/qt/WidgetObject.h"

#include "platform/qt/QmlList.h"
#include "platform/qt/ScreenModel.h"

#include <QQmlEngine>

#include <exception>
#include <functional>

namespace quarnix::platform::qt {

namespace {
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The controllers' only markup is <b>…</b>; everything else (a name a person typed included) is
// shown as the characters it is.
QString markupToRichText(const QString& text) {
    // Escaping must come first: done later, it would also escape the tags put in below. A typed
    // "<i>" stays visible as those three characters.
    QString html = text.toHtmlEscaped();
    html.replace("&lt;b&gt;", "<b>").replace("&lt;/b&gt;", "</b>").replace("\n", "<br>");
    return html;
}

QString limited(const QString& text, int limit) {
    // Zero or a negative limit means no limit.
    if (limit <= 0) return text;
    // Counted in characters as a person sees them, not in UTF-16 units.
    const auto codePoints = text.toUcs4();
    // With limit 3, "ab😀c" has four code points and is cut to "ab😀". Cutting after three UTF-16
    // units would split the emoji's surrogate pair.
    if (codePoints.size() <= limit) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), limit);
}
} // namespace

// --- WidgetObject

WidgetObject::WidgetObject(ScreenModel* model, Widget* widget)
    : QObject(model), model_(model), widget_(widget), name_(qs(widget->name)), parent_(qs(widget->parent)) {
    // The model is the parent and deletes the object, so the QML engine must not collect it. The
    // name and parent name are copies and stay readable after forget().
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
    case Role::ModalCard:
        return "modalCard";
    case Role::Picker:
        return "picker";
    case Role::ListSuffix:
        return "listSuffix";
    case Role::ShownByList:
        return "shownByList";
    case Role::SettingsPage:
        return "settingsPage";
    case Role::WaitingRoom:
        return "waitingRoom";
    case Role::RoomBoard:
        return "roomBoard";
    case Role::RoomPlace:
        return "roomPlace";
    case Role::PlaceName:
        return "placeName";
    case Role::PlacePicture:
        return "placePicture";
    case Role::WantStartMark:
        return "wantStartMark";
    case Role::WaitingMark:
        return "waitingMark";
    case Role::Countdown:
        return "countdown";
    }
    return "plain";
}

WidgetObject* WidgetObject::partWithRole(const QString& wanted) const {
    // Looks at direct parts in the order they were added, not at parts of parts.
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
    // Reads just the sixth character and ignores what follows: "Field3" and "Field3Start" both
    // give 3, "Field7" and plain "Field" give −1. The length check comes first so that name[5] is
    // a real character.
    return name.size() > 5 && name.compare(0, 5, "Field") == 0 && name[5] >= '0' && name[5] <= '5'
               ? name[5] - '0'
               : -1;
}

QString WidgetObject::languageName() const {
    // Any language choice not named "DE" is offered as English.
    if (!widget_ || widget_->role != Widget::Role::LanguageChoice) return {};
    // The choices are named by the languages' codes; each is offered in its own language.
    return name_ == "DE" ? QStringLiteral("Deutsch") : QStringLiteral("English");
}

WidgetObject* WidgetObject::suffix() const {
    if (!as<Dropdown>() || !container_) return nullptr;
    const auto at = container_->parts_.indexOf(const_cast<WidgetObject*>(this));
    // Covers both −1, not found, and 0, where nothing stands before the list. For a list at index
    // 2 only the part at index 1 is looked at.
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
    // What a person typed into an input field is not its caption, so a field goes on to the labels
    // inside it. A button with an empty text and a label "Start" inside is captioned "Start".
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
        // Only the direct neighbour counts: with an image between label and switch, the label is
        // not used.
        if (at > 0) {
            auto* before = static_cast<WidgetObject*>(siblings[at - 1]);
            if (before->as<Label>() && !before->text().isEmpty()) return before->text();
        }
    }
    // Empty for everything but an input field, so other widgets may end up without a name.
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
    // Options with an empty image still add an entry, so an index here means the same option as in
    // options().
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
    // The model calls this for all widgets at once; the check limits the signal to those that
    // really flipped.
    if (shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
}

bool WidgetObject::accepting() const {
    // Uses shown_ and not the widget's own active flag, because a widget can be active inside a
    // hidden panel. The null check comes first for an object that was already forgotten.
    return widget_ && shown_ && widget_->interactable;
}

void WidgetObject::handle(const std::function<void()>& input) const {
    // A handler that throws is logged and the window plays on: one bad tap must not end the game.
    try {
        input();
    } catch (const std::exception& failure) {
        // Uses the copied name, as the handler may have led to forget(). The object itself is
        // still there, because detach() deletes it later and not at once.
        model_->handlerFailed(name_.toStdString() + ": " + failure.what());
    }
    model_->inputHandled();
}

bool WidgetObject::click() {
    auto* w = as<Button>();
    // A button without a handler counts as not reached, and the model is not told of any input.
    if (!w || !accepting() || !w->onClick) return false;
    handle(w->onClick);
    return true;
}

bool WidgetObject::setOn(bool on) {
    auto* w = as<Toggle>();
    if (!w || !accepting()) return false;
    handle([w, on] { w->set(on); });
    // True means the handler was run, even if it threw.
    return true;
}

bool WidgetObject::select(int index) {
    auto* w = as<Dropdown>();
    // A list of three options takes 0 to 2; anything else is refused before the controller sees
    // it.
    if (!w || !accepting() || index < 0 || index >= static_cast<int>(w->options.size())) return false;
    handle([w, index] { w->select(index); });
    return true;
}

bool WidgetObject::enter(const QString& text, std::function<void(const std::string&)> InputField::*handler) {
    auto* w = as<InputField>();
    if (!w || !accepting()) return false;
    const std::string value = limited(text, w->characterLimit).toStdString();
    handle([w, &value, handler] {
        // The text is stored before the handler runs, so a handler that reads the field finds the
        // new value. Without a handler the text is stored all the same and the call returns true.
        // Capturing value by reference holds because handle() runs the lambda before it returns.
        w->text = value;
        if (w->*handler) (w->*handler)(value);
    });
    return true;
}

bool WidgetObject::edit(const QString& text) {
    return enter(text, &InputField::onValueChanged);
}

bool WidgetObject::endEdit(const QString& text) {
    // Goes the same way as edit(), limit included; only the handler differs.
    return enter(text, &InputField::onEndEdit);
}

QQmlListProperty<WidgetObject> WidgetObject::partList() {
    return listOf<WidgetObject>(this, &parts_);
}

} // namespace quarnix::platform::qt
