/*
 * Turns the command line into a MatchOptions and later writes its rule options into the static
 * SessionData settings. Parsing walks the arguments once, converts each value strictly, then
 * checks how the values fit together, throwing UsageError at the first problem. Rule options are
 * checked while parsing but kept as text, so SessionData stays untouched until applyRuleOptions
 * converts them again. Both steps look names up in the same table and treat MorabarabaMillPieces
 * apart, so a new option must be known to both.
 */
#include "MatchOptions.h"

#include "opponents/OpponentFactory.h"
#include "storage/SessionData.h"

#include <charconv>
#include <map>

namespace quarnix::match {

namespace {

// The whole text has to be consumed: "12x" stops at the x and is refused, as are an empty text, a
// leading space or plus sign, and a value too large for Number. With an unsigned Number, as for
// the seed, "-1" is refused too.
template <typename Number> Number number(const std::string& text, const std::string& what) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        throw UsageError(what + " needs a whole number, got: " + text);
    return value;
}

bool boolean(const std::string& text, const std::string& what) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw UsageError(what + " is true or false, got: " + text);
}

// The rule options a match may change; seating, board and levels belong to the runner.
const std::map<std::string, bool*>& switches() {
    // The entries point at the shared settings themselves, so writing through one changes the
    // game's setting at once. MorabarabaMillPieces is a number, not a bool, and therefore has its
    // own branch wherever this table is used.
    static const std::map<std::string, bool*> all = {
        {"Jump", &SessionData::Jump},
        {"CrackMills", &SessionData::CrackMills},
        {"MultiSteal", &SessionData::MultiSteal},
        {"MorabarabaMultiSteal", &SessionData::MorabarabaMultiSteal},
        {"FairPlay", &SessionData::FairPlay},
        {"TenPiecesMill", &SessionData::TenPiecesMill},
    };
    return all;
}

void checkRuleOption(const std::string& name, const std::string& value) {
    if (switches().count(name)) {
        // Called only for the UsageError it may throw; the converted value is dropped here.
        boolean(value, name);
    } else if (name == "MorabarabaMillPieces") {
        const int pieces = number<int>(value, name);
        if (pieces < 10 || pieces > 12)
            throw UsageError("MorabarabaMillPieces is 10, 11 or 12, got: " + value);
    } else {
        throw UsageError("--option " + name + " is not a rule option the runner changes");
    }
}

// For "3,6" the first round reads "3" and moves start to 2; the second finds no comma, reads "6"
// and ends. A trailing or doubled comma leaves an empty piece, which number() refuses.
std::vector<int> levelList(const std::string& text) {
    std::vector<int> levels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is huge, and substr cuts it at the end of the text.
        levels.push_back(number<int>(text.substr(start, comma - start), "--levels"));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return levels;
}

// Needs the final seat count, so it runs after all arguments are read and seats is known to be 2
// or 3. It may rewrite levels: 4,5,6 with three seats becomes 3,3,6.
void checkLevels(MatchOptions& o) {
    if (static_cast<int>(o.levels.size()) != o.seats)
        throw UsageError("--levels needs one level per seat (" + std::to_string(o.seats) + ")");
    for (int& level : o.levels) {
        if (level < 1 || level > MasterLevel)
            throw UsageError("levels are 1 to 5, and 6 for Master, got: " + std::to_string(level));
        // The game reads levels 4 and 5 as 3 while three seats are set, and seats rule opponents:
        // a match seats what the game would, and its report names the level that played.
        if (engineForLevel(level) == OpponentEngine::Rating && o.seats == 3) level = 3;
    }
}

} // namespace

MatchOptions parseArguments(const std::vector<std::string>& args) {
    MatchOptions o;
    // Note which required arguments were given; the fields cannot tell, since a default such as
    // seats 2 or seed 0 is also a valid input.
    bool board = false, seats = false, levels = false, games = false, seed = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the value, so the loop does not read it as an argument of its own. Whatever
        // follows is taken, even text starting with dashes. Call it once per argument, as each
        // call consumes another entry.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--board") {
            o.board = number<int>(value(), arg);
            board = true;
        } else if (arg == "--seats") {
            o.seats = number<int>(value(), arg);
            seats = true;
        } else if (arg == "--levels") {
            o.levels = levelList(value());
            levels = true;
        } else if (arg == "--games") {
            o.games = number<int>(value(), arg);
            games = true;
        } else if (arg == "--seed") {
            o.seed = number<std::uint64_t>(value(), arg);
            seed = true;
        } else if (arg == "--jobs") {
            o.jobs = number<int>(value(), arg);
        } else if (arg == "--max-turns") {
            o.maxTurns = number<int>(value(), arg);
        } else if (arg == "--option") {
            const std::string& pair = value();
            // Split at the first equals sign: "Jump=true" gives "Jump" and "true".
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos) throw UsageError("--option takes NAME=VALUE, got: " + pair);
            o.options.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            checkRuleOption(o.options.back().first, o.options.back().second);
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--records") {
            o.recordsDir = value();
        } else if (arg == "--master-ms") {
            o.masterMilliseconds = number<int>(value(), arg);
        } else if (arg == "--master-nodes") {
            o.masterNodes = number<long long>(value(), arg);
        } else if (arg == "--hash") {
            o.hashMegabytes = number<int>(value(), arg);
        } else if (arg == "--random-placements") {
            o.randomPlacements = number<int>(value(), arg);
        } else {
            throw UsageError("unknown argument: " + arg);
        }
    }
    if (!board || !seats || !levels || !games || !seed)
        throw UsageError("--board, --seats, --levels, --games and --seed are all needed");
    // Checks between arguments wait until here because the arguments may come in any order.
    if (o.board < 0 || o.board > 5) throw UsageError("boards are 0 to 5, got: " + std::to_string(o.board));
    if (o.seats != 2 && o.seats != 3) throw UsageError("--seats is 2 or 3");
    if (o.seats == 3 && o.board != 1) throw UsageError("three seats play only on board 1, the hexagon");
    if (o.games < 1) throw UsageError("--games must be at least 1");
    if (o.jobs < 1) throw UsageError("--jobs must be at least 1");
    if (o.maxTurns < 1) throw UsageError("--max-turns must be at least 1");
    if (o.masterMilliseconds < 0 || o.masterNodes < 0) throw UsageError("Master's budget cannot be negative");
    if (o.hashMegabytes < 0 || o.hashMegabytes > 4096) throw UsageError("--hash is 1 to 4096 MB");
    if (o.randomPlacements < 0) throw UsageError("--random-placements cannot be negative");
    checkLevels(o);
    return o;
}

// Goes through the options in command line order, so when a name was given twice the later value
// stays. A name that matches neither branch is passed over silently; parseArguments has already
// refused such names.
void applyRuleOptions(const MatchOptions& options) {
    for (const auto& [name, value] : options.options) {
        if (auto it = switches().find(name); it != switches().end())
            *it->second = boolean(value, name);
        else if (name == "MorabarabaMillPieces")
            SessionData::MorabarabaMillPieces = number<int>(value, name);
    }
}

} // namespace quarnix::match
