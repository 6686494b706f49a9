/*
 * Plays a series of games and reports on them as text or JSON. A single job plays them in this
 * process; more jobs are forked workers, each taking a fixed share of the game numbers and sending
 * every result back through a pipe as one line of text. The parent puts the results in order of
 * game number and fills in an entry for each game that was not reported. The figures and the
 * signature are then computed from that ordered list, and a game that ended in an error turns the
 * exit status to 1.
 */
#include "Match.h"

#include "../common/Json.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace quarnix::match {

namespace {

// A private folder for the files a game writes (its saved game after every turn, and the settings).
// In memory where the system offers it: the game syncs each file to disk, which would otherwise
// cost more than the game itself.
class TempFolder {
  public:
    TempFolder() {
        std::error_code ignored;
        // A system without /dev/shm, or a failed look at it, leads to the ordinary temporary
        // folder.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "quarnix-match-XXXXXX").string();
        // mkdtemp picks an unused name, so workers that start at the same moment never share a
        // folder.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the games' files");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Won:
        return "won";
    case Outcome::Draw:
        return "draw";
    case Outcome::NoWinner:
        return "no winner";
    case Outcome::Unfinished:
        return "unfinished";
    default:
        return "error";
    }
}

std::string oneLine(std::string text) {
    // Tabs split the fields and line ends split the results, so neither may appear inside a
    // reason; each becomes a space.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// --- results between processes: one line per game, fields split by tabs

std::string serialize(const GameResult& r) {
    // Writes seven fields: index, outcome as a number, winner, turns, hash, reason and think
    // times. The think times are seat:nanoseconds pairs, such as "0:1500,1:900". deserialize()
    // reads the fields in this order, so both must change together.
    std::ostringstream line;
    line << r.index << '\t' << static_cast<int>(r.outcome) << '\t' << r.winner << '\t' << r.turns << '\t'
         << r.hash << '\t' << oneLine(r.reason) << '\t';
    for (std::size_t i = 0; i < r.thinkTimes.size(); ++i)
        line << (i ? "," : "") << r.thinkTimes[i].seat << ':' << r.thinkTimes[i].nanoseconds;
    line << '\n';
    return line.str();
}

// Returns false for a line that is not a complete result. Some fields of r may be filled by then,
// so the caller must drop r.
bool deserialize(const std::string& line, GameResult& r) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // For the last field tab is npos, and the huge length that results makes substr run to the
        // end of the line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    // A game without think times ends in a tab, and the empty field after it still counts as the
    // seventh.
    if (fields.size() != 7) return false;
    // stoi and its relatives throw on text that is no number and on values out of range; both end
    // as false.
    try {
        r.index = std::stoi(fields[0]);
        const int outcome = std::stoi(fields[1]);
        // The check takes Outcome::Error as the highest value, so an outcome added to the enum
        // must come before it.
        if (outcome < 0 || outcome > static_cast<int>(Outcome::Error)) return false;
        r.outcome = static_cast<Outcome>(outcome);
        r.winner = std::stoi(fields[2]);
        r.turns = std::stoi(fields[3]);
        r.hash = std::stoull(fields[4]);
        r.reason = fields[5];
        std::istringstream times(fields[6]);
        std::string entry;
        while (std::getline(times, entry, ',')) {
            const std::size_t colon = entry.find(':');
            if (colon == std::string::npos) return false;
            r.thinkTimes.push_back({std::stoi(entry.substr(0, colon)), std::stoll(entry.substr(colon + 1))});
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// A write to a pipe may take only part of the data, so the loop goes on from where the last one
// stopped. An interrupted call is repeated; any other failure gives false.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Runs in the child process and never returns. Worker 1 of 3 with 8 games plays games 1, 4 and 7,
// and sends each result as soon as it is there, so a crash loses only the games not yet sent.
// Status 3 means that a result could not be written, 4 that an exception ended the work; the
// parent quotes the number as the reason for the lost games.
[[noreturn]] void workerMain(const MatchOptions& options, int worker, int jobs, int fd) {
    int status = 0;
    {
        // The folder belongs to this block so that it is removed on leaving it: std::_Exit below
        // runs no destructors.
        try {
            TempFolder folder;
            for (int i = worker; i < options.games; i += jobs)
                if (!writeAll(fd, serialize(playGame(options, i, folder.path())))) {
                    status = 3;
                    break;
                }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "quarnix-match: worker %d: %s\n", worker, failure.what());
            status = 4;
        }
    }
    ::close(fd);
    // Skip the parent's exit handlers and static destructors (a test program's among them).
    std::_Exit(status);
}

std::vector<GameResult> playInWorkers(const MatchOptions& options, int jobs) {
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    std::vector<Worker> workers;
    // fork copies the stdio buffers, so they are emptied first; otherwise a child would hold text
    // of the parent that could be printed twice.
    std::fflush(nullptr);
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("cannot open a pipe to a worker");
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("cannot start a worker process");
        if (pid == 0) {
            ::close(fds[0]);
            // The child also inherits the read ends of the workers started before it. It has no
            // use for them, and while it held them a pipe would still seem to have a reader after
            // the parent was gone.
            for (const Worker& other : workers) ::close(other.fd);
            workerMain(options, k, jobs, fds[1]);
        }
        ::close(fds[1]);
        // The parent has just closed its copy of the write end, before the next fork can pass it
        // on. The worker is then the only holder, and its end shows up as end of file; with a copy
        // left open the reading loop below would never finish.
        workers.push_back({pid, fds[0], {}});
    }

    std::map<int, GameResult> byIndex;
    // Takes the complete lines out of pending and leaves a partial last line for the next read. A
    // line that does not parse or names a game outside the range is dropped, and that game is then
    // listed as not reported.
    auto takeLines = [&](Worker& w) {
        std::size_t newline;
        while ((newline = w.pending.find('\n')) != std::string::npos) {
            GameResult r;
            if (deserialize(w.pending.substr(0, newline), r) && r.index >= 0 && r.index < options.games)
                byIndex[r.index] = std::move(r);
            w.pending.erase(0, newline + 1);
        }
    };
    std::size_t open = workers.size();
    while (open > 0) {
        // Built anew in each round, because workers whose pipe has ended are left out.
        std::vector<pollfd> watched;
        for (const Worker& w : workers)
            if (w.fd >= 0) watched.push_back({w.fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot wait for the workers");
        }
        for (Worker& w : workers) {
            if (w.fd < 0) continue;
            // Matched by descriptor, since positions in watched shift once a worker has ended.
            const auto it =
                std::find_if(watched.begin(), watched.end(), [&](const pollfd& p) { return p.fd == w.fd; });
            // A worker that ended without more data also sets revents, through POLLHUP, and the
            // read below then returns 0.
            if (it == watched.end() || it->revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // What a worker wrote before it ended is still delivered first. Only end of file or a
            // read error gets past this block and closes the pipe.
            if (n > 0) {
                w.pending.append(buffer, static_cast<std::size_t>(n));
                takeLines(w);
                continue;
            }
            ::close(w.fd);
            w.fd = -1;
            --open;
        }
    }
    // The workers are waited for only after their pipes have ended. Waiting earlier could block
    // for good, as a worker with a full pipe cannot go on until somebody reads. Only a signal or a
    // status other than 0 is noted here.
    std::map<pid_t, std::string> endings;
    for (const Worker& w : workers) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        if (WIFSIGNALED(status))
            endings[w.pid] = "its worker process died of signal " + std::to_string(WTERMSIG(status));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            endings[w.pid] = "its worker process stopped with status " + std::to_string(WEXITSTATUS(status));
    }

    std::vector<GameResult> results;
    // Gives exactly one entry per game, in order of game number, whatever order the results came
    // in.
    for (int i = 0; i < options.games; ++i) {
        if (auto it = byIndex.find(i); it != byIndex.end()) {
            results.push_back(std::move(it->second));
            continue;
        }
        GameResult missing;
        missing.index = i;
        // The reverse of the workers' stepping: with 3 jobs, game 7 belonged to worker 7 % 3 = 1.
        const pid_t pid = workers[static_cast<std::size_t>(i % jobs)].pid;
        missing.reason = endings.count(pid) ? endings[pid] : "its worker process did not report it";
        results.push_back(std::move(missing));
    }
    return results;
}

// --- figures

double percentile(const std::vector<long long>& sorted, double p) {
    // Also keeps the clamp below valid, which needs a size of at least 1.
    if (sorted.empty()) return 0;
    // Picks a value that really occurs and does not interpolate. Of 4 values the median has rank
    // ceil(0.5 * 4) = 2, the second smallest; of 10 values p = 0.99 gives rank 10, the largest.
    // The clamp keeps the rank between 1 and the size. The input must be sorted in ascending
    // order.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return static_cast<double>(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]);
}

// Holds what both printers show, so that text and JSON agree. wins has one entry per seat. A level
// appears in thinkByLevel only once it has a time, so its list is never empty and back() is its
// maximum.
struct Figures {
    std::vector<int> wins;
    int draws = 0, noWinner = 0, unfinished = 0, errors = 0;
    std::vector<long long> turns; // sorted
    double meanTurns = 0;
    std::map<int, std::vector<long long>> thinkByLevel; // sorted nanoseconds
    double gamesPerSecond = 0;
    std::uint64_t signature = 0;
};

// Seats that play at the same level share one list of think times. The turns of every game count,
// whatever its outcome, those of failed games included.
Figures figuresOf(const MatchOptions& options, const MatchReport& report) {
    Figures f;
    f.wins.assign(static_cast<std::size_t>(options.seats), 0);
    long long turnSum = 0;
    for (const GameResult& g : report.games) {
        switch (g.outcome) {
        case Outcome::Won:
            if (g.winner >= 0 && g.winner < options.seats) ++f.wins[static_cast<std::size_t>(g.winner)];
            break;
        case Outcome::Draw:
            ++f.draws;
            break;
        case Outcome::NoWinner:
            ++f.noWinner;
            break;
        case Outcome::Unfinished:
            ++f.unfinished;
            break;
        case Outcome::Error:
            ++f.errors;
            break;
        }
        f.turns.push_back(g.turns);
        turnSum += g.turns;
        for (const ThinkTime& t : g.thinkTimes)
            if (t.seat >= 0 && t.seat < options.seats)
                f.thinkByLevel[options.levels[static_cast<std::size_t>(t.seat)]].push_back(t.nanoseconds);
    }
    // percentile() and the uses of back() as the maximum both rely on this order.
    std::sort(f.turns.begin(), f.turns.end());
    for (auto& [level, times] : f.thinkByLevel) std::sort(times.begin(), times.end());
    if (!report.games.empty())
        f.meanTurns = static_cast<double>(turnSum) / static_cast<double>(report.games.size());
    // The duration may be zero, for instance in a report filled by hand; the rate is then given as
    // 0.
    f.gamesPerSecond = report.seconds > 0 ? static_cast<double>(report.games.size()) / report.seconds : 0;
    f.signature = signatureOf(report.games);
    return f;
}

std::string hex(std::uint64_t value) {
    // 16 hexadecimal digits and the closing zero. The leading zeros are kept, so signatures have
    // equal length and compare as text.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string levelsText(const MatchOptions& options) {
    std::string text;
    for (std::size_t i = 0; i < options.levels.size(); ++i)
        text += (i ? "," : "") + std::to_string(options.levels[i]);
    return text;
}

void printText(const MatchOptions& options, const MatchReport& report, const Figures& f, std::ostream& out) {
    for (const GameResult& g : report.games) {
        out << "game " << g.index << ": ";
        switch (g.outcome) {
        case Outcome::Won:
            out << "seat " << g.winner << " won (" << g.reason << ")";
            break;
        case Outcome::Error:
            out << "error: " << g.reason;
            break;
        default:
            out << outcomeName(g.outcome) << " (" << g.reason << ")";
            break;
        }
        out << " after " << g.turns << " turns\n";
    }
    out << "board " << options.board << ", " << options.seats << " seats, levels " << levelsText(options)
        << ", " << options.games << " games, seed " << options.seed << ", jobs " << options.jobs << "\n";
    for (int seat = 0; seat < options.seats; ++seat)
        out << "seat " << seat << " (level " << options.levels[static_cast<std::size_t>(seat)]
            << "): " << f.wins[static_cast<std::size_t>(seat)] << " won\n";
    out << "draws " << f.draws << ", no winner " << f.noWinner << ", unfinished " << f.unfinished
        << ", errors " << f.errors << "\n";
    out << "turns per game: median " << percentile(f.turns, 0.5) << ", mean " << fixed(f.meanTurns, 1)
        << ", max " << (f.turns.empty() ? 0 : f.turns.back()) << "\n";
    // Times are kept in nanoseconds and shown in microseconds, so 1500 becomes "1.5 us". The map
    // lists the levels in ascending order.
    for (const auto& [level, times] : f.thinkByLevel)
        out << "think time per move, level " << level << ": median "
            << fixed(percentile(times, 0.5) / 1000, 1) << " us, p99 "
            << fixed(percentile(times, 0.99) / 1000, 1) << " us, max "
            << fixed(static_cast<double>(times.back()) / 1000, 1) << " us (" << times.size() << " moves)\n";
    out << "games per second: " << fixed(f.gamesPerSecond, 1) << "\n";
    out << "signature: " << hex(f.signature) << "\n";
}

void printJson(const MatchOptions& options, const MatchReport& report, const Figures& f, std::ostream& out) {
    using tools::figure;
    using tools::Json;
    // The winner is null unless the game was won, so that a reader cannot take a leftover seat
    // number for a winner.
    Json games = Json::array();
    for (const GameResult& g : report.games)
        games.push_back({{"game", g.index},
                         {"outcome", outcomeName(g.outcome)},
                         {"winner", g.outcome == Outcome::Won ? Json(g.winner) : Json()},
                         {"reason", g.reason},
                         {"turns", g.turns}});
    Json seats = Json::array();
    for (int seat = 0; seat < options.seats; ++seat)
        seats.push_back({{"seat", seat},
                         {"level", options.levels[static_cast<std::size_t>(seat)]},
                         {"won", f.wins[static_cast<std::size_t>(seat)]}});
    Json think = Json::array();
    for (const auto& [level, times] : f.thinkByLevel)
        think.push_back({{"level", level},
                         {"moves", times.size()},
                         {"medianUs", figure(percentile(times, 0.5) / 1000)},
                         {"p99Us", figure(percentile(times, 0.99) / 1000)},
                         {"maxUs", figure(static_cast<double>(times.back()) / 1000)}});
    const Json turns = {{"median", figure(percentile(f.turns, 0.5))},
                        {"mean", figure(f.meanTurns)},
                        {"max", f.turns.empty() ? 0LL : f.turns.back()}};
    const Json summary = {{"seats", seats},
                          {"draws", f.draws},
                          {"noWinner", f.noWinner},
                          {"unfinished", f.unfinished},
                          {"errors", f.errors},
                          {"turns", turns},
                          {"thinkTime", think},
                          {"gamesPerSecond", figure(f.gamesPerSecond)},
                          {"signature", hex(f.signature)}};
    // The seed is written as a string: a reader that keeps numbers as doubles would lose digits
    // above 2^53.
    const Json all = {{"board", options.board},   {"seats", options.seats},
                      {"levels", options.levels}, {"seed", std::to_string(options.seed)},
                      {"jobs", options.jobs},     {"games", games},
                      {"summary", summary}};
    out << tools::dumpLine(all) << "\n";
}

} // namespace

MatchReport playMatch(const MatchOptions& options) {
    // The steady clock is not moved by changes to the system time. The span includes making the
    // folder or starting the workers, so the games per second do too.
    const auto started = std::chrono::steady_clock::now();
    MatchReport report;
    // There are never more workers than games. With 0 games jobs becomes 0, no worker is started
    // and the report stays empty.
    const int jobs = std::min(options.jobs, options.games);
    if (jobs == 1) {
        TempFolder folder;
        for (int i = 0; i < options.games; ++i) report.games.push_back(playGame(options, i, folder.path()));
    } else {
        report.games = playInWorkers(options, jobs);
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

// A 64-bit FNV-1a hash over the games' hashes in list order, so the same games in another order
// give another value. Outcomes, turns and think times are not mixed in directly. An empty list
// gives the starting value.
std::uint64_t signatureOf(const std::vector<GameResult>& games) {
    std::uint64_t value = 0xcbf29ce484222325ull;
    for (const GameResult& g : games)
        for (int shift = 0; shift < 64; shift += 8) {
            // Takes the bytes from the lowest up by shifting, so the result does not depend on the
            // machine's byte order.
            value ^= (g.hash >> shift) & 0xffu;
            value *= 0x100000001b3ull;
        }
    return value;
}

void printReport(const MatchOptions& options, const MatchReport& report, std::ostream& out) {
    const Figures figures = figuresOf(options, report);
    if (options.json)
        printJson(options, report, figures, out);
    else
        printText(options, report, figures, out);
}

// Only Outcome::Error leads to status 1; draws and unfinished games still give 0. The report is
// printed in either case.
int runMatch(const MatchOptions& options, std::ostream& out) {
    const MatchReport report = playMatch(options);
    printReport(options, report, out);
    const bool faults = std::any_of(report.games.begin(), report.games.end(),
                                    [](const GameResult& g) { return g.outcome == Outcome::Error; });
    return faults ? 1 : 0;
}

} // namespace quarnix::match
