/*
 * Feeds command lines to the driver inside the test process and checks its JSON answers, whole or
 * by fragments. The commands share state: set changes the settings, start opens the game screen,
 * tap, hint and state need that screen, and press LeaveGame closes it. The fixture provides a
 * headless platform, default settings for two seats and a fixed random seed. The order of commands
 * within a test therefore matters.
 */
#include "Driver.h"

#include "game/BoardControl.h"
#include "rules/Random.h"
#include "screens/Screens.h"
#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quarnix::tools {
namespace {

class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionData::resetToDefaults();
        SessionData::CountofPlayer = 2;
        // The fixed seed makes choices drawn from it the same in every run.
        RandomSeeds::reset(7);
        platform::install(&engine);
        engine.setScreenFactory(createScreen);
    }
    void TearDown() override {
        // A test may end with its game still open, so the screen is unloaded while the platform is
        // still installed.
        engine.unloadScreen();
        platform::install(nullptr);
    }
    std::string run(const std::string& line) { return driver.handle(line); }

    // Members are built in the order of declaration, so engine must stand before driver, which is
    // built from it.
    platform::headless::HeadlessPlatform engine{"/nonexistent-quarnix-test-folder"};
    Driver driver{engine, false};
};

TEST_F(DriverTest, BadCommandsAndArgumentsAreErrorAnswers) {
    struct Case {
        const char* line;
        const char* answer;
    };
    // The raw strings use the delimiter j because some answers contain a parenthesis followed by a
    // quote, as in "(use start)", which would end a plain raw string early.
    for (const Case& c : {
             Case{"", R"j({"ok":false,"error":"empty command"})j"},
             Case{"fly", R"j({"ok":false,"error":"unknown command: fly"})j"},
             Case{"tap 3", R"j({"ok":false,"error":"the game screen is not open (use start)"})j"},
             Case{"set Field", R"j({"ok":false,"error":"missing argument: VALUE"})j"},
             Case{"set Jump maybe", R"j({"ok":false,"error":"expected true or false, got: maybe"})j"},
             Case{"set Nothing 1", R"j({"ok":false,"error":"no setting named Nothing"})j"},
             Case{"set PlayerNames a|b",
                  R"j({"ok":false,"error":"PlayerNames takes three names joined by |"})j"},
             Case{"wait -5", R"j({"ok":false,"error":"MS must not be negative"})j"},
             Case{"wait soon", R"j({"ok":false,"error":"not a whole number for MS: soon"})j"},
         })
        EXPECT_EQ(run(c.line), c.answer) << c.line;
}

TEST_F(DriverTest, PlaysAGameOfPeopleAndRefusesButtonsThatAreNotShown) {
    EXPECT_EQ(run("set CountOfRealPlayers 2"), R"j({"ok":true,"CountOfRealPlayers":2})j");
    // The value runs to the end of the line, so a name may contain a space. The closing bar leaves
    // the third name empty, not null.
    EXPECT_EQ(run("set PlayerNames Anna Lena|Ben|"), R"j({"ok":true,"PlayerNames":["Anna Lena","Ben",""]})j");
    EXPECT_EQ(run("set StartPlayer 0"), R"j({"ok":true,"StartPlayer":0})j");
    const std::string started = run("start");
    EXPECT_NE(started.find(R"("turn":"It's Anna Lena's turn")"), std::string::npos) << started;
    // The points count from 0, so 24 is the first number beyond this board's 24 points.
    EXPECT_EQ(run("tap 24"), R"j({"ok":false,"error":"no point 24 on this board (0 to 23)"})j");
    EXPECT_EQ(run("press Undoclick"), R"j({"ok":false,"error":"Undoclick is not shown now"})j");
    EXPECT_EQ(run("press Nonsense"), R"j({"ok":false,"error":"no button runs Nonsense on this screen"})j");
    EXPECT_EQ(run("tap 0"), R"j({"ok":true})j");
    EXPECT_EQ(run("wait 600"), R"j({"ok":true,"time":600})j");
    const std::string state = run("state");
    // After one tap on point 0, seat 0 has set one piece and holds that point, and the turn has
    // passed to seat 1. Even this game between people lists an opponent, with seat -1.
    for (const char* field : {R"("Field":[[0,0],)", R"("StonesSet":[1,0,0])", R"("Playerturn":1)",
                              R"("myPlayerNumber":1)", R"("sounds":[{"sound":"Place","volume":4}])",
                              R"("shown":{"undo":false,"menu":false,"restart":false,"leave":true,)",
                              R"("opponents":[{"engine":"Old2AI","seat":-1,"PiecesToPlace":9},)"})
        EXPECT_NE(state.find(field), std::string::npos) << field << " in " << state;
    EXPECT_NE(run("show").find("X"), std::string::npos);
    EXPECT_EQ(run("press LeaveGame"), R"j({"ok":true})j");
    EXPECT_EQ(run("state"), R"j({"ok":false,"error":"the game screen is not open (use start)"})j");
}

