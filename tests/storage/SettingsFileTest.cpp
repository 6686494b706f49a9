/*
 * Checks how settings travel between SessionData and data.dat, and what remains in memory and on
 * disk when a read fails. Most tests place a file in the fixture's folder, call readSettingsFile,
 * and compare the outcome and a StoredSettings snapshot with an expected value. Those values are
 * built in layers, from defaults() through fixedMembersOfFull() and firstFourOfFull() to full(),
 * so a file that breaks midway can be matched with the layer it reached. A failed read shows in
 * the snapshot as FirstStart being true.
 */
#include "Dump.h"
#include "StorageFixture.h"

#include "storage/SettingsFile.h"
#include "storage/nrbf/Reader.h"
#include "storage/nrbf/Writer.h"

namespace quarnix::testing {
namespace {

using Kind = SettingsReadOutcome::Kind;

class SettingsFile : public StorageFixture {};

// The stored settings as the application starts.
StoredSettings defaults() {
    // The empty braces zero the whole struct, so just the members that start as something other
    // than false, 0 or empty are set below. The restart test compares this with the real defaults.
    StoredSettings s{};
    s.FairPlay = s.MultiSteal = s.Jump = s.Soundeffecs = s.UseAnalytics = s.MorabarabaMultiSteal = true;
    s.LanguageNumber = -1;
    s.SaveDifficulty = 3;
    s.PlayerName = "You";
    s.AI1Name = "Computer";
    s.AI2Name = "Computer2";
    return s;
}

// The fixed members of the interop program's full settings scenario.
StoredSettings fixedMembersOfFull() {
    StoredSettings s = defaults();
    s.ConnectedToGoogle = true;
    s.LanguageNumber = 1;
    s.Field = 4;
    s.PlayerName = "Sie";
    s.OnlinePlayerName = "Ümit ☃";
    s.FairPlay = false;
    s.AI1Name = "KI";
    s.AI2Name = "KI2";
    return s;
}

// Entries 0 to 3 of the full scenario on top.
StoredSettings firstFourOfFull() {
    StoredSettings s = fixedMembersOfFull();
    s.MultiSteal = false;
    s.CrackMills = true;
    s.SaveDifficulty = 5;
    s.Jump = false;
    return s;
}

// With the later entries added, every member except FirstStart differs from defaults(), so a
// setting that fails to load shows up in the comparison.
StoredSettings full() {
    StoredSettings s = firstFourOfFull();
    s.LastgameLost = 2;
    s.LastGameWon = 7;
    s.Soundeffecs = false;
    s.UseAnalytics = false;
    s.Undo = true;
    s.MorabarabaMultiSteal = false;
    s.ShowVersionHintForVersion = "1.2.2";
    return s;
}

// A file that breaks midway keeps what was copied before the bad entry and sets FirstStart. The
// argument says how far the copying got.
StoredSettings brokenAfter(StoredSettings copied) {
    copied.FirstStart = true;
    return copied;
}

TEST_F(SettingsFile, StoredSettingsSurviveARestart) {
    EXPECT_EQ(StoredSettings::now(), defaults());
    // Each stored setting gets a value other than its default, so one that is lost in the file
    // cannot pass as restored after the reset.
    SessionData::ConnectedToGoogle = true;
    SessionData::LanguageNumber = 0;
    SessionData::Field = 3;
    SessionData::PlayerName = "Zoë";
    SessionData::OnlinePlayerName = "z\"q\\";
    SessionData::FairPlay = false;
    SessionData::AI1Name = "Hal";
    SessionData::AI2Name = "";
    SessionData::MultiSteal = false;
    SessionData::CrackMills = true;
    SessionData::Jump = false;
    SessionData::LastgameLost = 4;
    SessionData::LastGameWon = 1;
    SessionData::Soundeffecs = false;
    SessionData::UseAnalytics = false;
    SessionData::Undo = true;
    SessionData::MorabarabaMultiSteal = false;
    SessionData::ShowVersionHintForVersion = "1.2.2";
    // Three seats cap the level that is read, not the one that is stored.
    SessionData::SaveDifficulty = 5;
    SessionData::CountofPlayer = 3;
    SessionData::TenPiecesMill = true;
    // The snapshot must be taken before the reset, which overwrites the static fields it copies.
    const StoredSettings written = StoredSettings::now();

    // The result is truthy when the write fails, hence ASSERT_FALSE.
    ASSERT_FALSE(writeSettingsFile(folder));
    SessionData::resetToDefaults();
    EXPECT_EQ(readSettingsFile(folder).kind, Kind::Loaded);
    EXPECT_EQ(StoredSettings::now(), written);
    EXPECT_FALSE(SessionData::TenPiecesMill) << "not a stored setting";
    EXPECT_EQ(strayFiles("data.dat"), std::vector<std::string>{});
}

// Files the platform's BinaryFormatter wrote, as an earlier version of the game would have.
TEST_F(SettingsFile, PlatformWrittenFilesLoadAsTheirListsSay) {
    struct Case {
        const char* fixture;
        Kind kind;
        StoredSettings expected;
    };
    // A list may end after its first or its fourth entry and still load, and the settings beyond
    // it keep their defaults. settings-four and settings-after-entry4 copy the same values, but
    // the second is broken, so it also sets FirstStart and is deleted.
    const Case cases[] = {
        {"settings-full", Kind::Loaded, full()},
        {"settings-first-only", Kind::Loaded,
         [] {
             auto s = fixedMembersOfFull();
             s.MultiSteal = false;
             return s;
         }()},
        {"settings-null-tag", Kind::Loaded,
         [] {
             auto s = full();
             s.ShowVersionHintForVersion = "";
             return s;
         }()},
        {"settings-four", Kind::Loaded, firstFourOfFull()},
        {"settings-after-entry4", Kind::Broken, brokenAfter(firstFourOfFull())},
        {"settings-wrong-type", Kind::Broken, brokenAfter([] {
             // Jump keeps its default because its entry is the one refused. The three before it
             // still count, so SaveDifficulty is 5.
             auto s = firstFourOfFull();
             s.Jump = true;
             return s;
         }())},
        {"settings-fresh", Kind::Broken,
         [] {
             // Here the fixed members are taken over, so LanguageNumber goes from -1 to 0 and
             // three names become empty. The settings from the list stay at their defaults, such
             // as SaveDifficulty at 3.
             auto s = defaults();
             s.LanguageNumber = 0;
             s.PlayerName = s.AI1Name = s.AI2Name = "";
             return brokenAfter(s);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Without this reset, values loaded by the case before could pass for values of this one.
        SessionData::resetToDefaults();
        copyFixture(c.fixture, settingsFile());
        EXPECT_EQ(readSettingsFile(folder).kind, c.kind);
        EXPECT_EQ(StoredSettings::now(), c.expected);
        EXPECT_EQ(std::filesystem::exists(settingsFile()), c.kind == Kind::Loaded)
            << "a broken file is deleted";
    }
}

TEST_F(SettingsFile, NoFileIsAFirstStartAndWritesNothing) {
    StoredSettings before = StoredSettings::now();
    EXPECT_EQ(readSettingsFile(folder).kind, Kind::Missing);
    // FirstStart is the one member that may change when there is no file.
    before.FirstStart = true;
    EXPECT_EQ(StoredSettings::now(), before);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(SettingsFile, UndecodableFilesAreDeletedAndChangeNoSetting) {
    std::vector<std::uint8_t> valid = *encodeSettings(settingsFromSessionData());
    // Half of a valid file begins correctly and then ends too early: 101 bytes, for instance,
    // would be cut to 50.
    std::vector<std::uint8_t> cut(valid.begin(),
                                  valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 2));
    std::vector<std::uint8_t> savedGame = bytesOf(fixturesDir() / "game-midgame.dat");
    std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"garbage", garbage},
        {"cut in half", cut},
        {"a saved game instead", savedGame},
    };
    // A name other than the default shows whether a failed read resets the settings instead of
    // leaving them alone.
    SessionData::PlayerName = "Kept";
    StoredSettings before = StoredSettings::now();
    before.FirstStart = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The failed read before this one has set FirstStart, so it is cleared to prove that each
        // case sets it anew.
        SessionData::FirstStart = false;
        put(settingsFile(), c.bytes);
        SettingsReadOutcome outcome = readSettingsFile(folder);
        EXPECT_EQ(outcome.kind, Kind::Broken);
        EXPECT_FALSE(outcome.reason.empty());
        EXPECT_EQ(StoredSettings::now(), before);
        EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    }
}

// The game used to overwrite the file in place, so a shorter new file kept the old one's tail.
TEST_F(SettingsFile, ATailLeftByAnOlderWriteIsIgnored) {
    std::vector<std::uint8_t> bytes = bytesOf(fixturesDir() / "settings-full.dat");
    std::vector<std::uint8_t> longer = bytesOf(fixturesDir() / "game-midgame.dat");
    // Appends what an overwrite in place would leave behind. With 1000 new bytes over 1500 old
    // ones, the old bytes from offset 1000 on would remain. The saved game must be at least as
    // long as the settings file for this range to be valid.
    bytes.insert(bytes.end(), longer.begin() + static_cast<std::ptrdiff_t>(bytes.size()), longer.end());
    put(settingsFile(), bytes);
    EXPECT_EQ(readSettingsFile(folder).kind, Kind::Loaded);
    EXPECT_EQ(StoredSettings::now(), full());
}

// A folder may hold anything: it is no settings file, but it is not the game's to remove.
TEST_F(SettingsFile, AFolderInTheFilesPlaceIsAFirstStartAndStays) {
    std::filesystem::create_directory(settingsFile());
    SettingsReadOutcome outcome = readSettingsFile(folder);
    // Unlike a missing file, a folder counts as Broken, though FirstStart is set in both cases.
    EXPECT_EQ(outcome.kind, Kind::Broken);
    EXPECT_TRUE(SessionData::FirstStart);
    EXPECT_TRUE(std::filesystem::is_directory(settingsFile()));
}

// A list entry of a type no setting has (here a Double) is an entry of the wrong type.
TEST_F(SettingsFile, EntriesOfOtherTypesBreakTheFileWhereTheyStand) {
    nrbf::Graph graph = *nrbf::read(bytesOf(fixturesDir() / "settings-full.dat"));
    // The list is found by its element type, not by an object number, so the test does not depend
    // on where the list stands in the graph. Each array of Object elements gets the Double as its
    // entry 1.
    for (std::size_t i = 0; i < graph.objects().size(); ++i)
        if (auto* array = std::get_if<nrbf::ArrayObject>(&graph.objectAt(i).body);
            array && array->element.kind == nrbf::BinaryType::Object)
            array->entries[1].second = nrbf::Primitive{nrbf::PrimitiveType::Double, 0};
    put(settingsFile(), *nrbf::write(graph));
    EXPECT_EQ(readSettingsFile(folder).kind, Kind::Broken);
    StoredSettings expected = fixedMembersOfFull();
    // Entry 0 was copied before the Double at entry 1 stopped the reading, so MultiSteal is
    // changed while CrackMills keeps its default of false.
    expected.MultiSteal = false;
    EXPECT_EQ(StoredSettings::now(), brokenAfter(expected));
}

TEST_F(SettingsFile, EveryFixtureDecodesAsThePlatformSawIt) {
    // Counts the decoded files, since a folder without .dat files would otherwise pass with
    // nothing checked.
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixturesDir())) {
        if (entry.path().extension() != ".dat") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<std::uint8_t> bytes = bytesOf(entry.path());
        std::string expected = readText(std::filesystem::path(entry.path()).replace_extension(".txt"));
        if (entry.path().filename().string().starts_with("settings-")) {
            auto record = decodeSettings(bytes);
            ASSERT_TRUE(record) << record.error().message;
            EXPECT_EQ(dump(*record), expected);
        } else {
            auto record = decodeSavedGame(bytes);
            ASSERT_TRUE(record) << record.error().message;
            EXPECT_EQ(dump(*record), expected);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no fixtures in " << fixturesDir();
}

} // namespace
} // namespace quarnix::testing
