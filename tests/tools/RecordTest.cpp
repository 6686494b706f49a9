// Every game's record, as the match games keep it: it replays to the positions the game showed and
// prints back as the same text, and the rules' legal moves are the referee's in every position.
#include "MatchGame.h"
#include "MatchOptions.h"
#include "Referee.h"
#include "rules/GameRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace quarnix::match {
namespace {

namespace fs = std::filesystem;

// Splits on whitespace only, with no quoting, so an option value cannot contain a space.
MatchOptions options(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    return parseArguments(args);
}

// A temporary folder that lives as long as the object. mkdtemp fills in the XXXXXX inside pattern
// itself, so path is set only after it succeeds. It stays empty on failure, and the destructor
// then removes nothing. Keep it a plain local, since a copy would remove the same folder.
struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "quarnix-record-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string path;
};

using Step = std::pair<int, int>; // from (−1 placing), to

// What the referee lets `seat` do here: every placement of its next piece and every move of one of
// its pieces, asked one by one.
std::set<Step> refereeMoves(const MillBoard& before, int seat, const RuleOptions& rules) {
    // Builds the set by trial: each candidate piece is tried on every other point, and the steps
    // for which the referee names no fault are kept. It filters nothing by the rules itself, so a
    // mistake in legalMoves cannot be hidden by the same mistake here.
    std::set<Step> legal;
    std::vector<int> pieces;
    // The next piece from the hand has the seat's first number plus the count already set. The
    // pieces on the board are added even while some are still in hand, so refusing to move them
    // then is left to the referee.
    if (before.StonesSet[seat] < before.PlayerStones)
        pieces.push_back(PiecesPerSeatSlot * seat + before.StonesSet[seat]);
    for (int point = 0; point < before.FieldSize; ++point)
        if (before.Field[point][0] == seat) pieces.push_back(before.Field[point][1]);
    for (int piece : pieces)
        for (int to = 0; to < before.FieldSize; ++to) {
            // For the piece in hand this is negative, so its steps carry the same start as the
            // placing moves from legalMoves. Both sets must use the same value or they would never
            // match.
            const int from = before.stonePos[piece];
            if (to == from) continue;
            MillBoard after = before;
            // Occupied targets are tried as well, and overwriting them here leaves it to the
            // referee to refuse them.
            if (from >= 0) after.Field[from] = {-1, -1};
            after.Field[to] = {seat, piece};
            after.stonePos[piece] = to;
            MoveSeen seen;
            if (!Referee::checkMove(before, after, seat, rules, seen)) legal.insert({from, to});
        }
    return legal;
}

// Asks the rules for the same set and also checks that isLegal accepts each move legalMoves lists.
// Being a set, it ignores order and folds a move listed twice into one.
std::set<Step> rulesMoves(const MillBoard& board, int seat, const RuleOptions& rules) {
    MoveList moves;
    legalMoves(board, seat, rules, moves);
    std::set<Step> steps;
    for (const Move& move : moves) {
        EXPECT_TRUE(isLegal(board, move, rules));
        steps.insert({move.from, move.to});
    }
    return steps;
}

TEST(GameRecords, MatchGamesReplayFromTheirRecordsAndTheirLegalMovesAreTheReferees) {
    const char* matches[] = {
        "--board 0 --seats 2 --levels 1,3 --games 3 --seed 31",
        "--board 0 --seats 2 --levels 3,2 --games 2 --seed 32 --option TenPiecesMill=true --option "
        "Jump=false",
        "--board 0 --seats 2 --levels 4,2 --games 1 --seed 33",
        "--board 1 --seats 3 --levels 1,2,3 --games 3 --seed 34",
        "--board 1 --seats 3 --levels 3,3,2 --games 2 --seed 35 --option FairPlay=false",
        "--board 1 --seats 2 --levels 2,3 --games 2 --seed 36",
        "--board 2 --seats 2 --levels 3,1 --games 3 --seed 37",
        "--board 2 --seats 2 --levels 2,2 --games 2 --seed 38 --option MultiSteal=false --option "
        "CrackMills=true",
        "--board 3 --seats 2 --levels 3,2 --games 2 --seed 39",
        "--board 4 --seats 2 --levels 3,3 --games 3 --seed 40",
        "--board 4 --seats 2 --levels 2,3 --games 2 --seed 41 --option MorabarabaMultiSteal=false "
        "--option CrackMills=true --option MorabarabaMillPieces=10",
        "--board 5 --seats 2 --levels 1,2 --games 2 --seed 42 --option CrackMills=true",
    };
    // Tallies of what the games reached, checked at the end so that the comparisons cannot pass
    // merely because the interesting positions never came up.
    int removals = 0, multiRemovals = 0, outs = 0, positions = 0;
    for (const char* line : matches) {
        const MatchOptions match = options(line);
        for (int index = 0; index < match.games; ++index) {
            SCOPED_TRACE(std::string(line) + " game " + std::to_string(index));
            Folder folder;
            const GameResult game = playGame(match, index, folder.path);
            ASSERT_NE(game.outcome, Outcome::Error) << game.reason;
            // Yields either a record or an error with its line. The message below may read the
            // error without a check because it is built only when the assertion fails.
            const auto read = readRecord(game.record);
            ASSERT_TRUE(std::holds_alternative<GameRecord>(read))
                << std::get<RecordError>(read).reason << " at line " << std::get<RecordError>(read).line
                << "\n"
                << game.record;
            const GameRecord& record = std::get<GameRecord>(read);
            EXPECT_EQ(writeRecord(record), game.record);
            // Entries and positions are read with the same index below, so unequal sizes must stop
            // the test here.
            ASSERT_EQ(record.entries.size(), game.positions.size());

            const RuleOptions rules = record.header.options;
            RecordReplay replay(record);
            for (std::size_t i = 0; i < record.entries.size(); ++i) {
                RecordEntry entry = record.entries[i];
                if (entry.kind == RecordEntry::Kind::Turn) {
                    // The replay still stands before entry i at this point, which is the position
                    // its seat chose from. Comparing after play would ask about the wrong
                    // position.
                    ASSERT_EQ(rulesMoves(replay.board(), entry.seat, rules),
                              refereeMoves(replay.board(), entry.seat, rules))
                        << "before entry " << i << ": " << Referee::positionText(replay.board());
                    ++positions;
                    removals += entry.removals.size();
                    // Adds 1 for a turn with more than one removal and 0 otherwise.
                    multiRemovals += entry.removals.size() > 1;
                } else {
                    ++outs;
                }
                ASSERT_EQ(replay.play(entry), nullptr) << "entry " << i;
                // An empty key means the game kept no position for this entry, so there is nothing
                // to compare. The entry has still been played.
                if (!game.positions[i].empty()) {
                    ASSERT_EQ(positionKey(replay.board()), game.positions[i]) << "after entry " << i;
                }
            }
        }
    }
    // The games went where the rules differ.
    EXPECT_GT(removals, 100);
    // These floors depend on the seeds and levels listed above. A change to those lines may need
    // others that still reach multiple removals and seats that drop out.
    EXPECT_GT(multiRemovals, 0);
    EXPECT_GT(outs, 0);
    EXPECT_GT(positions, 1000);
}

} // namespace
} // namespace quarnix::match
