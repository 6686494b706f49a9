/*
 * Turns the environment and the command line into one Config. A single table, options(), drives
 * everything: each row's name gives the command-line option and, through envName(), the
 * environment variable, its help feeds usage(), and its setter checks and stores the value.
 * parseConfig() applies the environment first and the arguments second to the same Config, stops
 * at the first error, and settles what depends on several settings at the end.
 */
#include "Config.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <sched.h>
#include <sstream>
#include <string_view>
#include <thread>

namespace quarnix::rooms {

Config::Config() {
    // The filterable names of the SQL-filter lobby: the game filters on "C0" only, and keeps the rest
    // free for later boards and modes.
    for (int i = 0; i < 10; ++i) filterable.push_back(std::string("C").append(std::to_string(i)));
}

namespace {

// One row of the table. A setter may store the value before it finds it invalid, so a Config is
// usable only if no setter failed.
struct Option {
    const char* name;
    const char* help;
    std::function<bool(Config&, std::string_view)> set; // false: the value is invalid
};

// The whole text must be a number in range: "8650x", " 5" and "+5" fail. 70000 for an unsigned
// short is reported by from_chars as out of range rather than wrapped. On failure out keeps its
// old value.
template <class T> bool number(std::string_view text, T& out, T min, T max) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// strtod needs a terminated string, hence the copy. Exponents such as "1e3" are accepted. The
// isfinite check is needed for "nan", which would slip through both range comparisons because they
// are false for it.
bool real(std::string_view text, double& out, double min, double max) {
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < min || v > max) return false;
    out = v;
    return true;
}

// Accepts 10 milliseconds to one day, so a timeout set this way is never zero. "1.5" becomes 1500
// ms; rounding keeps a product that lands just under a whole number from losing a millisecond.
bool seconds(std::string_view text, std::chrono::milliseconds& out) {
    double s = 0;
    if (!real(text, s, 0.01, 86400)) return false;
    out = std::chrono::milliseconds(static_cast<long long>(std::llround(s * 1000)));
    return true;
}

// Splits at commas, trims spaces (not tabs) and skips empty items: "a, ,b," gives a and b. The
// last item runs to the end of the text, which moves start to size + 1 and ends the loop. Empty
// text gives an empty list.
std::vector<std::string> list(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        auto item = text.substr(start, comma - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (!item.empty()) out.emplace_back(item);
        start = comma + 1;
    }
    return out;
}

// Builds a setter for a field of Config from a pointer to member and its inclusive bounds. Callers
// name T explicitly, since a size_t field and plain int bounds would otherwise deduce different
// types.
template <class T> auto sizeOption(T Config::*field, T min, T max) {
    return [=](Config& c, std::string_view v) { return number<T>(v, c.*field, min, max); };
}

// The same for the fields of the nested limits.
template <class T> auto limitOption(T MessageLimits::*field, T min, T max) {
    return [=](Config& c, std::string_view v) { return number<T>(v, c.limits.*field, min, max); };
}

// Built on the first call and kept until exit, so parseConfig() may hold a pointer to a row. The
// order of the rows is the order in which usage() prints them.
const std::vector<Option>& options() {
    static const std::vector<Option> all = {
        {"address", "address to listen on (default 0.0.0.0)",
         [](Config& c, std::string_view v) {
             c.address = std::string(v);
             return !v.empty();
         }},
        {"port", "TCP port; 0 picks a free one (default 8650)",
         [](Config& c, std::string_view v) { return number<unsigned short>(v, c.port, 0, 65535); }},
        {"threads", "network threads (default: one per CPU available to the process)",
         sizeOption<unsigned>(&Config::threads, 1, 256)},
        {"log-level", "error, warn, info or debug (default info)",
         [](Config& c, std::string_view v) { return parseLogLevel(v, c.logLevel); }},
        {"max-connections", "connections at once; more get HTTP 503 (default 15000)",
         sizeOption<std::size_t>(&Config::maxConnections, 1, 1000000)},
        {"max-connections-per-address", "connections from one remote address at once (default 100)",
         [](Config& c, std::string_view v) {
             return number<std::size_t>(v, c.perAddress.connections, 1, 1000000);
         }},
        {"max-handshakes-per-address",
         "connections from one remote address that have not finished the WebSocket upgrade (default 8)",
         [](Config& c, std::string_view v) {
             return number<std::size_t>(v, c.perAddress.handshakes, 1, 1000000);
         }},
        {"max-rooms-per-address", "rooms created by one remote address and still in use by it (default 50)",
         [](Config& c, std::string_view v) {
             return number<std::size_t>(v, c.perAddress.rooms, 1, 10000000);
         }},
        {"name-misses-per-second", "lookups of unknown room names one address may keep making (default 2)",
         [](Config& c, std::string_view v) { return real(v, c.perAddress.nameMissesPerSecond, 0.001, 1e6); }},
        {"name-miss-burst", "lookups of unknown room names one address may make at once (default 5)",
         [](Config& c, std::string_view v) { return real(v, c.perAddress.nameMissBurst, 1, 1e6); }},
        {"name-misses-per-hour", "lookups of unknown room names one address may make in an hour (default 60)",
         [](Config& c, std::string_view v) { return real(v, c.perAddress.nameMissesPerHour, 1, 1e9); }},
        {"max-rooms", "rooms at once (default 10000)",
         sizeOption<std::size_t>(&Config::maxRooms, 1, 10000000)},
        {"max-frame", "largest message in bytes (default 16384)",
         sizeOption<std::size_t>(&Config::maxFrame, 256, 16 * 1024 * 1024)},
        {"message-rate", "messages per second a connection may keep sending (default 100)",
         [](Config& c, std::string_view v) { return real(v, c.messageRate, 0.1, 1e7); }},
        {"message-burst", "messages a connection may send at once (default 200)",
         [](Config& c, std::string_view v) { return real(v, c.messageBurst, 1, 1e7); }},
        {"max-send-queue", "bytes queued for a slow reader before it is dropped (default 1048576)",
         sizeOption<std::size_t>(&Config::maxSendQueue, 1024, std::size_t{1} << 32)},
        {"max-buffered", "others-buffered calls kept per room (default 64)",
         sizeOption<std::size_t>(&Config::maxBuffered, 0, 100000)},
        {"handshake-timeout", "seconds to finish the WebSocket handshake (default 10)",
         [](Config& c, std::string_view v) { return seconds(v, c.handshakeTimeout); }},
        {"hello-timeout", "seconds from the handshake to the hello message (default 10)",
         [](Config& c, std::string_view v) { return seconds(v, c.helloTimeout); }},
        {"idle-timeout", "seconds of silence before a connection is dropped; pinged after half (default 30)",
         [](Config& c, std::string_view v) { return seconds(v, c.idleTimeout); }},
        {"resume-grace", "seconds a dropped player's seat is held for it to resume (default 30)",
         [](Config& c, std::string_view v) { return seconds(v, c.resumeGrace); }},
        {"resume-frames", "messages kept for one held seat; past them it cannot resume (default 256)",
         sizeOption<std::size_t>(&Config::resumeFrames, 1, 1000000)},
        {"resume-bytes", "bytes of messages kept for one held seat (default 262144)",
         sizeOption<std::size_t>(&Config::resumeBytes, 1024, std::size_t{1} << 30)},
        {"versions", "comma list of accepted application versions (default: any)",
         [](Config& c, std::string_view v) {
             // An empty value, as in "--versions=", is valid and goes back to accepting any
             // version, even if the environment named some.
             c.versions = list(v);
             return true;
         }},
        {"filterable", "comma list of property names lobby filters may use (default C0,...,C9)",
         [](Config& c, std::string_view v) {
             // Replaces the default names instead of adding to them; an empty value leaves none.
             c.filterable = list(v);
             return true;
         }},
        {"max-nickname", "nickname bytes (default 32)",
         limitOption<std::size_t>(&MessageLimits::maxNickname, 1, 4096)},
        {"max-room-name", "room name bytes (default 64)",
         limitOption<std::size_t>(&MessageLimits::maxRoomName, 1, 4096)},
        {"max-prop-key", "property name bytes (default 32)",
         limitOption<std::size_t>(&MessageLimits::maxPropKey, 1, 4096)},
        {"max-prop-value", "property text bytes (default 256)",
         limitOption<std::size_t>(&MessageLimits::maxPropString, 0, 65536)},
        {"max-props", "properties per room and per player (default 32)",
         limitOption<std::size_t>(&MessageLimits::maxProps, 1, 4096)},
        {"max-filter", "lobby filter bytes (default 512)",
         limitOption<std::size_t>(&MessageLimits::maxFilter, 1, 65536)},
        {"max-args", "arguments per remote call (default 16)",
         limitOption<std::size_t>(&MessageLimits::maxArgs, 0, 4096)},
        {"max-room-players", "largest maxPlayers of a room (default 16)",
         limitOption<int>(&MessageLimits::maxRoomPlayers, 1, 1000)},
        {"redis",
         "redis://[:password@]host[:port][/db] of the room directory shared by several nodes "
         "(default: none, rooms in this process only); a password may instead come from "
         "QUARNIX_ROOMS_REDIS_PASSWORD",
         [](Config& c, std::string_view v) {
             c.redisUrl = std::string(v);
             // Only the scheme is checked here. substr() shortens itself to the text, so an empty
             // or short value simply compares unequal.
             return v.substr(0, 8) == "redis://";
         }},
        {"public-address",
         "host:port of this node that clients of other nodes are sent to (needed with --redis)",
         [](Config& c, std::string_view v) {
             c.publicAddress = std::string(v);
             // The last colon separates the port, so "[::1]:8650" splits correctly. Both sides
             // must be non-empty: ":8650" and "host:" are refused.
             auto colon = v.rfind(':');
             return colon != std::string_view::npos && colon > 0 && colon + 1 < v.size();
         }},
        // Operations.
        {"admin-address", "address of the /metrics and /healthz endpoint (default 127.0.0.1)",
         [](Config& c, std::string_view v) {
             c.adminAddress = std::string(v);
             return !v.empty();
         }},
        {"admin-port", "TCP port of /metrics and /healthz; 0 picks a free one (default off)",
         [](Config& c, std::string_view v) {
             // Lets the command line switch off an endpoint that the environment switched on. An
             // empty adminPort means off, while a stored 0 means on with a port picked by the
             // system.
             if (v == "off") {
                 c.adminPort.reset();
                 return true;
             }
             unsigned short port = 0;
             if (!number<unsigned short>(v, port, 0, 65535)) return false;
             c.adminPort = port;
             return true;
         }},
    };
    return all;
}

std::string envName(std::string_view option) {
    std::string out = "QUARNIX_ROOMS_";
    // Maps ASCII by hand, independent of the locale: "admin-port" becomes
    // QUARNIX_ROOMS_ADMIN_PORT.
    for (char c : option) out += c == '-' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return out;
}

// The affinity mask comes first because a process pinned to 2 CPUs of a 64-CPU machine should
// count 2. The fallback may report 0 when the number is unknown, so it is raised to 1.
unsigned cpusAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

std::string usage() {
    std::ostringstream out;
    out << "usage: quarnix-rooms [--option value]...\n"
           "Every option can also be set by its environment variable; the option wins.\n";
    for (const auto& o : options())
        out << "  --" << o.name << "  (" << envName(o.name) << ")\n      " << o.help << "\n";
    return out.str();
}

// Callers must look at error and help before using config: an early return leaves it partly
// filled, with threads possibly still 0. When an option is repeated, the last one wins.
ConfigResult parseConfig(int argc, const char* const* argv, char** env) {
    ConfigResult r;
    // Stores one value; from names the variable or option, so that the message tells which source
    // to correct.
    auto apply = [&](const Option& o, std::string_view value, std::string_view from) {
        if (!o.set(r.config, value)) {
            r.error = "invalid value for " + std::string(from) + ": " + std::string(value);
            return false;
        }
        return true;
    };
    if (env) {
        for (char** e = env; *e; ++e) {
            std::string_view entry(*e);
            // Splitting at the first '=' lets the value contain more of them.
            auto eq = entry.find('=');
            if (eq == std::string_view::npos) continue;
            auto key = entry.substr(0, eq);
            // Handled outside the table because a row for it would also create a command-line
            // option.
            if (key == "QUARNIX_ROOMS_REDIS_PASSWORD")
                r.config.redisPassword = std::string(entry.substr(eq + 1));
            // A variable that matches no row is ignored, unlike an unknown option below, which is
            // an error. One that matches but is empty still goes to its setter, and a numeric
            // setting refuses it.
            for (const auto& o : options())
                if (key == envName(o.name) && !apply(o, entry.substr(eq + 1), key)) return r;
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            r.help = true;
            return r;
        }
        if (arg.substr(0, 2) != "--") {
            r.error = "unexpected argument: " + std::string(arg);
            return r;
        }
        arg.remove_prefix(2);
        std::string_view value;
        // Tells "--versions=", an explicit empty value, from "--versions", which takes the next
        // argument.
        bool inlineValue = false;
        if (auto eq = arg.find('='); eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Option* found = nullptr;
        for (const auto& o : options())
            if (arg == o.name) found = &o;
        if (!found) {
            r.error = "unknown option --" + std::string(arg);
            return r;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                r.error = "missing value for --" + std::string(arg);
                return r;
            }
            // The next argument is taken as it stands, even if it begins with dashes, and the
            // increment keeps the loop from reading it as an option.
            value = argv[++i];
        }
        if (!apply(*found, value, "--" + std::string(arg))) return r;
    }
    // Checked after both sources are read, so one setting may come from the environment and the
    // other from the command line.
    if (!r.config.redisUrl.empty() && r.config.publicAddress.empty()) {
        r.error = "--redis needs --public-address, the address other nodes send clients to";
        return r;
    }
    // The option's range starts at 1, so 0 here means that nobody set it.
    if (r.config.threads == 0) r.config.threads = cpusAvailable();
    // RateLimiter never holds more tokens than the burst and takes a whole one per message. With a
    // burst of 0.5, taking one leaves -0.5 at best, and no message would ever pass.
    if (r.config.messageBurst < 1) r.config.messageBurst = 1;
    return r;
}

} // namespace quarnix::rooms
