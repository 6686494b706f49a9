#pragma once

#include "platform/Observed.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnix::platform {

// The state of one screen's widgets. The controllers write it; a platform draws it (the Qt screens
// bind to it through the set's listener, the headless platform only keeps it so that tests and the
// driver can read it). Every drawn field is Observed, so a plain assignment is also a notification.
struct Widget : ChangeSource {
    enum class Kind { Label, Button, Toggle, Dropdown, InputField, Image, Panel };
    // What the widget is for, so that a front end can choose its look without knowing its name.
    enum class Role {
        Plain,         // body text, a push button, a switch, a list, a field, a picture
        Title,         // the heading of a page
        Headline,      // the heading of a section
        Description,   // small print under a heading
        Back,          // leaves the page
        BoardTile,     // picks a board, with its picture and description
        BoardShortcut, // a board picture that starts a game on it
        LanguageChoice,
        AttentionButton, // a button whose picture is an attention mark, not an icon
        ModalCard,       // a page drawn as a card over what is under it
        Picker,          // drawn over its page, not inside it
        ListSuffix,      // drawn beside the list that follows it, as the end of a sentence
        ShownByList,     // says what the list after it shows, so it is not drawn
        SettingsPage,    // the settings, which the window ends with its own preferences
        // The waiting room, drawn by a layout of its own from these parts.
        WaitingRoom,
        RoomBoard,     // the picture of the board the room plays on
        RoomPlace,     // one place of the room, holding the four below
        PlaceName,     // the name of the place's player
        PlacePicture,  // the player's picture
        WantStartMark, // shown while the player wants to start
        WaitingMark,   // shown while the place waits for a player
        Countdown,     // the seconds to the start, empty while none runs
    };

    Widget(std::string name_, Kind kind_) : name(std::move(name_)), kind(kind_) {}
    virtual ~Widget() = default;

    std::string name;
    Kind kind;
    Observed<bool> active{this, true};       // shown
    Observed<bool> interactable{this, true}; // accepts input
    Observed<float> scale{this, 1.0f};
    std::string parent; // name of the panel it sits in, empty at top level
    Role role = Role::Plain;
};

// A text label; `<b>`…`</b>` in the text is bold markup.
struct Label : Widget {
    explicit Label(std::string n) : Widget(std::move(n), Kind::Label) {}
    Observed<std::string> text{this};
};

struct Button : Widget {
    explicit Button(std::string n) : Widget(std::move(n), Kind::Button) {}
    Observed<std::string> text{this};
    std::function<void()> onClick;
};

struct Toggle : Widget {
    explicit Toggle(std::string n) : Widget(std::move(n), Kind::Toggle) {}
    Observed<std::string> text{this};
    Observed<bool> isOn{this, false};
    std::function<void(bool)> onValueChanged;
    // As a person would flip it: the handler runs only on a change.
    void set(bool on) {
        if (on == isOn) return;
        isOn = on;
        if (onValueChanged) onValueChanged(on);
    }
};

struct Dropdown : Widget {
    explicit Dropdown(std::string n) : Widget(std::move(n), Kind::Dropdown) {}
    struct Option {
        std::string text;
        std::string image;
        friend bool operator==(const Option&, const Option&) = default;
    };
    Observed<std::vector<Option>> options{this};
    Observed<int> value{this, 0};
    std::function<void(int)> onValueChanged;
    void select(int index) {
        if (index == value) return;
        value = index;
        if (onValueChanged) onValueChanged(index);
    }
};

struct InputField : Widget {
    explicit InputField(std::string n) : Widget(std::move(n), Kind::InputField) {}
    Observed<std::string> text{this};
    Observed<std::string> placeholder{this};
    int characterLimit = 0; // 0: no limit
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;
};

struct Image : Widget {
    explicit Image(std::string n) : Widget(std::move(n), Kind::Image) {}
    Observed<std::string> picture{this};
};

struct Panel : Widget {
    explicit Panel(std::string n) : Widget(std::move(n), Kind::Panel) {}
};

// Hears what a screen's widgets do, for a front end that draws them.
class WidgetListener {
  public:
    virtual ~WidgetListener() = default;
    virtual void widgetAdded(const Widget& widget) = 0;
    virtual void widgetChanged(const Widget& widget) = 0;
};

class WidgetSet {
  public:
    WidgetSet() = default;
    WidgetSet(const WidgetSet&) = delete;
    WidgetSet& operator=(const WidgetSet&) = delete;

    template <class T> T& add(std::string name, std::string parent = {}) {
        auto widget = std::make_unique<T>(name);
        widget->parent = std::move(parent);
        T& ref = *widget;
        ref.setChangeHook([this, &ref] {
            if (listener_) listener_->widgetChanged(ref);
        });
        order_.push_back(name);
        widgets_[std::move(name)] = std::move(widget);
        if (listener_) listener_->widgetAdded(ref);
        return ref;
    }
    // One listener at a time (the window showing this screen); nullptr to stop.
    void setListener(WidgetListener* listener) { listener_ = listener; }
    template <class T> T* find(std::string_view name) const {
        auto it = widgets_.find(std::string(name));
        return it == widgets_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    Widget* find(std::string_view name) const { return find<Widget>(name); }
    // In the order they were added, which is the order a screen lays them out.
    const std::vector<std::string>& names() const { return order_; }
    // Shown for real: active itself and inside active panels only.
    bool shown(std::string_view name) const;

  private:
    std::map<std::string, std::unique_ptr<Widget>, std::less<>> widgets_;
    std::vector<std::string> order_;
    WidgetListener* listener_ = nullptr;
};

} // namespace quarnix::platform