TEST_F(DriverTest, GetAndSetEverySettingByName) {
    EXPECT_EQ(run("get Difficulty"), R"j({"ok":true,"Difficulty":3})j");
    run("set SaveDifficulty 5");
    run("set CountofPlayer 3");
    // Difficulty is the level as read, which three seats cap at 3, while SaveDifficulty is the
    // stored level. That one still answers 5 below, even after Difficulty is set to 3.
    EXPECT_EQ(run("get Difficulty"), R"j({"ok":true,"Difficulty":3})j");
    EXPECT_EQ(run("set Difficulty 3"), R"j({"ok":true,"Difficulty":3})j");
    EXPECT_EQ(run("get SaveDifficulty"), R"j({"ok":true,"SaveDifficulty":5})j");
    // A text setting without a value becomes empty, whereas a number such as Field reports a
    // missing argument.
    EXPECT_EQ(run("set PlayerName"), R"j({"ok":true,"PlayerName":""})j");
    EXPECT_EQ(run("get PlayerNames"), R"j({"ok":true,"PlayerNames":[null,null,null]})j");
}

TEST_F(DriverTest, StartsGamesAgainstRuleAndRatingOpponents) {
    struct Case {
        const char* setup;
        const char* opponents;
    };
    for (const Case& c : {
             Case{"set SaveDifficulty 1", R"("opponents":[{"engine":"Old2AI",)"},
             Case{"set SaveDifficulty 5", R"("opponents":[{"engine":"FieldRatingAI",)"},
             Case{"set SaveDifficulty 6", R"("opponents":[{"engine":"MasterAI",)"},
         }) {
        run("set CountOfRealPlayers 1");
        run(c.setup);
        const std::string started = run("start");
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(started.rfind(R"({"ok":true,)", 0), 0u) << started;
        EXPECT_NE(started.find(c.opponents), std::string::npos) << started;
        // Leaving closes the screen, so the next level starts from no open game.
        EXPECT_EQ(run("press LeaveGame"), R"j({"ok":true})j");
    }
}

