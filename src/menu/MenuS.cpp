// The menu screen's start, the consent screen, the version notice and the way back.
#include "menu/MenuS.h"

#include "menu/BuildSettings.h"
#include "menu/MenuWidgets.h"
#include "online/Online.h"
#include "platform/Platform.h"
#include "storage/SessionData.h"

namespace quarnix {

MenuS::MenuS() {
    buildWidgets();
    // Nothing is collected until the stored consent, or the consent screen, allows it.
    platform::engine().analytics().setEnabled(false);
}

void MenuS::start() {
    SessionData::CountofPlayer = 2;
    SessionData::ReturnGame = false;
    // Made active so that its widgets can be set up, but drawn at no size until the start is over.
    Settings->active = true;
    Settings->scale = 0.0f;
    SessionData::ReadData();
    if (SessionData::FirstStart) {
        SettingsAnim->active = true;
        PrivacyObject->active = true;
        // New users have nothing to be told about older versions.
        SessionData::ShowVersionHintForVersion = newestHint;
    } else {
        if (SessionData::ShowVersionHintForVersion != newestHint) {
            SessionData::ShowVersionHintForVersion = newestHint;
            VersionHintObject->active = true;
        }
        if (SessionData::UseAnalytics) platform::engine().analytics().setEnabled(true);
    }
    SoundeffecsToggel->set(SessionData::Soundeffecs);
    JumpToggel->set(SessionData::Jump);
    UndoToggle->set(SessionData::Undo);
    MultiStealToggel->set(SessionData::MultiSteal);
    MorabarabaMultiStealToggle->set(SessionData::MorabarabaMultiSteal);
    FairPlay->set(SessionData::FairPlay);
    defaultAI1Name = SessionData::AI1Name;
    defaultAI2Name = SessionData::AI2Name;
    defaultPlayer1Name = SessionData::PlayerName;
    const bool german = SessionData::LanguageNumber == -1
                            ? platform::engine().device().systemLanguage() == "German"
                            : SessionData::LanguageNumber == 1;
    if (german)
        DeClick();
    else
        EnClick();
    Settings->active = false;
    Settings->scale = 1.0f;
}

void MenuS::backKey() {
    backKeyDown_ = true;
}

// The back key waits for the next tick, and a room client is pumped by the ticks.
bool MenuS::wantsTicks() const {
    return backKeyDown_ || online::roomClient() != nullptr;
}

void MenuS::update() {
    if (!backKeyDown_) return;
    backKeyDown_ = false;
    try {
        BackClick();
    } catch (...) {
        // The back key must never take the menu down; the screen stays as it was.
    }
}

void MenuS::BackClick() {
    try {
        SettingsButton->scale = 1.0f;
        if (SessionData::FirstStart) {
            SettingsAnim->active = false;
            SessionData::FirstStart = false;
        }
        if (widgets.shown(menuwidgets::MainMenu)) {
            platform::engine().device().quit();
            return;
        }
        if (connectedToRoomService()) disconnectFromRoomService();
        WaitRoom->active = false;
        LocalPlayM->active = false;
        OnlinePlayM->active = false;
        Settings->active = false;
        MainMenu->active = true;
    } catch (...) {
        // Going back is best effort: whatever failed, the user can press back again.
    }
}

void MenuS::SaveData() {
    if (PrivacyObject->active) return;
    SessionData::SaveData();
}

void MenuS::Pcontinue() {
    PrivacyObject->active = false;
    if (AllowAnalytikToggle->isOn) platform::engine().analytics().setEnabled(true);
    SessionData::UseAnalytics = AllowAnalytikToggle->isOn;
    SessionData::FirstStart = false;
    SaveData();
}

void MenuS::HideVersionHint() {
    VersionHintObject->active = false;
    SaveData();
}

void MenuS::PrivacyPolicyClick() {
    platform::engine().device().openUrl(privacyPolicyUrl());
}

void MenuS::OnConnectionReponse(bool authenticated) {
    if (authenticated) SessionData::ConnectedToGoogle = true;
}

bool MenuS::reachable(std::string_view widget) const {
    const platform::Widget* w = widgets.find(widget);
    if (!w || !w->interactable || !widgets.shown(widget)) return false;
    // The panels that cover the whole screen, the topmost first.
    for (const platform::Panel* cover : {PrivacyObject, VersionHintObject, FieldSelection, FieldSelectionO}) {
        if (!widgets.shown(cover->name)) continue;
        const platform::Widget* at = w;
        for (int depth = 0; at && at != cover && depth < 32; ++depth)
            at = at->parent.empty() ? nullptr : widgets.find(at->parent);
        return at == cover;
    }
    return true;
}

void MenuS::sendEvent(std::string_view event) {
    // The platform drops events while collection is switched off.
    if (!event.empty()) platform::engine().analytics().sendEvent(event);
}

void MenuS::setText(std::string_view widget, const std::string& text) {
    platform::Widget* w = widgets.find(widget);
    if (auto* label = dynamic_cast<platform::Label*>(w))
        label->text = text;
    else if (auto* b = dynamic_cast<platform::Button*>(w))
        b->text = text;
    else if (auto* toggle = dynamic_cast<platform::Toggle*>(w))
        toggle->text = text;
}

void MenuS::show(std::string_view widget, bool on) {
    if (platform::Widget* w = widgets.find(widget)) w->active = on;
}

} // namespace quarnix
