/*
 * Translates between the typed remote calls and the name with argument list that a room carries.
 * toWire picks the form by the call's type; fromWire goes the other way and checks the name, the
 * argument types and their number before it hands out a typed call. The two must agree on names
 * and argument order, so a change to one needs the same change in the other.
 */
#include "online/RemoteCalls.h"

namespace quarnix::online {

namespace {

// Joins several lambdas into one callable, so that std::visit picks the one for the type held.
// With no catch-all lambda, a new call type without its own fails to compile.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Lets the compiler deduce the lambda types from the braces.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Trailing arguments go out only when the sender gave them; one left out ends the list.
void addOptional(std::vector<RemoteArgument>& args, std::initializer_list<std::optional<bool>> trailing) {
    for (const auto& flag : trailing) {
        // Arguments are known by position, so nothing may follow a gap: with undo unset and DOAnim
        // true, neither goes out, since DOAnim would otherwise arrive as undo.
        if (!flag) return;
        args.push_back(*flag);
    }
}

// Reads arguments by position and gathers failures in ok, so a whole call can be read first and
// judged once. A missing or mistyped required argument clears ok and yields a placeholder; ok
// never turns true again.
struct Reader {
    const std::vector<RemoteArgument>& args;
    bool ok = true;
    int integer(std::size_t k) {
        const int* value = k < args.size() ? std::get_if<int>(&args[k]) : nullptr;
        ok = ok && value;
        return value ? *value : 0;
    }
    std::optional<bool> flag(std::size_t k) {
        // A missing optional is no error, unlike one that is present with the wrong type, which
        // clears ok below.
        if (k >= args.size()) return std::nullopt;
        const bool* value = std::get_if<bool>(&args[k]);
        ok = ok && value;
        return value ? std::optional<bool>(*value) : std::nullopt;
    }
    PlayerRef player(std::size_t k) {
        const PlayerRef* value = k < args.size() ? std::get_if<PlayerRef>(&args[k]) : nullptr;
        ok = ok && value;
        return value ? *value : PlayerRef{};
    }
    // Catches surplus arguments, which the reading methods never look at.
    bool counts(std::size_t least, std::size_t most) const {
        return args.size() >= least && args.size() <= most;
    }
};

} // namespace

// Required arguments go into the list first, in the order fromWire reads them, and the optional
// ones after them.
WireCall toWire(const RemoteCall& call) {
    return std::visit(
        Overloaded{
            [](const calls::SetStoneTo& c) {
                WireCall wire{"SetStoneTo", {c.StoneNumber, c.NewFieldPos, c.PlayerNumber}};
                addOptional(wire.args, {c.undo, c.DOAnim});
                return wire;
            },
            [](const calls::StealStone& c) {
                WireCall wire{"StealStone", {c.StoneNumber}};
                addOptional(wire.args, {c.NextPlayerB, c.DOAnim});
                return wire;
            },
            [](const calls::SignalPlayer& c) {
                WireCall wire{"SignalPlayer", {c.Player}};
                addOptional(wire.args, {c.YourTurn});
                return wire;
            },
            [](const calls::SetPlayerdata& c) {
                return WireCall{"SetPlayerdata", {c.player1, c.player2, c.player3, c.Field, c.player}};
            },
            [](const calls::DrawYesMultiplayer&) {
                return WireCall{"DrawYesMultiplayer", {}};
            },
            [](const calls::Multiplayerdraw&) {
                return WireCall{"Multiplayerdraw", {}};
            },
            [](const calls::PlayOnMultiPlayer&) {
                return WireCall{"PlayOnMultiPlayer", {}};
            },
        },
        call);
}

// Each branch reads all its arguments, then returns either the call or the reason for refusing it.
// A StealStone with 7 and true gives piece 7 with NextPlayerB true and DOAnim left empty.
std::variant<RemoteCall, std::string> fromWire(const std::string& name,
                                               const std::vector<RemoteArgument>& args) {
    Reader read{args};
    if (name == "SetStoneTo") {
        calls::SetStoneTo c{read.integer(0), read.integer(1), read.integer(2), read.flag(3), read.flag(4)};
        // Three arguments are required and two may follow, hence 3 to 5.
        if (!read.ok || !read.counts(3, 5))
            return std::string("expects piece, point, seat (Int32) and two optional Booleans");
        return c;
    }
    if (name == "StealStone") {
        calls::StealStone c{read.integer(0), read.flag(1), read.flag(2)};
        if (!read.ok || !read.counts(1, 3))
            return std::string("expects a piece (Int32) and two optional Booleans");
        return c;
    }
    if (name == "SignalPlayer") {
        calls::SignalPlayer c{read.integer(0), read.flag(1)};
        if (!read.ok || !read.counts(1, 2))
            return std::string("expects a seat (Int32) and an optional Boolean");
        return c;
    }
    if (name == "SetPlayerdata") {
        calls::SetPlayerdata c{read.player(0), read.player(1), read.player(2), read.integer(3),
                               read.integer(4)};
        if (!read.ok || !read.counts(5, 5))
            return std::string("expects three players, a board and a seat count");
        return c;
    }
    // Holds an empty SetStoneTo at first, the variant's first type; every branch below replaces it
    // or returns.
    RemoteCall plain;
    if (name == "DrawYesMultiplayer")
        plain = calls::DrawYesMultiplayer{};
    else if (name == "Multiplayerdraw")
        plain = calls::Multiplayerdraw{};
    else if (name == "PlayOnMultiPlayer")
        plain = calls::PlayOnMultiPlayer{};
    else
        return std::string("no such operation");
    // Checked after the name, so an unknown operation is reported as such even when it carries
    // arguments.
    if (!args.empty()) return std::string("it takes no arguments");
    return plain;
}

} // namespace quarnix::online
