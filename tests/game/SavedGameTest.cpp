/*
 * Plays or prepares saved games, continues them through the game screen and checks what comes
 * back. The saved game lies in the data folder as Gamedata.dat, put there by the running game,
 * copied from a fixture or encoded from a changed record; setting ReturnGame before the "Game"
 * screen loads makes that screen continue it. States are copied by value before the next load, so
 * that the played and the continued game can be compared. Files with unusable content must lead to
 * the menu and disappear, and the last tests follow the move record kept beside the save in
 * Gamedata.record.
 */
#include "storage/Dump.h"
#include "storage/InteropProgram.h"

#include "GameFixture.h"
#include "game/Gamelanguage.h"
#include "game/TestOpponent.h"
#include "opponents/rating/FieldRatingAI.h"
#include "storage/SavedGame.h"

namespace quarnix::testing {
namespace {

// The chars become unsigned bytes one by one, so values above 127 keep their bit pattern.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::string text = readText(file);
    return {text.begin(), text.end()};
}

// Everything a continued game has to show as it was saved.
struct GameState {
    FieldGrid Field;
    std::array<int, StonePosSize> stonePos;
    std::array<int, MaxStealed> StealedStones;
    // of() fills the members by position, and many of them are plain ints: two swapped here but
    // not there would still compile and put values under the wrong names.
    int CountOfStealedStones, PlayerStones, RoundWithoutMills, Playerturn, AI1PlayerNumber, AI2PlayerNumber;
    std::array<int, 3> StonesSet, CurrentPlayerStones, PlayerMills, stonesToPlacePlayer;
    int myPlayerNumber;
    std::vector<FieldGrid> OldRounds;
    // One entry per action: piece, origin and seat, then its removals as piece, point and seat.
    // Tuples and vectors compare by value, which gives operator== a deep comparison.
    std::vector<std::tuple<int, int, int, std::vector<std::tuple<int, int, int>>>> undo;
    std::array<std::string, 3> names, reasons;

    static GameState of(Main& m) {
        // The three empty braces at the end stand for undo, names and reasons, which the loops
        // below fill in.
        GameState s{m.Field,
                    m.stonePos,
                    m.StealedStones,
                    m.CountOfStealedStones,
                    m.PlayerStones,
                    m.RoundWithoutMills,
                    m.Playerturn,
                    m.AI1PlayerNumber,
                    m.AI2PlayerNumber,
                    m.StonesSet,
                    m.CurrentPlayerStones,
                    m.PlayerMills,
                    m.boardControl.stonesToPlacePlayer,
                    m.boardControl.myPlayerNumber,
                    m.OldRounds,
                    {},
                    {},
                    {}};
        for (const auto& a : m.UndoActions) {
            std::vector<std::tuple<int, int, int>> removals;
            for (const auto& r : a.stealedstones)
                removals.emplace_back(r.stealedStone, r.stealedfrom, r.steaedfromPlayer);
            s.undo.emplace_back(a.StoneNumber, a.from, a.playernumber, removals);
        }
        for (int seat = 0; seat < 3; ++seat) {
            s.names[seat] = m.labelText(Main::nameBar(seat).name);
            s.reasons[seat] = m.labelText(Main::nameBar(seat).reason);
        }
        return s;
    }
    // A member missing from this list is not compared. The tuple holds references into this object
    // and must not outlive it.
    auto tie() const {
        return std::tie(Field, stonePos, StealedStones, CountOfStealedStones, PlayerStones, RoundWithoutMills,
                        Playerturn, AI1PlayerNumber, AI2PlayerNumber, StonesSet, CurrentPlayerStones,
                        PlayerMills, stonesToPlacePlayer, myPlayerNumber, OldRounds, undo, names, reasons);
    }
    bool operator==(const GameState& other) const { return tie() == other.tie(); }
};

template <class Range> std::string listed(const Range& values) {
    std::string text;
    for (const auto& value : values) text += std::to_string(value) + " ";
    return text;
}

// GoogleTest prints a GameState with this when a comparison fails. Rounds and undo entries appear
// as counts, so a difference inside them fails the test without being visible in the output.
std::ostream& operator<<(std::ostream& out, const GameState& s) {
    out << "\n  grid ";
    for (const auto& row : s.Field) out << row[0] << "/" << row[1] << " ";
    out << "\n  stonePos " << listed(s.stonePos) << "\n  stealed " << listed(s.StealedStones) << " count "
        << s.CountOfStealedStones << "\n  pieces " << s.PlayerStones << " without mills "
        << s.RoundWithoutMills << " turn " << s.Playerturn << " computers " << s.AI1PlayerNumber << " "
        << s.AI2PlayerNumber << "\n  set " << listed(s.StonesSet) << " current "
        << listed(s.CurrentPlayerStones) << " mills " << listed(s.PlayerMills) << " to place "
        << listed(s.stonesToPlacePlayer) << " board input " << s.myPlayerNumber << "\n  rounds "
        << s.OldRounds.size() << " undo " << s.undo.size() << "\n  names";
    for (int seat = 0; seat < 3; ++seat) out << " '" << s.names[seat] << "' ('" << s.reasons[seat] << "')";
    return out;
}

class SavedGame : public GameFixture {
  protected:
    TestOpponents opponents;

