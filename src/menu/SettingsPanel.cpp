// The settings panel: every toggle stores its setting at once.
#include "menu/MenuS.h"
#include "storage/SessionData.h"

#include <algorithm>

namespace quarnix {

namespace {
// The five levels and Master after them.
constexpr int LevelCount = MasterLevel;
} // namespace

void MenuS::SettingClick() {
    MainMenu->active = false;
    FairPlay->set(SessionData::FairPlay);
    MultiStealToggel->set(SessionData::MultiSteal);
    MorabarabaMultiStealToggle->set(SessionData::MorabarabaMultiSteal);
    UndoToggle->set(SessionData::Undo);
    CrackMills->set(SessionData::CrackMills);
    Settings->active = true;
    // A stored 0 shows as Easy; a level no list item stands for (a damaged file) shows its nearest.
    Difficultydropdown->select(std::clamp(SessionData::Difficulty() - 1, 0, LevelCount - 1));
    SetteingScrollPosition = 1.0f;
}

void MenuS::JumpChange() {
    SessionData::Jump = JumpToggel->isOn;
    SaveData();
}

void MenuS::UndoChange() {
    SessionData::Undo = UndoToggle->isOn;
    SaveData();
}

void MenuS::MultiStealChange() {
    SessionData::MultiSteal = MultiStealToggel->isOn;
    SaveData();
}

void MenuS::MorabarabaMultistealChange() {
    SessionData::MorabarabaMultiSteal = MorabarabaMultiStealToggle->isOn;
    SaveData();
}

void MenuS::FairPlayChange() {
    SessionData::FairPlay = FairPlay->isOn;
    SaveData();
}

void MenuS::CrackMillChange() {
    SessionData::CrackMills = CrackMills->isOn;
    SaveData();
}

void MenuS::Soundeffects_change(bool isOn) {
    SessionData::Soundeffecs = isOn;
    SaveData();
}

void MenuS::DifficultyDropdownChange() {
    SessionData::setDifficulty(Difficultydropdown->value + 1);
    SaveData();
}

} // namespace quarnix
