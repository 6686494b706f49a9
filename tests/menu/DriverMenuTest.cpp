/*
 * Sends text commands to a Driver and compares its JSON answers, as a whole or by a fragment. Each
 * test gets a headless platform set to German, an empty data folder and a fixed random seed, so
 * that it begins as a first start. The menu command opens the screen, Pcontinue then takes the
 * consent panel away, and only after that do the widgets beneath it accept commands.
 */
#include "Driver.h"

#include "game/BoardControl.h"
#include "rules/Random.h"
#include "screens/Screens.h"
#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace quarnix::tools {
namespace {

class DriverMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Session data and random seeds are shared by the whole process, so values left by an
        // earlier test would carry over without these two resets.
        SessionData::resetToDefaults();
        RandomSeeds::reset(3);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::install(&engine);
        engine.setScreenFactory(createScreen);
    }
    void TearDown() override {
        // The screen is unloaded while the platform is still installed and the folder still
        // exists, so nothing it does on closing meets a missing one.
        engine.unloadScreen();
        platform::install(nullptr);
        std::filesystem::remove_all(folder);
    }
    std::string run(const std::string& line) { return driver.handle(line); }
    static bool has(const std::string& answer, const std::string& part) {
        return answer.find(part) != std::string::npos;
    }

    // The process id keeps test processes that run side by side out of each other's folder. The
    // order of these members matters: engine reads folder when it is constructed, and driver takes
    // engine.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quarnix-driver-menu-" + std::to_string(::getpid()));
    platform::headless::HeadlessPlatform engine{folder.string(), "German"};
    Driver driver{engine, false};
};

TEST_F(DriverMenuTest, RunsAFirstStartIntoAGameAndBack) {
    EXPECT_EQ(
        run("menu"),
        R"j({"ok":true,"screen":"Menu","LanguageNumber":1,"panels":["MainMenu","PrivacyObject"],"analyticsEnabled":false,"analytics":[],"quit":false})j");
    // MainMenu is listed as open, yet its button is refused because the consent panel still covers
    // it.
    EXPECT_EQ(run("press PlayOfflineclick"), R"j({"ok":false,"error":"PlayOfflineclick is not shown now"})j");
    EXPECT_TRUE(has(run("toggle AllowAnalytikToggle true"), R"("ok":true)"));
    EXPECT_TRUE(has(run("press Pcontinue"), R"("panels":["MainMenu"],"analyticsEnabled":true)"));
    EXPECT_TRUE(has(run("press PlayOfflineclick"), R"("panels":["LocalPlayM"])"));
    EXPECT_TRUE(has(run("select PlayerCountDropdown 1"), R"("ok":true)"));
    // Everything after the widget name is the typed text, so a name with a space arrives whole.
    EXPECT_EQ(
        run("type Player1Name Anna Lena"),
        R"j({"ok":true,"screen":"Menu","LanguageNumber":1,"panels":["LocalPlayM"],"analyticsEnabled":true,"analytics":[],"quit":false,"text":"Anna Lena"})j");
    // Item 0 is the first player, which is why the game's turn line below names Anna Lena.
    EXPECT_TRUE(has(run("select StartPlayerDropdown 0"), R"("ok":true)"));
    EXPECT_EQ(run("press StartGame"), R"j({"ok":true,"screen":"Game"})j");
    EXPECT_TRUE(has(run("state"), R"("turn":"Anna Lena ist an der Reihe")"));
    EXPECT_EQ(run("press LeaveGame"), R"j({"ok":true})j");
    EXPECT_TRUE(has(run("widgets"), R"({"ok":true,"screen":"Menu",)"));
    EXPECT_TRUE(has(run("back"), R"("quit":true)"));
}

TEST_F(DriverMenuTest, WidgetCommandsRefuseWhatAPersonCouldNotDo) {
    run("menu");
    struct Case {
        const char* line;
        const char* answer;
    };
    // The consent panel is still open during these rows. The row with "maybe" uses a toggle that
    // is shown, so it is the value that is refused.
    for (const Case& c : {
             Case{"press Nothing", R"j({"ok":false,"error":"no button runs Nothing on this screen"})j"},
             Case{"press SettingClick", R"j({"ok":false,"error":"SettingClick is not shown now"})j"},
             Case{"toggle JumpToggel true", R"j({"ok":false,"error":"JumpToggel is not shown now"})j"},
             Case{"toggle AllowAnalytikToggle maybe",
                  R"j({"ok":false,"error":"expected true or false, got: maybe"})j"},
             Case{"toggle PInfo true", R"j({"ok":false,"error":"no toggle named PInfo on this screen"})j"},
             Case{"type Player1Name Bob", R"j({"ok":false,"error":"Player1Name is not shown now"})j"},
         })
        EXPECT_EQ(run(c.line), c.answer) << c.line;
    run("press Pcontinue");
    run("press SettingClick");
    EXPECT_EQ(run("select Difficultydropdown x"),
              R"j({"ok":false,"error":"not a whole number for INDEX: x"})j");
    // The list has six items, numbered 0 to 5, so 6 is the first index past the end.
    EXPECT_EQ(run("select Difficultydropdown 6"),
              R"j({"ok":false,"error":"no item 6 in Difficultydropdown (0 to 5)"})j");
    EXPECT_TRUE(has(run("select Difficultydropdown 5"), R"("ok":true)"));
    // The stored level is one more than the item's index: item 5 is kept as 6.
    EXPECT_EQ(run("get SaveDifficulty"), R"j({"ok":true,"SaveDifficulty":6})j");
}

TEST_F(DriverMenuTest, WidgetsListsTheScreensWidgetsWithTheirState) {
    EXPECT_EQ(run("widgets"), R"j({"ok":false,"error":"no screen is open (use menu or start)"})j");
    run("menu");
    const std::string all = run("widgets");
    EXPECT_TRUE(has(
        all,
        R"({"name":"PlayOfflineB","kind":"button","active":true,"visible":true,"interactable":true,"parent":"MainMenu","text":"Offline spielen"})"));
    EXPECT_TRUE(has(
        all,
        R"({"name":"AllowAnalytikToggle","kind":"toggle","active":true,"visible":true,"interactable":true,"parent":"PrivacyObject","text":"","isOn":false})"));
    // An active widget need not be visible: this input reports active true and visible false, and
    // its parent is not among the panels open on a first start.
    EXPECT_TRUE(has(
        all,
        R"({"name":"RoomnameInput","kind":"input","active":true,"visible":false,"interactable":true,"parent":"PrivateRoomSettings","text":"","placeholder":"Name eingeben..."})"));
    EXPECT_TRUE(has(all, R"("name":"Difficultydropdown","kind":"dropdown")"));
    EXPECT_TRUE(has(all, R"({"text":"Leicht","image":"DropdownImage"})"));
}

} // namespace
} // namespace quarnix::tools
