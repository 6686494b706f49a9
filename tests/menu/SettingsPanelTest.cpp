/*
 * Works the settings panel through its widgets and checks that the shown state, the static
 * SessionData fields and the settings file agree. A change goes from a widget into its field and
 * on into the file; restart() then reveals whether the file received it, since a value kept only
 * in memory would not come back. The remaining tests cover the language switch, with the
 * notifications it sends, and the reload when a game returns to the menu.
 */
#include "MenuFixture.h"

#include "menu/LanguageData.h"

#include <set>

namespace quarnix::testing {
namespace {

using SettingsPanelTest = MenuFixture;

// Holds the address of the field, not a copy, so a read through the pointer gives the value after
// a press or a restart.
struct StoredToggle {
    std::string_view widget;
    bool* setting;
};
const std::array<StoredToggle, 7> storedToggles{{
    {mw::SoundeffecsToggel, &SessionData::Soundeffecs},
    {mw::JumpToggel, &SessionData::Jump},
    {mw::UndoToggle, &SessionData::Undo},
    {mw::MultiStealToggel, &SessionData::MultiSteal},
    {mw::MorabarabaMultiStealToggle, &SessionData::MorabarabaMultiSteal},
    {mw::FairPlay, &SessionData::FairPlay},
    {mw::CrackMills, &SessionData::CrackMills},
}};

// Copies the current values in the order of storedToggles, so index k means the same setting in
// both. Comparing whole snapshots also catches a toggle that writes a second setting.
std::array<bool, 7> storedValues() {
    std::array<bool, 7> values{};
    for (std::size_t k = 0; k < storedToggles.size(); ++k) values[k] = *storedToggles[k].setting;
    return values;
}

TEST_F(SettingsPanelTest, EveryToggleIsStoredAndShownAgainAfterARestart) {
    for (std::size_t k = 0; k < storedToggles.size(); ++k) {
        const StoredToggle& t = storedToggles[k];
        SCOPED_TRACE(std::string(t.widget));
        // The file and the memory are both put back, or the toggle flipped in the previous round
        // would still be flipped in this one.
        std::filesystem::remove(data / "data.dat");
        SessionData::resetToDefaults();
        openPastConsent();
        press("SettingClick");
        ASSERT_TRUE(shown(mw::Settings));
        ASSERT_EQ(isOn(t.widget), *t.setting) << "the panel shows the setting";
        std::array<bool, 7> expected = storedValues();
        expected[k] = !expected[k];
        toggle(t.widget, expected[k]);
        EXPECT_EQ(*t.setting, expected[k]);

        restart();
        EXPECT_EQ(storedValues(), expected) << "only this setting changed, and it survived the restart";
        press("SettingClick");
        EXPECT_EQ(isOn(t.widget), expected[k]);
    }
}

TEST_F(SettingsPanelTest, LevelListStoresItsPositionPlusOne) {
    openPastConsent();
    press("SettingClick");
    EXPECT_EQ(selected(mw::Difficultydropdown), 2) << "Hard is the level of a new user";
    // The five levels, then Master.
    for (int position = 0; position < 6; ++position) {
        SCOPED_TRACE(position);
        select(mw::Difficultydropdown, position);
        // The first position stores 1 and the last, 5, stores 6, so no choice made here stores 0.
        EXPECT_EQ(SessionData::SaveDifficulty, position + 1);
        restart();
        EXPECT_EQ(SessionData::SaveDifficulty, position + 1);
        press("SettingClick");
        EXPECT_EQ(selected(mw::Difficultydropdown), position);
    }
}

TEST_F(SettingsPanelTest, OpeningTheLevelListKeepsLevelsItCannotShow) {
    // A stored 0 shows as Easy and stays 0.
    storeSettings([] {
        SessionData::SaveDifficulty = 0;
        SessionData::ShowVersionHintForVersion = "v1.2";
    });
    openMenu();
    press("SettingClick");
    // A stored 0 has no position of its own, as 0 - 1 is -1, so the first item is shown. Showing
    // it must not write its value, 1, back.
    EXPECT_EQ(selected(mw::Difficultydropdown), 0);
    EXPECT_EQ(SessionData::SaveDifficulty, 0);

    // While three seats are set up the list shows Hard, and putting it back keeps Challenging.
    storeSettings([] {
        SessionData::SaveDifficulty = 5;
        SessionData::ShowVersionHintForVersion = "v1.2";
    });
    restart();
    press("Field1Click");
    toggle(mw::TwoPlayersToggel, false);
    // The checks below mean nothing unless three seats are really set up, hence the assertion.
    ASSERT_EQ(SessionData::CountofPlayer, 3);
    press("BackClick");
    press("SettingClick");
    EXPECT_EQ(selected(mw::Difficultydropdown), 2);
    EXPECT_EQ(SessionData::SaveDifficulty, 5);
    restart();
    EXPECT_EQ(SessionData::SaveDifficulty, 5);
}

TEST_F(SettingsPanelTest, LanguageButtonsSwitchEveryTextAndAreStored) {
    const LanguageData texts;
    openPastConsent("English");
    press("SettingClick");
    EXPECT_FALSE(canPress("EnClick")) << "the chosen language's button cannot be pressed";
    press("DeClick");
    EXPECT_EQ(SessionData::LanguageNumber, 1);
    EXPECT_EQ(text(mw::SettingsHeadline), texts.Settings[1]);
    EXPECT_EQ(text(mw::LanguageText), texts.Language[1]);
    EXPECT_EQ(items(mw::Difficultydropdown)[0], texts.Easy[1]);
    EXPECT_FALSE(canPress("DeClick"));
    EXPECT_TRUE(canPress("EnClick"));
    EXPECT_TRUE(shown(mw::Settings)) << "the panel stays open";

    // English is passed again, so number 1 can only come from the stored choice.
    restart("English");
    EXPECT_EQ(menu().LanguageNumber, 1);
    EXPECT_EQ(text(mw::PlayOfflineB), texts.PLayOffline[1]);
}

// A window binds to the widget set: a language switch must reach it for every text it rewrites.
TEST_F(SettingsPanelTest, ALanguageSwitchNotifiesTheWindowOfTheTextsItChanges) {
    struct Changes : platform::WidgetListener {
        std::set<std::string> names;
        void widgetAdded(const platform::Widget&) override {}
        void widgetChanged(const platform::Widget& w) override { names.insert(w.name); }
    } changes;
    openPastConsent("English");
    press("SettingClick");
    // Listening starts with the panel already open, so the names gathered are those changed by the
    // press alone.
    menu().widgets.setListener(&changes);
    press("DeClick");
    // The widget set was given a pointer to a local object, so it is detached before that object
    // goes away.
    menu().widgets.setListener(nullptr);
    for (std::string_view widget :
         {mw::SettingsHeadline, mw::LanguageText, mw::Difficultydropdown, mw::PlayOfflineB})
        EXPECT_TRUE(changes.names.count(std::string(widget))) << widget;
}

TEST_F(SettingsPanelTest, TheMenuReadsTheFileAgainWhenAGameReturnsToIt) {
    openPastConsent();
    press("PlayOfflineclick");
    select(mw::PlayerCountDropdown, 1);
    press("StartGame");
    ASSERT_NO_THROW(game());
    // The game screen changed a setting in memory without saving it.
    SessionData::Jump = false;
    leaveGame();
    ASSERT_NO_THROW(menu());
    // The file still holds true, so this fails if the menu keeps the value left in memory.
    EXPECT_TRUE(SessionData::Jump);
    EXPECT_TRUE(shown(mw::MainMenu));
    EXPECT_EQ(SessionData::CountofPlayer, 2);
}

} // namespace
} // namespace quarnix::testing
