// Point names, the move notation and the game record: what a record says, and every way one can be
// wrong.
#include "rules/GameRecord.h"
#include "rules/PointNames.h"

#include <gtest/gtest.h>

#include <set>

namespace quarnix {
namespace {

// Names and points must map onto each other in both directions: a repeated name makes the set's
// insert report false, and reading a name back must give the same point.
TEST(PointNames, EveryBoardNamesEachPointOnceAndReadsItsNamesBack) {
    for (int board = 0; board < BoardCount; ++board) {
        std::set<std::string> seen;
        for (int point = 0; point < geometryOf(board).FieldSize; ++point) {
            const std::string name = pointName(board, point);
            EXPECT_TRUE(seen.insert(name).second) << "board " << board << " names two points " << name;
            EXPECT_LE(name.size(), 3u);
            EXPECT_EQ(name.find_first_of("x-:."), std::string::npos) << "the notation splits at these";
            EXPECT_EQ(pointNamed(board, name), point) << name;
        }
        EXPECT_FALSE(pointNamed(board, "z9"));
        EXPECT_FALSE(pointNamed(board, ""));
    }
    // The grid boards: a1 bottom left, g7 top right; the outer square starts top left.
    const std::pair<int, const char*> board0[] = {{0, "a7"}, {2, "g7"},  {4, "g1"}, {6, "a1"},
                                                  {9, "d6"}, {16, "c5"}, {23, "c4"}};
    for (const auto& [point, name] : board0) EXPECT_EQ(pointName(0, point), name);
    EXPECT_EQ(pointName(4, 16), "c5");
    EXPECT_EQ(pointName(5, 0), "a7");
    EXPECT_EQ(pointName(5, 23), "e1");
    // Board 1 counts twelve names to a letter: point 0 is a1, and point 35 = 2 * 12 + 11 is c12.
    EXPECT_EQ(pointName(1, 0), "a1");
    EXPECT_EQ(pointName(1, 35), "c12");
    // The number in this name starts at one, so the last of the 29 points, index 28, is p29.
    EXPECT_EQ(pointName(2, 28), "p29");
    // Board 0 ends at point 23. A point past the end gives a placeholder name, not an exception.
    EXPECT_EQ(pointName(0, 24), "?");
}

// Seat 1 closes the top row with g7 and takes a1.
constexpr const char* twoSeats = R"([Board "0"]
[Seats "2"]

1. a7 a1
2. d7 b2
3. g7xa1
)";

// Works on its own copy and replaces the first occurrence only. If the wanted text is absent, the
// expectation names it and replace then throws, so a case cannot run on unchanged text by mistake.
std::string withLine(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(GameRecord, ReadsAndWritesTheMovesItChecked) {
    const auto read = readRecord(twoSeats);
    // The message is evaluated only if the assertion fails, when the result does hold an error;
    // otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<GameRecord>(read)) << std::get<RecordError>(read).reason;
    const GameRecord& record = std::get<GameRecord>(read);
    // Three moves of seat 0 and two of seat 1. A capture belongs to the entry of the move that
    // earned it and is not an entry of its own.
    ASSERT_EQ(record.entries.size(), 5u);
    // Point 2 is g7, and the piece is number 2 because seat 0 placed 0 and 1 before it.
    EXPECT_EQ(record.entries[4].move, Move::placement(0, 2, 2));
    ASSERT_EQ(record.entries[4].removals.size(), 1);
    // Seat 1's pieces are numbered from 13, so its first one, set on a1 (point 6), is the one
    // taken.
    EXPECT_EQ(record.entries[4].removals[0], Move::removal(0, 13, 6));
    // The second argument is how many entries to replay, so 5 gives the final position. The record
    // names no piece count, and seat 1 is left with eight of the default nine.
    const MillBoard after = positionAfter(record, 5);
    EXPECT_EQ(after.Field[6][0], -1);
    EXPECT_EQ(after.CurrentPlayerStones[1], 8);

    const std::string written = writeRecord(record);
    // Only the move lines are looked for, as the writer may add tags the input left out. After one
    // round trip the text must be stable, which the second reading and writing checks.
    EXPECT_NE(written.find("\n1. a7 a1\n2. d7 b2\n3. g7xa1\n"), std::string::npos) << written;
    const auto again = readRecord(written);
    ASSERT_TRUE(std::holds_alternative<GameRecord>(again));
    EXPECT_EQ(writeRecord(std::get<GameRecord>(again)), written);
}

// An online Morabaraba game: White's last move closes two mills, and the first removal leaves Black
// with two pieces. The game is over there, so the second removal it earned is never made.
TEST(GameRecord, AGameWonByARemovalOwesNothingMore) {
    constexpr const char* text = R"([Board "4"]
[Seats "2"]
[Pieces "12"]
[Jump "true"]
[MultiSteal "false"]
[MorabarabaMultiSteal "true"]
[CrackMills "false"]
[FairPlay "true"]
[Online "true"]
[Player1 "Anna"]
[Level1 "person"]
[Player2 "Bruno"]
[Level2 "person"]
[Date "2026.12.25"]
[Result "1-0"]
[Reason "fewer than three pieces"]

1. d7 d5
2. a7 b4
3. g7xd5 a4
4. f6 f2
5. e5xa4 g4
6. b6 e4
7. d6xb4 d2
8. d5xf2 b2
9. c5xd2xe4 d3
10. f4 g1
11. f2xb2 e3
12. b2 c4
13. f2-d2 g1-d1
14. f4-f2xg4 d1-g1
15. b2-a1 g1-d1
16. a1-b2xe3 d1-g1
17. b6-b4 d3-d1
18. d6-b6xg1
)";
    const auto read = readRecord(text);
    ASSERT_TRUE(std::holds_alternative<GameRecord>(read)) << std::get<RecordError>(read).reason;
    const GameRecord& record = std::get<GameRecord>(read);
    // White takes ten pieces in all, two of them in round 9, so 12 - 10 leaves Black with 2.
    EXPECT_EQ(positionAfter(record, record.entries.size()).CurrentPlayerStones[1], 2);
    // The text already has the writer's tag order and layout, so it must come back character for
    // character.
    EXPECT_EQ(writeRecord(record), text);
}

TEST(GameRecord, ThreeSeatsPassesAndAStartPosition) {
    // Hexagon, three seats; seat 3 starts a position in which it has placed all its pieces but
    // three, boxed in: it passes its turns.
    GameRecord record;
    record.header.options.board = 1;
    record.header.options.CountofPlayer = 3;
    StartPosition start;
    // An owner of -1 marks an empty point; the two seats set below have one piece each on the
    // board.
    start.owners.fill(-1);
    start.owners[0] = 0;
    start.owners[20] = 1;
    start.toMove = 0;
    start.placed = {1, 1, 0};
    record.start = start;
    RecordEntry first;
    first.seat = 0;
    // Seat 0's piece 0 already stands on point 0, so this placement uses piece 1.
    first.move = Move::placement(0, 1, 5);
    record.entries.push_back(first);
    RecordEntry second = first;
    // The entries jump from seat 0 to seat 2. The writer has to notice the gap and put "--" in
    // seat 1's column.
    second.seat = 2;
    // Piece 26 = 2 * 13 is seat 2's first, and point 30 = 2 * 12 + 6 is written c7.
    second.move = Move::placement(2, 26, 30);
    record.entries.push_back(second);
    const std::string text = writeRecord(record);
    // Seats are written from one: '1' at point 0, '2' at point 20, then the seat to move and the
    // placed counts per seat.
    EXPECT_NE(text.find("[Position \"1...................2............... 1 1,1,0 0,0,0\"]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n1. a6 -- c7\n"), std::string::npos) << text;
    // The same layout as tokens, for a move list: the pass has its column and no entry.
    const std::vector<RecordToken> tokens = recordTokens(record);
    ASSERT_EQ(tokens.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tokens[k].round, 1);
        EXPECT_EQ(tokens[k].column, k);
    }
    EXPECT_EQ(tokens[0].entry, std::optional<std::size_t>(0));
    EXPECT_EQ(tokens[1].entry, std::nullopt);
    EXPECT_EQ(tokens[1].text, "--");
    EXPECT_EQ(tokens[2].entry, std::optional<std::size_t>(1));
    // Seat 2 can place: the record may not pass it.
    const auto read = readRecord(text);
    ASSERT_TRUE(std::holds_alternative<RecordError>(read));
    EXPECT_EQ(std::get<RecordError>(read).reason, "seat 2 can move and does not pass");
}

