#pragma once

#include "MatchOptions.h"
#include "rules/Board.h"
#include "rules/GameRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarnix::match {

enum class Outcome { Won, Draw, NoWinner, Unfinished, Error };

struct ThinkTime {
    int seat = -1;
    long long nanoseconds = 0;
};

struct GameResult {
    int index = 0;
    Outcome outcome = Outcome::Error;
    int winner = -1;
    std::string reason; // how it ended, or the error
    int turns = 0;      // placements and moves made
    std::uint64_t hash = 0;
    std::vector<ThinkTime> thinkTimes; // one per move, in move order
    std::string record;                // the game's record as the game kept it
    // After each entry of the record, the position the game showed (positionKey); empty where the
    // game put an entry in before one it had shown.
    std::vector<std::string> positions;
};

// Game i of a match started with seed S always gets the same seed, whichever process plays it.
std::uint64_t gameSeed(std::uint64_t seed, int index);

// Plays one game in this process through the real game screen on the headless platform: seat 0 is
// the screen's person seat, played by an opponent of the runner's own; seats 1 and 2 are the screen's
// own computer opponents. `dataFolder` is an existing folder the game may write its files to.
GameResult playGame(const MatchOptions& options, int index, const std::string& dataFolder);

} // namespace quarnix::match