    std::filesystem::path savedFile() const { return data / "Gamedata.dat"; }
    void putSaved(const std::vector<std::uint8_t>& bytes) const {
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before a test continues the game.
        std::ofstream(savedFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Overwriting matters: copy_file would otherwise fail where a saved game already lies in the
    // folder.
    void putFixture(const std::string& name) const {
        std::filesystem::copy_file(fixturesDir() / (name + ".dat"), savedFile(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // start() throws if the load does not end on the game screen, so this is for saves that are
    // expected to load.
    Main& continueGame() {
        SessionData::ReturnGame = true;
        return start();
    }
    // For a load that may fail and leave the game screen at once.
    void tryToContinue() {
        SessionData::ReturnGame = true;
        platform.loadScreen("Game");
        platform.runDue();
    }
    std::string screen() { return platform.currentScreen() ? platform.currentScreen()->name() : ""; }
    // Asks for the position ten seconds ahead, so that a movement still under way does not give a
    // point between start and target.
    platform::Vec2 drawnAt(Main& m, int stone) {
        return m.sprites[static_cast<std::size_t>(stone)].positionAt(platform.now() +
                                                                     platform::Millis(10000));
    }

    // A person (seat 0) against the computer on board 0 that has closed a mill and taken a piece:
    // the person's pieces 8-9-10, the computer's first piece removed, the person to move.
    Main& playToARemoval() {
        // The settings have to be in place before start(), which opens the screen that reads them.
        SessionData::CountOfRealPlayers = 1;
        SessionData::PlayerNames = {std::string("Ida"), std::string("Hal"), std::nullopt};
        Main& m = start();
        // Each of the person's moves is followed by the computer's, with a pause before and after it.
        for (int point : {8, 9, 10}) {
            tap(point);
            wait(1500);
        }
        // The tap on 10 completed 8-9-10, so the turn stays with the person for the removal. Once
        // the piece is taken the computer makes its third placement during the wait, which leaves
        // three placements by each seat and six undo entries.
        tap(0); // the computer placed its first piece on point 0
        wait(1500);
        return m;
    }
};

TEST_F(SavedGame, AContinuedGameResumesWhereItWasSaved) {
    Main& played = playToARemoval();
    ASSERT_EQ(played.CountOfStealedStones, 1);
    ASSERT_EQ(played.Playerturn, 0);
    // The undo list alternates between person and computer, so indexes 0, 2 and 4 are the person's
    // placements; index 4 is the one on point 10 that closed the mill and carries the removal.
    ASSERT_EQ(played.UndoActions.at(4).stealedstones.size(), 1u);
    const GameState saved = GameState::of(played);
    // Copied before the load, so that the check below compares two separate readings.
    const int computerToPlace = opponents.first().piecesToPlace;

    Main& continued = continueGame();
    EXPECT_EQ(GameState::of(continued), saved);
    EXPECT_EQ(opponents.first().seat, 1);
    EXPECT_EQ(opponents.first().piecesToPlace, computerToPlace);
    // One entry in each list: the load must not set an opponent up a second time.
    EXPECT_EQ(opponents.first().setups, std::vector<int>{1});
    EXPECT_EQ(opponents.second().setups, std::vector<int>{2});
    EXPECT_FALSE(continued.StartContinueGame);
    for (int point = 0; point < continued.FieldSize; ++point)
        if (int stone = continued.Field[point][1]; stone >= 0) {
            EXPECT_EQ(drawnAt(continued, stone), continued.FieldPos[point]) << "piece " << stone;
        }
    EXPECT_EQ(drawnAt(continued, 13), (platform::Vec2{1800, 1800})) << "the removed piece is off the board";

    tap(11);
    EXPECT_EQ(continued.Field[11][0], 0) << "the person plays on";
}

// The platform's BinaryFormatter wrote this file (tests/storage/interop, scenario game-midgame).
TEST_F(SavedGame, APlatformWrittenGameRestoresItsState) {
    // Differs on purpose from the file's single person: the 1 expected below can only come from
    // the load.
    SessionData::CountOfRealPlayers = 2;
    putFixture("game-midgame");
    Main& m = continueGame();
    ASSERT_EQ(screen(), "Game");
    // A grid entry is the seat and the piece number, with -1 in both for an empty point.
    EXPECT_EQ(m.Field[2], (std::array<int, 2>{0, 2}));
    EXPECT_EQ(m.Field[10], (std::array<int, 2>{1, 15}));
    EXPECT_EQ(m.Field[8], (std::array<int, 2>{-1, -1}));
    EXPECT_EQ(m.stonePos[14], 9);
    EXPECT_EQ(m.StonesSet, (std::array<int, 3>{3, 3, 0}));
    // Pieces on the board and in the supply count together. Seat 1 has placed 3 and lost 1, so 2
    // on the board and 6 to place make 8; seat 0 has lost none and stays at 9.
    EXPECT_EQ(m.CurrentPlayerStones, (std::array<int, 3>{9, 8, 0}));
    EXPECT_EQ(m.PlayerMills, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(game().boardControl.stonesToPlacePlayer, (std::array<int, 3>{6, 9, 9}));
    EXPECT_EQ(SessionData::CountOfRealPlayers, 1);
    EXPECT_EQ(m.AI1PlayerNumber, 1);
    EXPECT_EQ(opponents.first().seat, 1);
    EXPECT_EQ(opponents.first().piecesToPlace, 6);
    // The names are translated for display only: SessionData keeps "Sie" and the null name as they
    // were stored, as checked further down.
    EXPECT_EQ(m.seatName(0), "You");
    EXPECT_EQ(m.seatName(1), "AI");
    ASSERT_EQ(m.UndoActions.size(), 6u);
    ASSERT_EQ(m.UndoActions[4].stealedstones.size(), 1u);
    EXPECT_EQ(m.UndoActions[4].stealedstones[0].stealedfrom, 8);
    EXPECT_EQ(m.OldRounds.size(), 2u);
    EXPECT_EQ(m.RoundWithoutMills, 1);
    EXPECT_EQ(m.CountOfStealedStones, 1);
    EXPECT_EQ(drawnAt(m, 13), (platform::Vec2{1800, 1800}));
    EXPECT_EQ(SessionData::PlayerNames[0], "Sie");
    EXPECT_EQ(SessionData::PlayerNames[1], std::nullopt);
    EXPECT_EQ(m.Playerturn, 0);
}

// The difficulty is set before the load and "Anna" comes from the fixture's SetUp, so both checks
// would notice a load that put defaults in place of the missing entries.
TEST_F(SavedGame, AShortListLeavesLaterStateAsTheStartLeftIt) {
    putFixture("game-short");
    SessionData::setDifficulty(2);
    Main& m = continueGame();
    ASSERT_EQ(screen(), "Game");
    EXPECT_EQ(m.UndoActions.size(), 6u) << "entries 0 to 2 are there";
    EXPECT_EQ(m.PlayerStones, 9);
    EXPECT_EQ(SessionData::Difficulty(), 2);
    EXPECT_TRUE(m.OldRounds.empty());
    EXPECT_EQ(m.RoundWithoutMills, 0);
    EXPECT_EQ(SessionData::PlayerNames[0], "Anna");
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F to share a suite name.
TEST(SavedGameNames, DefaultNamesFollowTheLanguageOfTheContinuedGame) {
    const Gamelanguage texts;
    struct Case {
        const char* stored;
        int language;
        const char* shown;
    };
    // Only exact default names are translated: "KI1" and "AI1" lose their number, while "sie" in
    // lower case, "Computer2" and the empty name come back unchanged.
    const Case cases[] = {
        {"Sie", 0, "You"},
        {"You", 0, "You"},
        {"KI2", 0, "AI2"},
        {"KI", 0, "AI"},
        {"KI1", 0, "AI"},
        {"AI1", 0, "AI"},
        {"Computer2", 0, "Computer2"},
        {"Anna", 0, "Anna"},
        {"", 0, ""},
        {"You", 1, "Sie"},
        {"AI2", 1, "KI2"},
        {"AI", 1, "KI"},
        {"Computer", 1, "Computer"},
        {"sie", 0, "sie"},
    };
    for (const Case& c : cases) EXPECT_EQ(translateName(c.stored, texts, c.language), c.shown) << c.stored;
}

// After seat 0's tap the running game holds -2, which is no seat. The file has to hold 1 instead,
// the seat that gets the turn when the pause ends.
TEST_F(SavedGame, SavedInThePauseTheFileNamesTheSeatAboutToMove) {
    Main& m = start();
    tap(4);
    ASSERT_EQ(m.Playerturn, -2);
    m.SaveGame();
    auto record = decodeSavedGame(bytesOf(savedFile()));
    ASSERT_TRUE(record) << record.error().message;
    EXPECT_EQ(record->PlayerTurn, 1);
}

TEST_F(SavedGame, ThePlanMemoryReturnsOnlyToARatingOpponent) {
    putFixture("game-rating");
    SessionData::setDifficulty(3);
    continueGame();
    EXPECT_EQ(screen(), "Game") << "saved at level 4, continued at level 3: the entry is skipped";

    // The return type is spelled out because the two branches make different unique_ptr types,
    // from which a lambda cannot deduce one.
    setOpponentFactory([&](OpponentEngine engine) -> std::unique_ptr<AIHolder> {
        if (engine == OpponentEngine::Rule) return std::make_unique<TestOpponent>(engine);
        return std::make_unique<FieldRatingAI>();
    });
    // A fresh copy, so that this half does not depend on what the game continued above left in the
    // folder.
    putFixture("game-rating");
    SessionData::setDifficulty(4);
    Main& m = continueGame();
    ASSERT_EQ(screen(), "Game");
    // The cast gives null if level 4 did not bring a rating opponent, which the next line turns
    // into a plain test failure.
    auto* rating = dynamic_cast<FieldRatingAI*>(m.AIOpponent[0].get());
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(rating->FieldUsedAsSecondStoneinBestSim, (std::vector<int>{5, -1, 12}));
    platform.unloadScreen();
}

TEST_F(SavedGame, ThreeSeatsKeepTheirNamesAndOutReasons) {
    SessionData::Field = 1;
    SessionData::CountofPlayer = 3;
    SessionData::CountOfRealPlayers = 3;
    Main& m = start();
    // The reasons are free text that has to come back as it was set. The empty one in the middle
    // shows that a seat still in the game gets no reason.
    const std::array<std::string, 3> reasons{"All pieces are blocked", "", "Less than three pieces"};
    for (int seat = 0; seat < 3; ++seat) m.setLabel(Main::nameBar(seat).reason, reasons[seat]);
    m.SaveGame();
    // Changed after saving, so that the 3 expected below has to come from the file.
    SessionData::CountofPlayer = 2;
    Main& continued = continueGame();
    EXPECT_EQ(SessionData::CountofPlayer, 3);
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_EQ(continued.labelText(Main::nameBar(seat).reason), reasons[seat]);
        EXPECT_EQ(continued.seatName(seat), SessionData::PlayerNames[seat]);
    }
    EXPECT_TRUE(continued.shown(Main::nameBar(2).panel));
}

// Each case damages the platform-written game in one place; the load must refuse it before it has
// changed anything, remove the file and go back to the menu.
TEST_F(SavedGame, ABrokenSavedGameIsRemovedAndLeadsBackToTheMenu) {
    const SaveGameRecord good = *decodeSavedGame(bytesOf(fixturesDir() / "game-midgame.dat"));
    // Works on a copy, so damages do not add up from case to case. Encoding the changed record
    // again gives a readable file with one wrong value, which tests the checks on content and not
    // just the decoding.
    auto damaged = [&](auto change) {
        SaveGameRecord record = good;
        change(record);
        return *encodeSavedGame(record);
    };
    std::vector<std::uint8_t> file = bytesOf(fixturesDir() / "game-midgame.dat");
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The first two cases are not complete files, and the third is a complete file of another
    // kind. Board 1 has 36 points, so the 24-point grid cannot belong to it; in a two-seat game
    // the seats are 0 and 1, so 2 cannot be on turn.
    const Case cases[] = {
        {"garbage", {'x', 'y', 'z'}},
        {"cut short", std::vector<std::uint8_t>(file.begin(), file.begin() + 900)},
        {"a settings file", bytesOf(fixturesDir() / "settings-full.dat")},
        {"grid of another board", damaged([](SaveGameRecord& r) { r.FieldNumber = 1; })},
        {"entry 1 not a Boolean", damaged([](SaveGameRecord& r) { r.additionals[1] = 1; })},
        {"seat to move not in the game", damaged([](SaveGameRecord& r) { r.PlayerTurn = 2; })},
        {"removed piece out of range", damaged([](SaveGameRecord& r) { r.StealedStones[0] = 40; })},
        {"piece on the grid of another seat", damaged([](SaveGameRecord& r) { r.Field.values[1] = 13; })},
        {"undo record off the board", damaged([](SaveGameRecord& r) {
             // Board 0 has the points 0 to 23, so 24 is the first value past its end.
             std::get<std::vector<ActionRecord>>(r.additionals[2])[0].from = 24;
         })},
        {"two seat names", damaged([](SaveGameRecord& r) {
             // The list needs a place for each of three seats, even in a game for two.
             r.additionals[8] = std::vector<std::optional<std::string>>{"a", "b"};
         })},
        {"StonePos too short", damaged([](SaveGameRecord& r) { r.StonePos.pop_back(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putSaved(c.bytes);
        // The settings and the error lines outlast a case, so they are reset here. The file says
        // one person: a load that restored settings before it had checked everything would turn
        // the 2 into 1.
        platform.errorLines.clear();
        SessionData::Field = 0;
        SessionData::CountOfRealPlayers = 2;
        tryToContinue();
        EXPECT_EQ(screen(), "Menu");
        EXPECT_FALSE(std::filesystem::exists(savedFile()));
        EXPECT_EQ(SessionData::Field, 0) << "nothing was restored";
        EXPECT_EQ(SessionData::CountOfRealPlayers, 2) << "nothing was restored";
        EXPECT_EQ(platform.errorLines.size(), 1u);
    }
}

// A null list differs from a missing one: in the short file above the names stay as they were,
// while here x, y and z must be cleared.
TEST_F(SavedGame, ANullListOfNamesAndAPlanMemoryNobodyReadsStillLoad) {
    SaveGameRecord record = *decodeSavedGame(bytesOf(fixturesDir() / "game-midgame.dat"));
    record.additionals[7] = std::string("not a list"); // level 3 here: the entry is skipped
    record.additionals[8] = std::monostate{};
    putSaved(*encodeSavedGame(record));
    SessionData::PlayerNames = {std::string("x"), std::string("y"), std::string("z")};
    Main& m = continueGame();
    EXPECT_EQ(screen(), "Game");
    EXPECT_TRUE(platform.errorLines.empty());
    EXPECT_EQ(SessionData::PlayerNames, (std::array<std::optional<std::string>, 3>{}));
    EXPECT_GE(m.StonesSet[0], 1);
}

TEST_F(SavedGame, AFileFarTooLargeForAGameIsRemoved) {
    // The file has to exist before resize_file can stretch it, here to 64 MiB.
    putSaved({1, 2, 3});
    std::filesystem::resize_file(savedFile(), 64u << 20);
    tryToContinue();
    EXPECT_EQ(screen(), "Menu");
    EXPECT_FALSE(std::filesystem::exists(savedFile()));
}

TEST_F(SavedGame, AFileThatCannotBeOpenedIsLeftAlone) {
    tryToContinue();
    EXPECT_EQ(screen(), "Menu") << "no file";
    // A directory under the file's name exists but cannot be read as a saved game. An empty
    // directory could be deleted just like a file, so the last check would notice a load that
    // removed it.
    std::filesystem::create_directory(savedFile());
    tryToContinue();
    EXPECT_EQ(screen(), "Menu");
    EXPECT_TRUE(std::filesystem::exists(savedFile()));
}

TEST_F(SavedGame, AGameGoesOnWhenItCannotBeSaved) {
    // The folder does not exist, so the save fails, yet the turn must still pass to seat 1 and the
    // failure must show up in the error lines.
    platform.setDataFolder((data / "missing").string());
    Main& m = start();
    tap(3);
    pass();
    EXPECT_EQ(m.Playerturn, 1);
    ASSERT_FALSE(platform.errorLines.empty());
    EXPECT_NE(platform.errorLines.back().find("saved game not written"), std::string::npos);
}

TEST_F(SavedGame, ThePlatformReadsTheGamesWeSave) {
    QUARNIX_REQUIRE_INTEROP(program);
    playToARemoval();
    std::vector<std::string> read = program->dump({savedFile()});
    auto record = decodeSavedGame(bytesOf(savedFile()));
    ASSERT_TRUE(record) << record.error().message;
    ASSERT_EQ(read.size(), 1u);
    // Two independent readers have to agree on the file: the dump of the platform's program and
    // that of our own decoder.
    EXPECT_EQ(read[0], dump(*record));
    EXPECT_NE(read[0].find("additionals[5]=oldFields\n"), std::string::npos)
        << "the round list is written once";
    // Entry 4 of the undo list: piece 2, from the supply (-1), placed by seat 0, taking piece 13
    // from point 0, which belonged to seat 1.
    EXPECT_NE(read[0].find("additionals[2][4]=2,-1,0:[(13,0,1)]"), std::string::npos) << read[0];
}

} // namespace
} // namespace quarnix::testing

namespace quarnix::testing {
namespace {

// Seat 1 of three is blocked and out; the game is saved at seat 2's turn, while seat 1's pieces
// still wait out their pause on the board, and continued from there.
TEST_F(SavedGame, PiecesThatWaitedToLeaveWhenTheGameWasSavedLeaveWhenItGoesOnAndTheRecordStays) {
    SessionData::Field = 1;
    SessionData::CountofPlayer = 3;
    SessionData::CountOfRealPlayers = 3;
    Main& m = start();
    // Seat 1 gets the turn without a free neighbouring point, so it goes out at once, while its
    // pieces stay on the board for now.
    arrange("XOXOXOXOX... ...#........ ....#.#.....", 1);
    // The record of this game from the drawn position: seat 1 goes out at its turn.
    GameRecord record = m.record();
    record.start = startPositionOf(m, 1);
    // The copy was taken before seat 2 got its turn, so its single entry is seat 1 going out.
    ASSERT_EQ(record.entries.size(), 1u);
    wait(500);
    ASSERT_EQ(m.Playerturn, 2);
    ASSERT_EQ(m.Field[1][0], 1) << "seat 1's pieces are still on the board when the game is saved";
    // The game's own record begins with the empty board; this one, with the drawn position.
    std::ofstream(data / "Gamedata.record") << writeRecord(record);

    Main& continued = continueGame();
    // The load must not put seat 1 out a second time, which would add another entry.
    EXPECT_EQ(continued.record().entries.size(), 1u) << continued.recordText();
    // The test does not wait for the pause here: the pieces have to be gone as soon as the game is
    // open again.
    for (int point : {1, 3, 5, 7}) EXPECT_EQ(continued.Field[point][0], -1) << "point " << point;
    EXPECT_EQ(continued.CurrentPlayerStones[1], 0);
    EXPECT_EQ(continued.Playerturn, 2);
}

TEST_F(SavedGame, AContinuedGameKeepsItsRecordOrStartsOneFromWhereItWasSaved) {
    // A copy of the text, since the next load opens another game. In it b6 is point 8, a7 is point
    // 0 and d6 is point 9.
    const std::string played = playToARemoval().recordText();
    ASSERT_NE(played.find("\n1. b6 a7\n2. d6 "), std::string::npos) << played;
    ASSERT_NE(played.find("x"), std::string::npos) << "the person's mill took a piece";
    const auto recordFile = data / "Gamedata.record";
    ASSERT_TRUE(std::filesystem::exists(recordFile));
    EXPECT_EQ(continueGame().recordText(), played);

    // Without its record file, or with one of another game, the record starts where the game was
    // saved.
    const std::string kept = readText(recordFile);
    // The second text ends before round 2, so replaying it leads to a position with fewer pieces
    // than the saved one and it cannot be this game's record.
    for (const std::string& other : {std::string(), kept.substr(0, kept.find("2. "))}) {
        SCOPED_TRACE(other.empty() ? "no record file" : "a record that stops early");
        std::filesystem::remove(recordFile);
        if (!other.empty()) std::ofstream(recordFile) << other;
        const GameRecord record = continueGame().record();
        ASSERT_TRUE(record.start);
        EXPECT_TRUE(record.entries.empty());
        // Counts placements, not pieces on the board: seat 1 has placed 3 although one of them was
        // taken.
        EXPECT_EQ(record.start->placed, (std::array<int, 3>{3, 3, 0}));
        // Zero entries played gives the start position itself. Only the seats are compared below,
        // not the piece numbers.
        const MillBoard start = positionAfter(record, 0);
        for (int point = 0; point < start.FieldSize; ++point)
            EXPECT_EQ(start.Field[point][0], game().Field[point][0]) << "point " << point;
        // Puts the full record back, so that the next pass begins with the same files.
        std::filesystem::remove(recordFile);
        std::ofstream(recordFile) << kept;
    }
}

} // namespace
} // namespace quarnix::testing
