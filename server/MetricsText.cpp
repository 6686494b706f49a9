/*
 * Renders a node's snapshot in the Prometheus text format. renderMetrics walks the snapshot from
 * top to bottom, and a Writer appends each family's HELP and TYPE lines followed by its samples to
 * one string, which is moved out at the end. Counters are read live one after another, so figures
 * derived from two of them must tolerate small disagreements.
 */
#include "MetricsText.h"

#include <cstdio>
#include <string_view>

namespace quarnix::rooms {

namespace {

// Puts the quarnix_rooms_ prefix on every name, so callers pass bare names. A family's samples
// must follow its family() call, before the next family begins.
class Writer {
  public:
    // The help text is written unescaped, so it must stay on one line.
    void family(std::string_view name, std::string_view type, std::string_view help) {
        out_.append("# HELP quarnix_rooms_").append(name).append(" ").append(help).append("\n");
        out_.append("# TYPE quarnix_rooms_").append(name).append(" ").append(type).append("\n");
    }
    // 17 significant digits are enough for a double to be read back unchanged.
    void sample(std::string_view name, std::string_view labels, double value) {
        out_.append("quarnix_rooms_").append(name);
        if (!labels.empty()) out_.append("{").append(labels).append("}");
        char number[32];
        std::snprintf(number, sizeof number, " %.17g\n", value);
        out_.append(number);
    }
    // Separate from the double overload so that large counters print exactly; a double cannot hold
    // every integer above 2^53.
    void sample(std::string_view name, std::string_view labels, std::uint64_t value) {
        out_.append("quarnix_rooms_").append(name);
        if (!labels.empty()) out_.append("{").append(labels).append("}");
        out_.append(" ").append(std::to_string(value)).append("\n");
    }
    void one(std::string_view name, std::string_view type, std::string_view help, std::uint64_t value) {
        family(name, type, help);
        sample(name, "", value);
    }
    // Moves the text out, so this is the last call on a Writer.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// Label values here are node ids and versions the server made itself; escaped all the same.
std::string label(std::string_view name, std::string_view value) {
    std::string out(name);
    out += "=\"";
    for (char c : value) {
        // A backslash or quote gets a backslash in front and is then appended itself below, while
        // a newline is replaced altogether, since a raw one would end the sample line.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out += '"';
}

// Takes one snapshot for all the lines, and uses the +Inf bucket for _count too, so that the two
// agree even while other threads go on observing.
void histogram(Writer& w, std::string_view name, std::string_view help, const LatencyHistogram& h) {
    const auto snap = h.snapshot();
    w.family(name, "histogram", help);
    const std::string bucket = std::string(name) + "_bucket";
    for (std::size_t i = 0; i < LatencyHistogram::kBounds.size(); ++i) {
        char le[32];
        // %g keeps the bounds short and stable as label values: 0.00025 prints as "0.00025" and
        // 1.0 as "1".
        std::snprintf(le, sizeof le, "%g", LatencyHistogram::kBounds[i]);
        w.sample(bucket, label("le", le), snap.cumulative[i]);
    }
    w.sample(bucket, label("le", "+Inf"), snap.cumulative.back());
    w.sample(std::string(name) + "_sum", "", snap.sumSeconds);
    w.sample(std::string(name) + "_count", "", snap.cumulative.back());
}

} // namespace

std::string renderMetrics(const NodeSnapshot& s) {
    // metrics must be set, as it is dereferenced unconditionally; redis, further down, may be
    // null.
    const Metrics& m = *s.metrics;
    Writer w;
    w.family("node_info", "gauge", "This node: its id in the shared room directory and its version.");
    // The value needs its exact type: a plain 1 would be ambiguous between the double and the
    // integer sample().
    w.sample("node_info", label("node", s.node) + "," + label("version", s.version), std::uint64_t{1});
    w.family("start_time_seconds", "gauge", "When this node started, in Unix seconds.");
    w.sample("start_time_seconds", "", s.startTime);
    w.one("ready", "gauge", "1 while the node accepts players and, with Redis, is registered there.",
          s.ready ? 1 : 0);

    // The two totals are not read together: a socket that opens and closes in between can leave
    // opened at 10 and closed at 11. The check below then reports 0, where the unsigned
    // subtraction would wrap to a huge number.
    const auto opened = m.total(Count::ConnectionsOpened), closed = m.total(Count::ConnectionsClosed);
    w.one("connections", "gauge", "Open client sockets, handshakes and refused ones included.",
          opened >= closed ? opened - closed : 0);
    w.one("connections_admitted", "gauge", "Connections counted against --max-connections.", s.admitted);
    w.one("connections_total", "counter", "Client sockets accepted.", opened);
    w.one("rooms", "gauge", "Rooms hosted by this node.", s.rooms);
    // Expired seats are counted apart from PlayersLeft, so they are added here: 10 entered, 3 left
    // and 2 expired leave 5 players.
    const auto entered = m.total(Count::PlayersEntered), left = m.total(Count::PlayersLeft) + s.seatsExpired;
    w.one("players", "gauge", "Players in rooms of this node.", entered >= left ? entered - left : 0);
    w.one("messages_in_total", "counter", "WebSocket messages received from clients.",
          m.total(Count::MessagesIn));
    w.one("bytes_in_total", "counter", "Payload bytes of the messages received.", m.total(Count::BytesIn));
    w.one("messages_out_total", "counter", "WebSocket messages sent to clients.",
          m.total(Count::MessagesOut));
    w.one("bytes_out_total", "counter", "Payload bytes of the messages sent.", m.total(Count::BytesOut));
    w.one("socket_writes_total", "counter", "Socket writes that carried the messages sent.",
          m.total(Count::Writes));
    w.one("relayed_calls_total", "counter", "Remote calls relayed in rooms.", m.total(Count::RelayedCalls));
    w.one("resumes_total", "counter", "Dropped players who took their seat back.", s.resumed);
    w.one("resumes_refused_total", "counter",
          "Resumes refused: no such seat, a wrong token, or too much missed.", s.resumesRefused);
    w.one("seats_expired_total", "counter", "Dropped seats given up after the grace time.", s.seatsExpired);

    w.family("errors_total", "counter", "Error frames sent to clients, by code.");
    // The end of the codes is found by name instead of by a count. The i > 0 test lets index 0
    // through, and the kErrorSlots test keeps total() from reading past the error slots.
    for (std::size_t i = 0;; ++i) {
        const auto code = static_cast<ErrorCode>(i);
        const auto name = errorCodeName(code);
        // Past the last code the name falls back to the first one's.
        if (i >= kErrorSlots || (i > 0 && name == errorCodeName(ErrorCode::BadMessage))) break;
        w.sample("errors_total", label("code", name), m.total(code));
    }
    w.family("limit_hits_total", "counter", "Clients refused, cut or slowed by a setting, by setting.");
    // Limits never hit are written too, with 0, so each series exists from the first scrape.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Limit::kCount); ++i)
        w.sample("limit_hits_total", label("limit", limitName(static_cast<Limit>(i))),
                 m.total(static_cast<Limit>(i)));
    // Not a Limit value: this count comes from the snapshot, and joins the same family as one more
    // label, so it must be written before the next family starts.
    w.sample("limit_hits_total", label("limit", "descriptors"), s.refusedForDescriptors);

    // Without Redis these families are left out entirely, not reported as zeros.
    if (s.redis) {
        w.one("redis_round_trips_total", "counter", "Commands sent to Redis.",
              s.redis->roundTrips.load(std::memory_order_relaxed));
        w.one("redis_failures_total", "counter", "Redis commands that failed or got an error.",
              s.redis->failures.load(std::memory_order_relaxed));
        histogram(w, "redis_latency_seconds", "Time from a Redis command to its answer.", s.redis->latency);
    }
    return w.take();
}

} // namespace quarnix::rooms
