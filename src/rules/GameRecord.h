#pragma once

#include "rules/Board.h"
#include "rules/Move.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarnix {

// A game as a record of the familiar tagged kind: header tags, then the numbered moves in the point
// names and move notation of docs/notation.md. The game keeps one while it is played; the tools
// print, write and read them.

// What the header says of the game.
struct RecordHeader {
    // The board, the seats and the rule options the moves were made under.
    RuleOptions options;
    int pieces = 9;
    // Each seat's player and who played it: "person", the level of a computer seat ("1" to "5"), or
    // "computer" for one in an online game, whose level only the master knows.
    std::array<std::string, 3> players;
    std::array<std::string, 3> levels;
    std::string date;
    // "*" while the game goes on; else the points of each seat, joined by "-" ("1-0", "1/2-1/2",
    // "0-1-0"), and why it ended.
    std::string result = "*";
    std::string reason;
};

// Where a game started when it did not start from the empty board (a continued game whose earlier
// moves are not known): who stands where, whose turn it is, and each seat's placed pieces and
// counted mills.
struct StartPosition {
    std::array<int, MaxFieldSize> owners{}; // −1 for an empty point
    int toMove = 0;
    std::array<int, 3> placed{};
    std::array<int, 3> mills{};
    friend bool operator==(const StartPosition&, const StartPosition&) = default;
};

inline constexpr int MaxRemovalsPerTurn = 8;

// One step of the game: a seat's turn (its move and the removals it earned), or a seat leaving the
// game with its pieces, which the board then clears.
struct RecordEntry {
    enum class Kind : std::uint8_t { Turn, Out };
    Kind kind = Kind::Turn;
    int seat = 0;
    Move move;
    FixedList<Move, MaxRemovalsPerTurn> removals;
    // Where a record read from text had it (1-based), for errors found after parsing.
    int line = 0;
    int column = 0;
};

struct GameRecord {
    RecordHeader header;
    std::optional<StartPosition> start;
    std::vector<RecordEntry> entries;

    // Index of the last turn entry, for undo: the entries after it belong to it.
    std::optional<std::size_t> lastTurn() const;
};

// The Result tag of a game won by `winner`, and of a drawn one: each seat's points, joined by "-".
std::string winResult(int seats, int winner);
std::string drawResult(int seats);

// The position as a record compares it: who stands where and how far each seat has placed. Two
// positions are the same where their keys are.
std::string positionKey(const MillBoard& board);
// positionKey with the pieces of the marked seats off the board: how a record, which has a seat out
// at once, sees a board where that seat's pieces still wait out their pause.
std::string positionKeyWithout(const MillBoard& board, const std::array<bool, 3>& seatsOut);

// The position a record starts from: the empty board of its header, or its start position.
MillBoard startBoard(const GameRecord& record);
StartPosition startPositionOf(const MillBoard& board, int toMove);
// The seat that moves first.
int firstSeat(const GameRecord& record);

std::string writeRecord(const GameRecord& record);

// One word of the numbered moves as the record lays them out: its round, its column counted from
// the first mover, the entry it writes (none for a seat that had no turn, "--") and its text.
struct RecordToken {
    int round = 1;
    int column = 0;
    std::optional<std::size_t> entry;
    std::string text;
};
std::vector<RecordToken> recordTokens(const GameRecord& record);
// One turn in the move notation ("d2", "a1-a4xg7"), as the record writes it.
std::string turnText(int board, const RecordEntry& entry);

struct RecordError {
    int line = 0;
    int column = 0;
    std::string reason;
};

// Reads a record and checks every move by playing it from its start; a record with any fault is
// refused whole, with where and why.
std::variant<GameRecord, RecordError> readRecord(std::string_view text);

// Plays a record's entries one by one on the rules-level board, as the game would.
class RecordReplay {
  public:
    explicit RecordReplay(const GameRecord& record);
    // Why the entry cannot follow the position so far (nullptr when it was played). A played entry
    // gets the pieces and the kind of move the position gives its points.
    const char* play(RecordEntry& entry);
    const MillBoard& board() const { return board_; }

  private:
    const char* playTurn(RecordEntry& entry);
    RuleOptions options_;
    MillBoard board_;
};

// The rules-level board after the first `count` entries of a (checked) record.
MillBoard positionAfter(const GameRecord& record, std::size_t count);

} // namespace quarnix
