/*
 * Tests what the menu does when it starts and when it is left: consent, version notice, language,
 * default names, captions, the back key and the privacy page. A restart in these tests drops the
 * screen and the static SessionData but keeps the data folder, so whatever is still known
 * afterwards must have been written to disk. Tests that need an earlier run write its settings
 * with storeSettings first, and those that need a first start remove the settings file. Expected
 * captions are taken from the LanguageData table, indexed 0 for English and 1 for German.
 */
#include "MenuFixture.h"
#include "menu/WaitingRoomWidgets.h"

#include "menu/BuildSettings.h"
#include "menu/LanguageData.h"

#include <set>

namespace quarnix::testing {
namespace {

// Read only by the tests, as the source of expected captions; each text is an array indexed by
// language number.
const LanguageData texts;

using MenuStartTest = MenuFixture;

TEST_F(MenuStartTest, FirstStartShowsTheConsentScreenInTheDeviceLanguageAndWritesNothing) {
    struct Case {
        const char* device;
        int language;
    };
    // A device language other than German leads to English, as the Japanese row shows.
    for (const Case& c : {Case{"German", 1}, Case{"English", 0}, Case{"Japanese", 0}}) {
        SCOPED_TRACE(c.device);
        // restart keeps the data folder, so the settings file has to go for each round to count as
        // a first start.
        std::filesystem::remove(data / "data.dat");
        MenuS& m = restart(c.device);
        const auto l = static_cast<std::size_t>(c.language);
        EXPECT_TRUE(shown(mw::PrivacyObject));
        EXPECT_FALSE(shown(mw::VersionHintObject));
        EXPECT_TRUE(shown(mw::SettingsAnim)) << "the settings button draws attention on a first start";
        EXPECT_EQ(text(mw::PHeadline), texts.PrivacyPolicy[l]);
        EXPECT_EQ(text(mw::PInfo), texts.PrivacyPolicyInfo[l]);
        EXPECT_EQ(text(mw::PAllowAnalyticT), texts.AcceptAnalytic[l]);
        EXPECT_EQ(text(mw::PContinueT), texts.Continue[l]);
        EXPECT_EQ(text(mw::PlayOfflineB), texts.PLayOffline[l]);
        EXPECT_EQ(m.LanguageNumber, c.language);
        EXPECT_EQ(SessionData::LanguageNumber, c.language);
        // The current version is noted at once, which is why a new user is not shown the version
        // notice later.
        EXPECT_EQ(SessionData::ShowVersionHintForVersion, "v1.2");
        // The settings panel was only set up, never shown.
        EXPECT_FALSE(m.Settings->active);
        EXPECT_EQ(m.Settings->scale, 1.0f);
        // The consent screen covers the menu: only its own buttons can be used.
        EXPECT_FALSE(canPress("PlayOfflineclick"));
        EXPECT_FALSE(canPress("SettingClick"));
        EXPECT_TRUE(canPress("PrivacyPolicyClick"));
        // Two seconds pass on the platform's clock, so a write or an analytics switch that was
        // merely delayed would also be noticed.
        platform.advance(platform::Millis(2000));
        EXPECT_FALSE(settingsFileExists());
        EXPECT_FALSE(platform.analyticsEnabled());
    }
}

TEST_F(MenuStartTest, ContinuingTheConsentScreenStoresTheChoiceAndSwitchesAnalyticsAsChosen) {
    struct Case {
        const char* device;
        bool analytics;
        int language;
    };
    for (const Case& c : {Case{"German", true, 1}, Case{"English", false, 0}}) {
        SCOPED_TRACE(std::string(c.device) + (c.analytics ? " with analytics" : " without analytics"));
        std::filesystem::remove(data / "data.dat");
        restart(c.device);
        // Set explicitly in both rounds, so the result does not depend on how the toggle starts
        // out.
        toggle(mw::AllowAnalytikToggle, c.analytics);
        press("Pcontinue");
        EXPECT_FALSE(shown(mw::PrivacyObject));
        EXPECT_FALSE(SessionData::FirstStart);
        EXPECT_EQ(platform.analyticsEnabled(), c.analytics);
        ASSERT_TRUE(settingsFileExists());

        // The next start, on a device of the other language, keeps the language the menu chose.
        restart(c.language == 1 ? "English" : "German");
        EXPECT_FALSE(shown(mw::PrivacyObject));
        EXPECT_FALSE(shown(mw::VersionHintObject)) << "new users never see the version notice";
        EXPECT_EQ(SessionData::LanguageNumber, c.language);
        EXPECT_EQ(SessionData::UseAnalytics, c.analytics);
        EXPECT_EQ(platform.analyticsEnabled(), c.analytics);
        // Starting a game sends events only if analytics was allowed. restart has cleared the
        // event list, so whatever is in it comes from this start. The game screen is open
        // afterwards, which makes this the last step of the round.
        press("PlayOfflineclick");
        press("StartGame");
        EXPECT_EQ(platform.analyticsEvents.empty(), !c.analytics);
    }
}

TEST_F(MenuStartTest, VersionNoticeNamesTheLevelAndIsShownOnce) {
    struct Case {
        int level;
        const char* device;
        std::string levelName;
    };
    // Levels 0 and 1 are both named Easy. Levels 4 and 5 get no name, so for them the notice ends
    // after its fixed text.
    for (const Case& c : {Case{0, "English", "Easy"}, Case{1, "English", "Easy"}, Case{2, "German", "Mittel"},
                          Case{3, "English", "Hard"}, Case{4, "English", ""}, Case{5, "German", ""}}) {
        SCOPED_TRACE(c.level);
        // The stored version differs from the current "v1.2", and that makes the notice appear.
        storeSettings([&] {
            SessionData::SaveDifficulty = c.level;
            SessionData::ShowVersionHintForVersion = "v1.1";
        });
        restart(c.device);
        // No language was stored, so the device decides which column of the table applies.
        const auto l = static_cast<std::size_t>(std::string(c.device) == "German" ? 1 : 0);
        ASSERT_TRUE(shown(mw::VersionHintObject));
        EXPECT_FALSE(shown(mw::PrivacyObject));
        EXPECT_EQ(text(mw::InfoText), texts.newDifficulty[l] + c.levelName);
        EXPECT_EQ(text(mw::InfoHeadline), texts.Info[l]);
        EXPECT_FALSE(canPress("PlayOfflineclick")) << "the notice covers the menu";
        press("HideVersionHint");
        EXPECT_FALSE(shown(mw::VersionHintObject));
        // Only the data folder survives this restart, so the notice stays away only if hiding it
        // was written to disk.
        restart(c.device);
        EXPECT_FALSE(shown(mw::VersionHintObject));
        EXPECT_EQ(SessionData::SaveDifficulty, c.level) << "the notice changes no level";
    }
}

TEST_F(MenuStartTest, StoredLanguageWinsOverTheDeviceUnlessNoneWasChosen) {
    struct Case {
        int stored;
        const char* device;
        int shown;
    };
    // -1 means that no language was chosen, and the device decides. A number outside the table,
    // such as 7, gives English even on a German device.
    for (const Case& c : {Case{0, "German", 0}, Case{-1, "German", 1}, Case{1, "English", 1},
                          Case{-1, "English", 0}, Case{7, "German", 0}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " on " + c.device);
        storeSettings([&] {
            SessionData::LanguageNumber = c.stored;
            SessionData::ShowVersionHintForVersion = "v1.2";
        });
        MenuS& m = restart(c.device);
        EXPECT_EQ(m.LanguageNumber, c.shown);
        // The title is the same in both languages, unlike the settings caption checked next.
        EXPECT_EQ(text(mw::Title), "Quarnix");
        EXPECT_EQ(text(mw::SettingB), texts.Settings[static_cast<std::size_t>(c.shown)]);
        EXPECT_EQ(m.DE->interactable, c.shown == 0);
        EXPECT_EQ(m.EN->interactable, c.shown == 1);
    }
}

TEST_F(MenuStartTest, StoredDefaultNamesFollowTheLanguage) {
    struct Case {
        int language;
        // The three names as stored before the start; the fields ending in an underscore hold what
        // they must be after it.
        const char* player;
        const char* ai1;
        const char* ai2;
        const char* player_;
        const char* ai1_;
        const char* ai2_;
    };
    // A name is replaced only if it is a known default of the other language, and each name is
    // judged by itself. In the fourth row "KI" becomes "AI" while "Anna" and "Robo" stay.
    // "Computer" is the same word in both languages, and "KI1" becomes plain "AI", without a
    // number.
    for (const Case& c : {
             Case{0, "Sie", "KI1", "KI2", "You", "AI", "AI2"},
             Case{1, "You", "AI", "AI2", "Sie", "KI", "KI2"},
             Case{1, "You", "Computer", "Computer2", "Sie", "Computer", "Computer2"},
             Case{0, "Anna", "KI", "Robo", "Anna", "AI", "Robo"},
             Case{1, "Sie", "Bot", "Computer2", "Sie", "Bot", "Computer2"},
         }) {
        SCOPED_TRACE(std::string(c.player) + "/" + c.ai1 + "/" + c.ai2);
        storeSettings([&] {
            SessionData::LanguageNumber = c.language;
            SessionData::PlayerName = c.player;
            SessionData::AI1Name = c.ai1;
            SessionData::AI2Name = c.ai2;
            SessionData::ShowVersionHintForVersion = "v1.2";
        });
        // The device is English in each round, so the rows that expect German names show that the
        // stored language decides.
        restart();
        EXPECT_EQ(SessionData::PlayerName, c.player_);
        EXPECT_EQ(SessionData::AI1Name, c.ai1_);
        EXPECT_EQ(SessionData::AI2Name, c.ai2_);
    }
}

// Every caption and list item the menu can show, after its panels have all been filled.
std::vector<std::pair<std::string, std::string>> captions(const MenuS& m) {
    std::vector<std::pair<std::string, std::string>> out;
    // Goes through all widget names, hidden panels included, so a caption is checked even if no
    // test step shows it.
    for (const std::string& name : m.widgets.names()) {
        const platform::Widget* w = m.widgets.find(name);
        if (auto* label = dynamic_cast<const platform::Label*>(w)) out.emplace_back(name, label->text);
        if (auto* button = dynamic_cast<const platform::Button*>(w)) out.emplace_back(name, button->text);
        if (auto* toggle = dynamic_cast<const platform::Toggle*>(w)) out.emplace_back(name, toggle->text);
        // An input field gives its placeholder, because its content belongs to the user and not to
        // the table.
        if (auto* field = dynamic_cast<const platform::InputField*>(w))
            out.emplace_back(name, field->placeholder);
        // A list gives one entry for each option, all under the name of the list.
        if (auto* list = dynamic_cast<const platform::Dropdown*>(w))
            for (const auto& option : list->options) out.emplace_back(name, option.text);
    }
    return out;
}

TEST_F(MenuStartTest, EveryTextComesFromTheMenuTableOfTheChosenLanguage) {
    // Captions that are no text of the table: pictures, user names and the lines that stay empty
    // until online play fills them.
    const std::set<std::string> free{mw::Player1Name.data(),
                                     mw::Player2Name.data(),
                                     mw::Player3Name.data(),
                                     mw::CountdownText.data(),
                                     mw::MultiplayerSettinsInfo.data(),
                                     mw::AdditionalRoomInfo.data(),
                                     mw::waitRoomName(1),
                                     mw::waitRoomName(2),
                                     mw::waitRoomName(3)};
    for (const char* device : {"English", "German"}) {
        SCOPED_TRACE(device);
        std::filesystem::remove(data / "data.dat");
        MenuS& m = restart(device);
        const auto l = static_cast<std::size_t>(m.LanguageNumber);
        // Stops the test at once on a wrong language, since each comparison after it would use the
        // wrong column.
        ASSERT_EQ(l, std::string(device) == "German" ? 1u : 0u);
        toggle(mw::AllowAnalytikToggle, false);
        press("Pcontinue");
        // Board 1 with three seats and three people fills the third name label as well. With two
        // seats that label is empty, and an empty label fails the check at the end.
        press("Field1Click");
        toggle(mw::TwoPlayersToggel, false);
        select(mw::PlayerCountDropdown, 2);

        // The texts of the chosen language, and the joined ones the menu builds from them.
        std::set<std::string> allowed;
        using L = LanguageData;
        // Pointers to members name the texts without fixing a language, so one list serves both
        // rounds. A text that the menu newly shows must be added here, or its caption is reported
        // as unknown.
        const auto all = {&L::Title,
                          &L::PLayOffline,
                          &L::PlayOnline,
                          &L::ConnectToGoogle,
                          &L::Settings,
                          &L::NoInternet,
                          &L::CreatreGame,
                          &L::Startgame,
                          &L::Computer,
                          &L::You,
                          &L::Back,
                          &L::FairPlayDescription,
                          &L::FaiplayHeadline,
                          &L::FillWithAI,
                          &L::CreateOnlineGameHeadline,
                          &L::Nickname,
                          &L::PrivateRoom,
                          &L::EnterName,
                          &L::SearchGame,
                          &L::Roomname,
                          &L::OnlyTwoPlayersInfo,
                          &L::Connects,
                          &L::TwoPlayerGame,
                          &L::TwoPlayerDescription,
                          &L::LeaveRoom,
                          &L::WaitRoom,
                          &L::WantStartHeadline,
                          &L::StartNow,
                          &L::Language,
                          &L::Soundeffecs,
                          &L::FieldSelection,
                          &L::Field0Description,
                          &L::Field1Description,
                          &L::Field1OnlineDescription,
                          &L::Field2Description,
                          &L::Field3Description,
                          &L::Field4Description,
                          &L::FieldSelectionHeadline,
                          &L::HexagonMill,
                          &L::DiamondMill,
                          &L::MultiStealHeadline,
                          &L::MultiStealDiscription,
                          &L::CrackMills,
                          &L::CrackMillsDescription,
                          &L::General,
                          &L::ContinueGame,
                          &L::starts,
                          &L::Youstarts,
                          &L::Easy,
                          &L::Medium,
                          &L::Hard,
                          &L::VeryHard,
                          &L::Challenging,
                          &L::Master,
                          &L::Pieces,
                          &L::Jump,
                          &L::OpenDataPrivacyPage,
                          &L::JumpDescription,
                          &L::PrivacyPolicy,
                          &L::PrivacyPolicyInfo,
                          &L::AcceptPrivacyPolicy,
                          &L::Continue,
                          &L::AcceptAnalytic,
                          &L::UndoHeadline,
                          &L::UndoDescription,
                          &L::MorabarabaHeadline,
                          &L::Info};
        // The pointer picks the text's array and l the language within it.
        for (auto key : all) allowed.insert((texts.*key)[l]);
        const std::string player = texts.Player[l], players = texts.Players[l], ai = texts.AI[l],
                          ais = texts.AIS[l];
        // Captions put together from several texts. With German, player "Spieler" and ais "KI's"
        // give "1 Spieler 2 KI's". Only the three-seat counts are listed, because that is the
        // state the steps above leave behind. The version notice is hidden here but still has a
        // caption, which may name only the level Hard.
        for (const std::string& joined :
             {"10 " + texts.Pieces[l], "11 " + texts.Pieces[l], "12 " + texts.Pieces[l],
              texts.newDifficulty[l] + texts.Hard[l], player + "1", player + "2", player + "3",
              "1 " + player + " 2 " + ais, "2 " + players + " 1 " + ai, "3 " + players, std::string("[?]")})
            allowed.insert(joined);

        // A caption left in the other language is caught here, because the set holds the texts of
        // one language only.
        for (const auto& [widget, caption] : captions(m)) {
            if (free.count(widget)) continue;
            if (caption.empty()) {
                // Buttons that show a picture have no caption; every label has one.
                EXPECT_NE(m.widgets.find(widget)->kind, platform::Widget::Kind::Label)
                    << widget << " is empty";
                continue;
            }
            EXPECT_TRUE(allowed.count(caption)) << widget << ": \"" << caption << "\"";
        }
    }
}

TEST_F(MenuStartTest, LabelsTakeTheirOwnKeys) {
    // The places where a label does not carry the key of its own name.
    openPastConsent("German");
    struct Case {
        std::string widget;
        const std::string& expected;
    };
    // The menu was opened in German, hence index 1 throughout. Some labels share a text: board 5,
    // for example, uses the description of board 0.
    for (const Case& c : {
             Case{mw::CrackMillHeadline.data(), texts.CrackMills[1]},
             Case{mw::DiamopndMill.data(), texts.DiamondMill[1]},
             Case{mw::MorabarabaMultiStealDescription.data(), texts.MultiStealDiscription[1]},
             Case{mw::JumpDes.data(), texts.JumpDescription[1]},
             Case{mw::FairPlayHeadline.data(), texts.FaiplayHeadline[1]},
             Case{mw::fieldDescription(5), texts.Field0Description[1]},
             Case{mw::fieldDescription(1), texts.Field1Description[1]},
             Case{mw::fieldDescriptionO(1), texts.Field1OnlineDescription[1]},
             Case{mw::WaitTwoPlayerInfo.data(), texts.OnlyTwoPlayersInfo[1]},
             Case{mw::TwoPlayersToggel.data(), texts.TwoPlayerGame[1]},
             Case{mw::ContinueGameT.data(), texts.ContinueGame[1]},
             Case{mw::TenPiecesToggelT.data(), "10 " + texts.Pieces[1]},
             Case{mw::PrivacyPolicyB.data(), texts.OpenDataPrivacyPage[1]},
         })
        EXPECT_EQ(text(c.widget), c.expected) << c.widget;
    // The fixture's text helper returns what an input field contains, so the placeholder has to be
    // read from the widget itself.
    EXPECT_EQ(menu().widgets.find<platform::InputField>(mw::RoomnameInput)->placeholder, "Name eingeben...");
    // The order matters as much as the words, because a level is chosen by its position in this
    // list.
    EXPECT_EQ(
        items(mw::Difficultydropdown),
        (std::vector<std::string>{"Leicht", "Mittel", "Schwer", "Sehr schwer", "Herausfordernd", "Meister"}));
}

TEST_F(MenuStartTest, BackLeavesEveryPanelForTheMainMenuAndQuitsFromThere) {
    openPastConsent();
    // First way back: the button inside a panel.
    press("SettingClick");
    press("BackClick");
    EXPECT_TRUE(shown(mw::MainMenu));
    EXPECT_FALSE(shown(mw::Settings));

    // The back key with the board picker open: the picker goes with the setup.
    press("PlayOfflineclick");
    press("FeildSelectionClick");
    ASSERT_TRUE(shown(mw::FieldSelection));
    EXPECT_FALSE(canPress("StartGame")) << "the picker covers the setup";
    // One press of the key closes both the picker and the setup under it, instead of going back
    // one step at a time.
    backKey();
    EXPECT_TRUE(shown(mw::MainMenu));
    EXPECT_FALSE(shown(mw::LocalPlayM));
    EXPECT_FALSE(platform.quitRequested);
    // Opening the setup again must not bring back the picker that was open when the key was
    // pressed.
    press("PlayOfflineclick");
    EXPECT_FALSE(shown(mw::FieldSelection));

    // From the setup, back leads only to the main menu. The key pressed there is what asks to
    // quit.
    press("BackClick");
    EXPECT_FALSE(platform.quitRequested);
    backKey();
    EXPECT_TRUE(platform.quitRequested);
}

TEST_F(MenuStartTest, BackOnAFirstStartStopsTheAttentionAndQuitsWithoutWriting) {
    MenuS& m = openMenu("German");
    // Set by hand to a size in the middle of the animation, so that the return to 1 is a real
    // change and not just the starting value.
    m.SettingsButton->scale = 1.3f; // as the attention animation leaves it
    backKey();
    EXPECT_TRUE(platform.quitRequested);
    EXPECT_FALSE(m.SettingsAnim->active);
    EXPECT_EQ(m.SettingsButton->scale, 1.0f);
    // The flag changes in memory only. No settings file is written, so the next start is a first
    // start again and asks for consent.
    EXPECT_FALSE(SessionData::FirstStart);
    EXPECT_FALSE(settingsFileExists());
}

TEST_F(MenuStartTest, PrivacyPageOpensInTheBrowserOverTls) {
    openMenu();
    press("PrivacyPolicyClick");
    // An assertion that ends the test, because the next line reads element 0 and needs it to
    // exist.
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    const std::string& url = platform.openedUrls[0];
    // The scheme and the page path are fixed, and only the host comes from the build settings.
    // That is why the host has to be a bare name, as the next test demands.
    EXPECT_EQ(url, "https://" + std::string(privacyPolicyHost) + "/mill_privacy_policy.html");
    EXPECT_TRUE(shown(mw::PrivacyObject)) << "the consent screen waits for the user";
}

TEST(PrivacyHost, OnlyBareHostNamesPass) {
    // A single label without a dot is accepted too, and so are hyphens.
    for (const char* host : {"quarnix.example", "privacy.maker-games.de", "localhost"})
        EXPECT_TRUE(isBareHostName(host)) << host;
    // The host is placed between the scheme and the path, so a slash, an at sign, a colon or a
    // scheme of its own would change which part of the address is read as the host. Empty names,
    // spaces and a dot at either end are refused as well.
    for (const char* host :
         {"", "evil.example/x", "user@host", "host:8080", "https://host", "a b", ".host", "host."})
        EXPECT_FALSE(isBareHostName(host)) << host;
}

} // namespace
} // namespace quarnix::testing
