#pragma once

#include "MatchGame.h"
#include "MatchOptions.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace quarnix::match {

struct MatchReport {
    std::vector<GameResult> games; // in game order
    double seconds = 0;            // wall-clock time of the whole match
};

// Plays every game of the match. With more than one job the games run in that many child processes
// (the settings and the board input are process-wide by design); every game is seeded from the match
// seed and its number alone, so the results do not depend on how the games were shared out.
MatchReport playMatch(const MatchOptions& options);

// The hash of every move and removal of every game, in game order.
std::uint64_t signatureOf(const std::vector<GameResult>& games);

// One line per game and the summary, as text or as JSON.
void printReport(const MatchOptions& options, const MatchReport& report, std::ostream& out);

// Plays and prints; 0 when every game ran without a fault, 1 otherwise.
int runMatch(const MatchOptions& options, std::ostream& out);

} // namespace quarnix::match
