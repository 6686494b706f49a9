/*
 * Checks that the C++ coding of settings and saved games agrees with an external interop program,
 * in both directions. In one, the program writes .dat files with a text dump beside each, and
 * decoding them here must give the same text. In the other, records are encoded here, and the
 * program's dump of those files must equal the dump of the record in memory. Records are compared
 * as dump text, so both sides have to print them in the same form.
 */
#include "Dump.h"
#include "StorageFixture.h"

#include "storage/SavedGame.h"
#include "storage/SettingsFile.h"

namespace quarnix::testing {
namespace {

class Interop : public StorageFixture {};

TEST_F(Interop, FilesThePlatformWritesDecodeToWhatItWrote) {
    QUARNIX_REQUIRE_INTEROP(program);
    ASSERT_TRUE(program->writeAll(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dat") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<std::uint8_t> bytes = bytesOf(entry.path());
        // replace_extension changes a path in place, so it works on a copy of the entry's path.
        std::string written = readText(std::filesystem::path(entry.path()).replace_extension(".txt"));
        // The name picks the decoder: a .dat file without this prefix is read as a saved game.
        if (entry.path().filename().string().starts_with("settings-")) {
            auto record = decodeSettings(bytes);
            ASSERT_TRUE(record) << record.error().message;
            EXPECT_EQ(dump(*record), written);
        } else {
            auto record = decodeSavedGame(bytes);
            ASSERT_TRUE(record) << record.error().message;
            EXPECT_EQ(dump(*record), written);
        }
    }
}

SaveDataRecord settingsWithNulls() {
    SaveDataRecord record;
    record.PlayerName = std::nullopt;
    record.OnlinePlayerName = "Ümit ☃ \"quoted\"";
    // The 300 characters need a length prefix of two bytes, since one byte holds lengths up to
    // 127. The empty string and the null entry must stay distinct.
    record.additionals = {true, std::monostate{}, -7, std::string(), std::string(300, 'x')};
    return record;
}

SaveGameRecord gameFixture(const std::string& name) {
    return *decodeSavedGame(bytesOf(fixturesDir() / (name + ".dat")));
}

// Three seats on board 1 with every seat's reason, and entry 5 a list of its own.
SaveGameRecord threeSeatGame() {
    SaveGameRecord record = gameFixture("game-midgame");
    record.CountOfPlayer = 3;
    record.FieldNumber = 1;
    // The 36 by 2 grid needs 72 cells.
    record.Field = Int32Grid{36, 2, std::vector<std::int32_t>(72, -1)};
    record.StealedStones.assign(72, -1);
    record.CountOfStealedStones = 0;
    record.Player3DaedReason = "Alle Steine sind blockiert";
    record.Player2DaedReason = std::nullopt;
    record.oldFields.clear();
    record.additionals[2] = std::vector<ActionRecord>{};
    record.additionals[5] = std::vector<Int32Grid>{record.Field, record.Field};
    return record;
}

TEST_F(Interop, ThePlatformReadsOurFilesAsWeWroteThem) {
    QUARNIX_REQUIRE_INTEROP(program);
    SessionData::PlayerName = "Zoë";
    SessionData::ShowVersionHintForVersion = "1.2.2";
    SessionData::SaveDifficulty = 5;
    std::vector<std::filesystem::path> files;
    std::vector<std::string> expected;
    // A failed assertion leaves only this lambda, so the test goes on with the next record. Both
    // lists grow after the check, which keeps files[i] and expected[i] a pair.
    auto add = [&](const std::string& name, const auto& record, auto encode) {
        auto bytes = encode(record);
        ASSERT_TRUE(bytes) << name << ": " << bytes.error().message;
        files.push_back(folder / (name + ".dat"));
        put(files.back(), *bytes);
        expected.push_back(dump(record));
    };
    add("settings-session", settingsFromSessionData(), encodeSettings);
    add("settings-nulls", settingsWithNulls(), encodeSettings);
    add("settings-empty", SaveDataRecord{}, encodeSettings);
    for (const char* fixture : {"game-midgame", "game-short", "game-rating"})
        add(fixture, gameFixture(fixture), encodeSavedGame);
    add("game-three-seats", threeSeatGame(), encodeSavedGame);

    std::vector<std::string> read = program->dump(files);
    // Must stop the test on a mismatch, because the loop indexes read by the positions in files.
    ASSERT_EQ(read.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(read[i], expected[i]) << files[i].filename();
}

} // namespace
} // namespace quarnix::testing