// Each case alters one spot of a valid record or gives a short broken text, and expects the exact
// reason and place of the error.
TEST(GameRecord, RefusesEveryKindOfFaultWithWhereAndWhy) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        int column;
        const char* reason;
    };
    const std::string good = twoSeats;
    const Case cases[] = {
        {"unknown tag", withLine(good, "[Seats \"2\"]", "[Seats \"2\"]\n[Colour \"red\"]"), 3, 2,
         "unknown tag Colour"},
        {"bad tag value", withLine(good, "[Board \"0\"]", "[Board \"6\"]"), 1, 9,
         "Board is a number from 0 to 5"},
        {"missing board", withLine(good, "[Board \"0\"]\n", ""), 3, 1, "the Board tag is missing"},
        {"bad point name", withLine(good, "1. a7 a1", "1. a7 z9"), 4, 7, "no point z9 on board 0"},
        {"illegal move", withLine(good, "1. a7 a1", "1. a7 a7"), 4, 7, "the point is not free"},
        {"move while placing", withLine(good, "2. d7 b2", "2. a7-d7 b2"), 5, 4,
         "the seat still places pieces"},
        {"wrong seat", withLine(good, "1. a7 a1", "1. a7 --"), 4, 7, "seat 2 can move and does not pass"},
        {"wrong move number", withLine(good, "2. d7", "3. d7"), 5, 1, "expected the move number 2."},
        {"missing removal", withLine(good, "3. g7xa1", "3. g7"), 6, 6, "a removal is missing"},
        {"own piece removed", withLine(good, "3. g7xa1", "3. g7xd7"), 6, 9,
         "a removal of a piece that may not be taken"},
        {"removal without mill", withLine(good, "2. d7 b2", "2. d7xa1 b2"), 5, 9, "a removal without a mill"},
        {"truncated move", withLine(good, "3. g7xa1", "3. g7x"), 6, 7, "a point name is missing"},
        {"truncated tag", "[Board \"0\"]\n[Seats \"2", 2, 10, "the record ends inside a tag's value"},
        {"tag without quotes", "[Board 0]\n", 1, 8, "a tag's value is written in double quotes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readRecord(c.text);
        // This has to stop the test on failure, because std::get below throws if the record was
        // accepted.
        ASSERT_TRUE(std::holds_alternative<RecordError>(read)) << c.text;
        const RecordError& error = std::get<RecordError>(read);
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
    }
}

} // namespace
} // namespace quarnix
