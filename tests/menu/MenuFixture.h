#pragma once

#include "common/HeadlessSession.h"
#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "platform/headless/HeadlessPlatform.h"
#include "rules/Random.h"
#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace quarnix::testing {

namespace mw = menuwidgets;

// The menu screen on the headless platform, opened on a fresh data folder as the application's first
// screen. Widgets are used as a person would: only what is shown and not covered can be pressed.
class MenuFixture : public HeadlessSession {
  public:
    // The application starts on a device with this system language ("German", "English").
    MenuS& openMenu(const std::string& systemLanguage = "English") {
        platform.setSystemLanguage(systemLanguage);
        platform.loadScreen("Menu");
        platform.runDue();
        return menu();
    }
    // The application ends and starts again: only the data folder is left.
    MenuS& restart(const std::string& systemLanguage = "English") {
        platform.unloadScreen();
        SessionData::resetToDefaults();
        platform.analyticsEvents.clear();
        return openMenu(systemLanguage);
    }
    // A first start, continued on the consent screen with analytics allowed.
    MenuS& openPastConsent(const std::string& systemLanguage = "English") {
        openMenu(systemLanguage);
        toggle(mw::AllowAnalytikToggle, true);
        press("Pcontinue");
        return menu();
    }

    // Leaves a settings file as an earlier run of the application would have: `change` sets the
    // settings from their defaults before they are written.
    template <class Change> void storeSettings(Change change) {
        SessionData::resetToDefaults();
        change();
        SessionData::SaveData();
        SessionData::resetToDefaults();
    }

    MenuS& menu() {
        auto* m = dynamic_cast<MenuS*>(platform.currentScreen());
        if (!m) throw std::runtime_error("the menu screen is not open");
        return *m;
    }
    Main& game() {
        auto* m = dynamic_cast<Main*>(platform.currentScreen());
        if (!m) throw std::runtime_error("the game screen is not open");
        return *m;
    }

    // Presses a button that runs the handler, as a person would.
    void press(const std::string& handler) {
        MenuS& m = menu();
        for (const auto& [name, button] : m.buttonHandlers())
            if (name == handler && m.reachable(button)) {
                m.widgets.find<platform::Button>(button)->onClick();
                platform.runDue();
                return;
            }
        throw std::runtime_error("no reachable button runs " + handler);
    }
    bool canPress(const std::string& handler) {
        MenuS& m = menu();
        for (const auto& [name, button] : m.buttonHandlers())
            if (name == handler && m.reachable(button)) return true;
        return false;
    }
    void toggle(std::string_view name, bool on) {
        if (!menu().reachable(name)) throw std::runtime_error(std::string(name) + " is not reachable");
        menu().widgets.find<platform::Toggle>(name)->set(on);
        platform.runDue();
    }
    void select(std::string_view name, int index) {
        if (!menu().reachable(name)) throw std::runtime_error(std::string(name) + " is not reachable");
        auto* list = menu().widgets.find<platform::Dropdown>(name);
        if (index < 0 || index >= static_cast<int>(list->options.size()))
            throw std::runtime_error(std::string(name) + " has no item " + std::to_string(index));
        list->select(index);
        platform.runDue();
    }
    void type(std::string_view name, const std::string& typed) {
        if (!menu().reachable(name)) throw std::runtime_error(std::string(name) + " is not reachable");
        menu().widgets.find<platform::InputField>(name)->text = typed;
        platform.runDue();
    }
    // The game screen's leave button, back to the menu.
    void leaveGame() {
        game().widgets.find<platform::Button>(widgets::LeaveButton)->onClick();
        platform.runDue();
    }
    void backKey() {
        platform.currentScreen()->backKey();
        platform.advance(platform::Millis(20)); // the key is noticed on the next frame
    }

    // The caption of a label, button or toggle.
    std::string text(std::string_view name) {
        const platform::Widget* w = platform.currentScreen()->widgets.find(name);
        if (auto* label = dynamic_cast<const platform::Label*>(w)) return label->text;
        if (auto* button = dynamic_cast<const platform::Button*>(w)) return button->text;
        if (auto* t = dynamic_cast<const platform::Toggle*>(w)) return t->text;
        if (auto* field = dynamic_cast<const platform::InputField*>(w)) return field->text;
        throw std::runtime_error("no text widget " + std::string(name));
    }
    bool shown(std::string_view name) { return menu().widgets.shown(name); }
    bool isOn(std::string_view name) { return menu().widgets.find<platform::Toggle>(name)->isOn; }
    std::vector<std::string> items(std::string_view list) {
        std::vector<std::string> out;
        for (const auto& option : menu().widgets.find<platform::Dropdown>(list)->options)
            out.push_back(option.text);
        return out;
    }
    int selected(std::string_view list) { return menu().widgets.find<platform::Dropdown>(list)->value; }

    bool settingsFileExists() const { return std::filesystem::exists(data / "data.dat"); }
    bool savedGameExists() const { return std::filesystem::exists(data / "Gamedata.dat"); }
};

} // namespace quarnix::testing
