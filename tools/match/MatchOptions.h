#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quarnix::match {

// A command line the runner cannot use: the message says what to change.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MatchOptions {
    int board = -1;
    int seats = 2;
    std::vector<int> levels; // one per seat, seat order
    int games = 0;
    std::uint64_t seed = 0;
    int jobs = 1;
    // Rule options as NAME=VALUE, applied to the shared settings before every game.
    std::vector<std::pair<std::string, std::string>> options;
    int maxTurns = 600;
    bool json = false;
    // Where each game's record goes, as game-N.record (none when empty).
    std::string recordsDir;
    // How Master plays here: its think time per move, a node budget (for games that replay
    // exactly), its table size. 0 keeps the game's own setting.
    int masterMilliseconds = 0;
    long long masterNodes = 0;
    int hashMegabytes = 0;
    // The first placements of every game drawn at random from the game's seed instead of chosen by
    // the seats: opponents that leave little to chance then meet in many lines, not in a few.
    int randomPlacements = 0;
};

// Reads the arguments after the program name; a UsageError for anything it cannot use.
MatchOptions parseArguments(const std::vector<std::string>& args);
// Puts the --option values into the shared settings (after they were reset for a game).
void applyRuleOptions(const MatchOptions& options);

inline constexpr const char* usageText =
    "usage: quarnix-match --board B --seats 2|3 --levels L0,L1[,L2] --games N --seed S [--jobs J]\n"
    "                     [--option NAME=VALUE ...] [--max-turns T] [--json] [--records DIR]\n"
    "                     [--master-ms MS] [--master-nodes N] [--hash MB] [--random-placements K]\n"
    "  levels: 1 to 5, and 6 for Master; with three seats 4 and 5 play as 3, as in the game\n"
    "  options: Jump, CrackMills, MultiSteal, MorabarabaMultiSteal, FairPlay, TenPiecesMill (true|false),\n"
    "           MorabarabaMillPieces (10 to 12)\n";

} // namespace quarnix::match