// Two people on board 0: after a7 g4 d7 g1 the first closes a7-d7-g7 by placing on g7. The hint
// names that move and its removal without playing it; the analysis of the record marks the second
// seat's g1, which let the mill happen, and is the same on every run.
TEST_F(DriverTest, HintsTheMoveAndAnalysesTheRecordTheSameEveryTime) {
    EXPECT_EQ(run("hint"), R"j({"ok":false,"error":"the game screen is not open (use start)"})j");
    run("set CountOfRealPlayers 2");
    run("set StartPlayer 0");
    run("start");
    // The taps alternate between the seats: 0 and 1 (a7, d7) are seat 0's, 3 and 4 (g4, g1) are
    // seat 1's. The wait lets each turn finish before the next tap.
    for (int point : {0, 3, 1, 4}) {
        run("tap " + std::to_string(point));
        run("wait 1000");
    }
    const std::string hint = run("hint 20000");
    // The expected text stops after the x, so the test leaves open which piece the hint removes.
    EXPECT_EQ(hint.rfind(R"j({"ok":true,"seat":0,"move":"g7x)j", 0), 0u) << hint;
    EXPECT_NE(hint.find(R"("from":null,"to":"g7")"), std::string::npos) << hint;
    EXPECT_EQ(run("hint 20000"), hint) << "a hint plays nothing and repeats";
    EXPECT_EQ(run("hint 0"), R"j({"ok":false,"error":"NODES must be at least 1"})j");

    const std::string analysis = run("analyse 5000");
    EXPECT_EQ(analysis.rfind(R"j({"ok":true,"nodes":5000,"moves":[{"entry":0,"seat":0,"played":"a7",)j", 0),
              0u)
        << analysis;
    // Seat 1 should have taken g7 itself, since a piece there keeps a7-d7-g7 from closing.
    EXPECT_NE(analysis.find(R"("seat":1,"played":"g1","best":"g7")"), std::string::npos) << analysis;
    EXPECT_EQ(run("analyse 5000"), analysis);
}

// Bytes that are not UTF-8 reach the driver as typed; the answer is still one line of JSON.
TEST_F(DriverTest, TextThatIsNotUtf8StillGetsAJsonAnswer) {
    // 0xC3 opens a sequence of two bytes, but a space follows, and 0xFF never occurs in UTF-8.
    // Each is replaced by U+FFFD, the bytes EF BF BD, and the space between them stays.
    EXPECT_EQ(run("set PlayerName Zo\xC3 \xFF"),
              "{\"ok\":true,\"PlayerName\":\"Zo\xEF\xBF\xBD \xEF\xBF\xBD\"}");
    EXPECT_EQ(run("fly\xFE"), "{\"ok\":false,\"error\":\"unknown command: fly\xEF\xBF\xBD\"}");
}

} // namespace
} // namespace quarnix::tools

namespace quarnix::tools {
namespace {

TEST_F(DriverTest, PrintsTheRecordAndReplaysOneRefusingAFaultyOneWithoutChangingTheGame) {
    run("set CountOfRealPlayers 2");
    run("set StartPlayer 0");
    run("start");
    // Seat 1 closes the top row and takes seat 2's piece on b6.
    for (const char* line : {"tap 0", "tap 8", "tap 1", "tap 9", "tap 2", "tap 8"}) {
        run(line);
        run("wait 700");
    }
    const Json printed = Json::parse(run("record"));
    const std::string record = printed.at("record").get<std::string>();
    ASSERT_NE(record.find("\n1. a7 b6\n2. d7 d6\n3. g7xb6\n"), std::string::npos) << record;

    const auto file =
        std::filesystem::temp_directory_path() / ("quarnix-driver-record-" + std::to_string(::getpid()));
    std::ofstream(file) << record;
    const std::string replayed = run("load-record " + file.string());
    // Printing, loading and printing again must give the same text.
    EXPECT_EQ(Json::parse(replayed).at("record").get<std::string>(), record) << replayed;

    const std::string before = run("state");
    // Keeps the record up to its second move row and puts a faulty row there. In "2. d7 d7" the
    // second d7 starts at column 7 and names the point just taken by the first, which is the place
    // the error reports.
    std::ofstream(file) << record.substr(0, record.find("2. d7")) + "2. d7 d7\n";
    EXPECT_EQ(run("load-record " + file.string()),
              R"j({"ok":false,"error":"line 19, column 7: the point is not free"})j");
    EXPECT_EQ(run("state"), before) << "the open game is as it was";
    const std::string missing = run("load-record /nonexistent-quarnix-record");
    // Only the start of the message is compared, so the reason after the colon may vary.
    EXPECT_EQ(missing.rfind(R"j({"ok":false,"error":"cannot read /nonexistent-quarnix-record: )j", 0), 0u)
        << missing;
    std::filesystem::remove(file);
}

} // namespace
} // namespace quarnix::tools
