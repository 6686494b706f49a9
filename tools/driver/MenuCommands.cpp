// The menu screen in the driver, and the widget commands that act on any screen as a person would.
#include "Driver.h"

#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "storage/SessionData.h"

namespace quarnix::tools {

namespace {

using platform::Widget;

// Null when no screen is open or another one is; callers use it to tell the menu from the game.
MenuS* menuScreen(const Driver& driver) {
    return dynamic_cast<MenuS*>(driver.platform.currentScreen());
}

platform::Screen& requireScreen(const Driver& driver) {
    platform::Screen* screen = driver.platform.currentScreen();
    if (!screen) throw CommandError("no screen is open (use menu or start)");
    return *screen;
}

// A person can use a widget that is shown, accepts input and is not covered by another panel.
bool reachable(const platform::Screen& screen, const std::string& name) {
    // The menu has its own test, which is used in place of the general one. Elsewhere a widget
    // must exist, accept input and be shown.
    if (const auto* menu = dynamic_cast<const MenuS*>(&screen)) return menu->reachable(name);
    const Widget* widget = screen.widgets.find(name);
    return widget && widget->interactable && screen.widgets.shown(name);
}

// Finds the widget first and tests whether it can be used second, so a wrong name and a hidden
// widget give different errors. The reference belongs to the open screen, so it must not be kept
// past an action that may change screens.
template <class T> T& reachableWidget(const Driver& driver, const char* kind, const std::string& name) {
    platform::Screen& screen = requireScreen(driver);
    T* widget = screen.widgets.find<T>(name);
    if (!widget) throw CommandError("no " + std::string(kind) + " named " + name + " on this screen");
    if (!reachable(screen, name)) throw CommandError(name + " is not shown now");
    return *widget;
}

const char* kindName(Widget::Kind kind) {
    switch (kind) {
    case Widget::Kind::Label:
        return "label";
    case Widget::Kind::Button:
        return "button";
    case Widget::Kind::Toggle:
        return "toggle";
    case Widget::Kind::Dropdown:
        return "dropdown";
    case Widget::Kind::InputField:
        return "input";
    case Widget::Kind::Image:
        return "image";
    case Widget::Kind::Panel:
        return "panel";
    }
    // Reached only by a value outside the listed kinds. Without a default case, a compiler can
    // warn when a new kind is left out above.
    return "widget";
}

// Starts with the fields that all kinds share and adds those of the widget's own type. "active" is
// the widget's own flag, while "visible" is the screen's verdict, so the two may differ. A parent,
// a scale other than 1 and a character limit appear only when they are set.
Json describe(const platform::Screen& screen, const Widget& w) {
    Json out = {{"name", w.name},
                {"kind", kindName(w.kind)},
                {"active", w.active.get()},
                {"visible", screen.widgets.shown(w.name)},
                {"interactable", w.interactable.get()}};
    if (!w.parent.empty()) out["parent"] = w.parent;
    if (w.scale != 1.0f) out["scale"] = figure(w.scale);
    if (const auto* label = dynamic_cast<const platform::Label*>(&w)) out["text"] = label->text.get();
    if (const auto* button = dynamic_cast<const platform::Button*>(&w)) out["text"] = button->text.get();
    if (const auto* toggle = dynamic_cast<const platform::Toggle*>(&w)) {
        out["text"] = toggle->text.get();
        out["isOn"] = toggle->isOn.get();
    }
    if (const auto* field = dynamic_cast<const platform::InputField*>(&w)) {
        out["text"] = field->text.get();
        out["placeholder"] = field->placeholder.get();
        // Zero or less means no limit here, as it does in limitTyped().
        if (field->characterLimit > 0) out["characterLimit"] = field->characterLimit;
    }
    if (const auto* list = dynamic_cast<const platform::Dropdown*>(&w)) {
        // The options keep their order, so the position in this list is the INDEX that select
        // takes.
        Json options = Json::array();
        for (const auto& option : list->options)
            options.push_back({{"text", option.text}, {"image", option.image}});
        out["value"] = list->value.get();
        out["options"] = options;
    }
    if (const auto* image = dynamic_cast<const platform::Image*>(&w)) out["picture"] = image->picture.get();
    return out;
}

// What a glance at the menu shows: which panels are open.
Json menuState(const Driver& driver, const MenuS& menu) {
    namespace w = menuwidgets;
    // Open panels are listed in the fixed order below, not in the order they were opened.
    Json panels = Json::array();
    for (std::string_view panel :
         {w::MainMenu, w::LocalPlayM, w::OnlinePlayM, w::Settings, w::WaitRoom, w::PrivacyObject,
          w::VersionHintObject, w::FieldSelection, w::FieldSelectionO})
        if (menu.widgets.shown(panel)) panels.push_back(std::string(panel));
    return {{"screen", "Menu"},
            {"LanguageNumber", menu.LanguageNumber},
            {"panels", panels},
            {"analyticsEnabled", driver.platform.analyticsEnabled()},
            {"analytics", driver.platform.analyticsEvents},
            {"quit", driver.platform.quitRequested}};
}

// After an action: the menu at a glance, or which screen it led to.
Json afterAction(const Driver& driver) {
    // The screen is looked up anew, because the action may have replaced the one it was started
    // on.
    if (const MenuS* menu = menuScreen(driver)) return menuState(driver, *menu);
    platform::Screen* screen = driver.platform.currentScreen();
    return {{"screen", screen ? Json(screen->name()) : Json(nullptr)}};
}

// Several buttons may run the same handler. Those that cannot be reached are passed over and the
// first reachable one is pressed. The known flag separates a handler whose buttons are all out of
// reach from a name the menu does not have.
void pressMenuButton(Driver& driver, const std::string& handler) {
    MenuS* menu = menuScreen(driver);
    if (!menu) throw CommandError("no button runs " + handler + " on this screen");
    bool known = false;
    for (const auto& [name, button] : menu->buttonHandlers()) {
        if (name != handler) continue;
        known = true;
        if (!menu->reachable(button)) continue;
        menu->widgets.find<platform::Button>(button)->onClick();
        driver.platform.runDue();
        // The loop must end here: the click may have closed the menu whose handlers it walks
        // through.
        return;
    }
    if (known) throw CommandError(handler + " is not shown now");
    throw CommandError("no button runs " + handler + " on this screen");
}

// Only these two exact words pass; "True" or "1" is an error.
bool parseOnOff(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw CommandError("expected true or false, got: " + text);
}

// What a person can type into a field: at most its character limit, counted in characters.
std::string limitTyped(const std::string& typed, int limit) {
    if (limit <= 0) return typed;
    int characters = 0;
    for (std::size_t at = 0; at < typed.size(); ++at) {
        // In UTF-8 the second and later bytes of a character have the form 10xxxxxx, so any other
        // byte starts a new character.
        const bool startsCharacter = (static_cast<unsigned char>(typed[at]) & 0xC0) != 0x80;
        // The cut comes just before the first character too many, never inside one. With limit 2,
        // "añb" is cut at the b, which leaves three bytes, "añ".
        if (startsCharacter && characters++ == limit) return typed.substr(0, at);
    }
    return typed;
}

} // namespace

void registerMenuCommands(Driver& driver) {
    driver.add("menu", [&driver](const Command&) {
        driver.platform.loadScreen("Menu");
        driver.platform.runDue();
        MenuS* menu = menuScreen(driver);
        if (!menu) throw CommandError("the menu screen did not open");
        return menuState(driver, *menu);
    });
    driver.add("press", [&driver](const Command& c) {
        const std::string& handler = c.word(1, "NAME");
        // The game's buttons come first. False means that none was pressed, so the menu is tried
        // next; a game button that is hidden throws instead and never gets that far.
        if (pressGameButton(driver, handler)) return Json::object();
        pressMenuButton(driver, handler);
        return afterAction(driver);
    });
    driver.add("toggle", [&driver](const Command& c) {
        auto& toggle = reachableWidget<platform::Toggle>(driver, "toggle", c.word(1, "WIDGET"));
        // The value is parsed before set() is called, so a bad word leaves the toggle as it was.
        toggle.set(parseOnOff(c.word(2, "true|false")));
        driver.platform.runDue();
        return afterAction(driver);
    });
    driver.add("select", [&driver](const Command& c) {
        auto& list = reachableWidget<platform::Dropdown>(driver, "dropdown", c.word(1, "WIDGET"));
        const int index = c.number(2, "INDEX");
        // The index is checked before the list is touched, so a wrong one changes nothing.
        if (index < 0 || index >= static_cast<int>(list.options.size()))
            throw CommandError("no item " + std::to_string(index) + " in " + list.name + " (0 to " +
                               std::to_string(static_cast<int>(list.options.size()) - 1) + ")");
        list.select(index);
        driver.platform.runDue();
        return afterAction(driver);
    });
    driver.add("type", [&driver](const Command& c) {
        auto& field = reachableWidget<platform::InputField>(driver, "input field", c.word(1, "WIDGET"));
        // The raw tail keeps the spaces inside the text, and without a text the field is emptied.
        // The limit is applied before the callbacks, so they see only what the field could hold.
        field.text = limitTyped(c.tail(2), field.characterLimit);
        // Both callbacks run in the order of typing and then leaving the field, and either may be
        // unset. The whole text arrives as one change, not character by character.
        if (field.onValueChanged) field.onValueChanged(field.text);
        if (field.onEndEdit) field.onEndEdit(field.text);
        driver.platform.runDue();
        Json answer = afterAction(driver);
        // Read back from the field, so the answer shows a cut text or one that a callback has
        // altered.
        answer["text"] = field.text.get();
        return answer;
    });
    driver.add("widgets", [&driver](const Command&) {
        const platform::Screen& screen = requireScreen(driver);
        Json all = Json::array();
        // Lists hidden widgets too; their "visible" field tells them apart.
        for (const std::string& name : screen.widgets.names())
            if (const Widget* widget = screen.widgets.find(name)) all.push_back(describe(screen, *widget));
        return Json{{"screen", screen.name()}, {"widgets", all}};
    });
    driver.add("back", [&driver](const Command&) {
        // The key goes to whichever screen is open, the game included. The answer is made after
        // the clock has moved, so it can name the screen the key led to.
        requireScreen(driver).backKey();
        // The menu notices the key on its next frame.
        driver.platform.advance(platform::Millis(1000 / platform::Scheduler::TicksPerSecond));
        return afterAction(driver);
    });
}

} // namespace quarnix::tools
