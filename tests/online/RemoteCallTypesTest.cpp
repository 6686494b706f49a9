// The typed remote calls keep their names and arguments on the wire, trailing defaults left out as
// the sender left them out, and only calls of the game's shape are read back.
#include "online/RemoteCalls.h"

#include <gtest/gtest.h>

namespace quarnix::online {
namespace {

TEST(RemoteCallTypes, GoOutAsTheirNamesAndArgumentsAndComeBackTheSame) {
    struct Case {
        RemoteCall call;
        std::string name;
        std::vector<RemoteArgument> args;
    };
    // An empty last field means the sender left that argument out, so SetStoneTo{29, 7, 2, false,
    // {}} must give four arguments, not five with a default filled in. An empty PlayerRef is
    // different: it keeps its place as the third of SetPlayerdata's five.
    const Case cases[] = {
        {calls::SetStoneTo{3, 7, 0, false, true}, "SetStoneTo", {3, 7, 0, false, true}}, // a person's
        {calls::SetStoneTo{29, 7, 2, false, {}}, "SetStoneTo", {29, 7, 2, false}},       // a computer's
        {calls::StealStone{14, true, true}, "StealStone", {14, true, true}},
        {calls::StealStone{14, false, {}}, "StealStone", {14, false}},
        {calls::SignalPlayer{1, false}, "SignalPlayer", {1, false}},
        {calls::SetPlayerdata{{4}, {9}, {}, 1, 3},
         "SetPlayerdata",
         {PlayerRef{4}, PlayerRef{9}, PlayerRef{}, 1, 3}},
        {calls::DrawYesMultiplayer{}, "DrawYesMultiplayer", {}},
        {calls::Multiplayerdraw{}, "Multiplayerdraw", {}},
        {calls::PlayOnMultiPlayer{}, "PlayOnMultiPlayer", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WireCall wire = toWire(c.call);
        EXPECT_EQ(wire.name, c.name);
        EXPECT_EQ(wire.args, c.args);
        const auto back = fromWire(wire.name, wire.args);
        ASSERT_TRUE(std::holds_alternative<RemoteCall>(back));
        // Sending the call out a second time compares argument lists instead of call structs. If
        // fromWire filled in a missing trailing Boolean, the computer's move would come back with
        // five arguments instead of four and fail here.
        EXPECT_EQ(toWire(std::get<RemoteCall>(back)).args, c.args);
    }
}

TEST(RemoteCallTypes, RefuseWhatTheGameNeverSends) {
    struct Case {
        std::string name;
        std::vector<RemoteArgument> args;
        const char* why;
    };
    // The rows break the shape in different ways: too few arguments, too many, a Boolean where an
    // Int32 belongs, a missing third player, an unknown name. Types are not converted, so true
    // does not pass for the number 1.
    const Case cases[] = {
        {"SetStoneTo", {1, 2}, "expects piece, point, seat (Int32) and two optional Booleans"},
        {"SetStoneTo", {1, 2, true}, "expects piece, point, seat (Int32) and two optional Booleans"},
        {"SetStoneTo",
         {1, 2, 0, false, true, true},
         "expects piece, point, seat (Int32) and two optional Booleans"},
        {"StealStone", {true}, "expects a piece (Int32) and two optional Booleans"},
        {"SignalPlayer", {}, "expects a seat (Int32) and an optional Boolean"},
        {"SetPlayerdata",
         {PlayerRef{1}, PlayerRef{2}, 0, 0, 2},
         "expects three players, a board and a seat count"},
        {"Multiplayerdraw", {1}, "it takes no arguments"},
        {"Quit", {}, "no such operation"},
    };
    for (const Case& c : cases) {
        const auto read = fromWire(c.name, c.args);
        // This has to be an ASSERT: std::get below throws when the variant holds a call instead of
        // the reason.
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.name;
        EXPECT_EQ(std::get<std::string>(read), c.why) << c.name;
    }
}

} // namespace
} // namespace quarnix::online
