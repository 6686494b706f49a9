/*
 * Checks both directions of the wire protocol: client text parsed into typed requests or errors,
 * and server events written as JSON. Good requests go through a helper that unwraps the expected
 * type, while bad ones sit in a table of text and expected error code. A second table runs each
 * call through the quick reader, the document parser and the public entry point, and demands that
 * they agree. Events are parsed back before comparison, so key order and spacing are not fixed.
 * The tests share nothing but one constant set of default limits.
 */
#include "Protocol.h"
#include "QuickCall.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace quarnix::rooms {
namespace {

using nlohmann::json;

// The defaults decide several cases below, such as 17 players, a 65 character room name or a 33
// character nickname being too large. Raising a default can turn such a refusal into a valid
// request.
const MessageLimits limits{};

// Parses the text and returns the request as T. On an error or another request type it records a
// failure and returns an empty T, so the caller's checks go on instead of std::get throwing.
template <class T> T parsed(const std::string& text) {
    auto r = parseRequest(text, limits);
    // Reported separately, because the parser's own message says more than the type mismatch
    // below.
    if (auto* e = std::get_if<ProtocolError>(&r)) ADD_FAILURE() << text << ": " << e->message;
    auto* request = std::get_if<Request>(&r);
    if (!request || !std::holds_alternative<T>(*request)) {
        ADD_FAILURE() << text << " is not the expected request";
        return T{};
    }
    return std::get<T>(*request);
}

TEST(Protocol, RequestsOfTheGame) {
    auto hello = parsed<req::Hello>(R"({"type":"hello","version":"1.2.2","nickname":"Player0042"})");
    EXPECT_EQ(hello.version, "1.2.2");
    EXPECT_EQ(hello.nickname, "Player0042");

    auto lobby = parsed<req::JoinLobby>(R"({"type":"joinLobby","lobby":"myLobby","lobbyKind":"sql"})");
    EXPECT_EQ(lobby.lobby, (LobbyRef{"myLobby", LobbyKind::Sql}));

    auto random = parsed<req::JoinRandom>(
        R"({"type":"joinRandom","lobby":"myLobby","lobbyKind":"sql","filter":"C0 = MO9","expectedMaxPlayers":2})");
    EXPECT_EQ(random.filter, "C0 = MO9");
    EXPECT_EQ(random.expectedMaxPlayers, 2);
    // An absent createIfNone means no: joining at random does not create a room unless asked to.
    EXPECT_FALSE(random.createIfNone);

    // A null property at creation is dropped: "gone" is sent but does not appear in the expected
    // props.
    auto create = parsed<req::CreateRoom>(
        R"({"type":"createRoom","maxPlayers":2,"props":{"C0":4,"x":"y","gone":null},"lobbyProps":["C0"]})");
    // A missing name is accepted here and stays unset, whereas joinOrCreate without a name is
    // refused in the table of bad frames.
    EXPECT_FALSE(create.options.name);
    EXPECT_EQ(create.options.maxPlayers, 2);
    // The request mentions none of these three, so this fixes their defaults as true.
    EXPECT_TRUE(create.options.open && create.options.visible && create.options.publishUserId);
    EXPECT_EQ(create.options.props, (Properties{{"C0", 4}, {"x", "y"}}));
    EXPECT_EQ(create.options.lobbyProps, std::vector<std::string>{"C0"});

    auto private_ = parsed<req::JoinOrCreate>(
        R"({"type":"joinOrCreate","name":"k3x90","maxPlayers":2,"visible":false,"props":{"F":"0"},"lobbyProps":["F"]})");
    EXPECT_EQ(private_.options.name, "k3x90");
    EXPECT_FALSE(private_.options.visible);
    EXPECT_FALSE(private_.options.lobby);

    auto join = parsed<req::JoinRoom>(R"({"type":"joinRoom","name":"#5e01"})");
    EXPECT_EQ(join.name, "#5e01");
    // No hold reads as an empty string, while an explicit empty hold in the text is an error.
    EXPECT_EQ(join.hold, "");
    EXPECT_EQ(parsed<req::JoinRoom>(R"({"type":"joinRoom","name":"#5e01","hold":"00ff3a9b7c1d2e4f"})").hold,
              "00ff3a9b7c1d2e4f");

    // Unlike at creation, null means something here: the key is kept with no value, so the props
    // have one entry for C0 rather than none.
    auto set = parsed<req::SetRoom>(R"({"type":"setRoom","open":false,"props":{"C0":null}})");
    EXPECT_EQ(set.open, false);
    EXPECT_FALSE(set.visible);
    ASSERT_EQ(set.props.size(), 1u);
    EXPECT_FALSE(set.props.at("C0"));

    auto pn = parsed<req::SetPlayerProps>(R"({"type":"setPlayerProps","member":3,"props":{"PN":2}})");
    EXPECT_EQ(pn.member, 3);
    EXPECT_EQ(pn.props.at("PN"), Value(2));

    auto call = parsed<req::Call>(
        R"({"type":"call","target":"others","name":"SetPlayerdata","args":[{"member":1},{"member":2},null,0,2,true]})");
    EXPECT_EQ(call.target, Target::Others);
    EXPECT_EQ(call.name, "SetPlayerdata");
    // Each argument is a kind and an integer. {"member":1} becomes Member 1, null becomes NoMember
    // 0, and true becomes Bool 1, so the kind alone tells true from the number 1.
    const std::vector<Arg> expected = {{Arg::Kind::Member, 1},   {Arg::Kind::Member, 2},
                                       {Arg::Kind::NoMember, 0}, {Arg::Kind::Int, 0},
                                       {Arg::Kind::Int, 2},      {Arg::Kind::Bool, 1}};
    EXPECT_EQ(call.args, expected);
    // args may be left out altogether.
    EXPECT_EQ(parsed<req::Call>(R"({"type":"call","target":"othersBuffered","name":"a"})").target,
              Target::OthersBuffered);
}

// Every entry must be refused with exactly the listed code, so a change in the order of the
// parser's checks can show up here.
TEST(Protocol, BadFramesAreAnsweredWithACode) {
    // Built at run time and spliced into one case below as a room name.
    const std::string longName(65, 'n');
    struct Case {
        std::string text;
        ErrorCode code;
    };
    // Roughly, BadMessage is for a wrong shape or type and TooLarge for a value outside a limit.
    // The edges are less obvious: maxPlayers 0 is TooLarge but expectedMaxPlayers -1 is
    // BadMessage, and a hold of 15 digits is BadMessage while one of 17 is TooLarge. The property
    // 4294967296 is 2 to the power 32, which no 32-bit integer holds.
    const Case cases[] = {
        {"", ErrorCode::BadMessage},
        {"not json", ErrorCode::BadMessage},
        {"[1,2]", ErrorCode::BadMessage},
        {R"({"version":"1.2.2"})", ErrorCode::BadMessage},
        {R"({"type":7})", ErrorCode::BadMessage},
        {R"({"type":"teleport"})", ErrorCode::UnknownType},
        {R"({"type":"hello"})", ErrorCode::BadMessage},
        {R"({"type":"hello","version":""})", ErrorCode::BadMessage},
        {R"({"type":"hello","version":"1.2.2","nickname":"abcdefghijklmnopqrstuvwxyz0123456"})",
         ErrorCode::TooLarge},
        {R"({"type":"hello","version":"1.2.2","nickname":"a\u0000b"})", ErrorCode::BadMessage},
        {R"({"type":"joinLobby","lobbyKind":"postgres"})", ErrorCode::BadMessage},
        {R"({"type":"joinRandom","expectedMaxPlayers":-1})", ErrorCode::BadMessage},
        {R"({"type":"joinRandom","filter":7})", ErrorCode::BadMessage},
        {R"({"type":"createRoom"})", ErrorCode::BadMessage},
        {R"({"type":"createRoom","maxPlayers":"two"})", ErrorCode::BadMessage},
        {R"({"type":"createRoom","maxPlayers":2.5})", ErrorCode::BadMessage},
        {R"({"type":"createRoom","maxPlayers":0})", ErrorCode::TooLarge},
        {R"({"type":"createRoom","maxPlayers":17})", ErrorCode::TooLarge},
        {R"({"type":"createRoom","maxPlayers":2,"name":")" + longName + R"("})", ErrorCode::TooLarge},
        {R"({"type":"createRoom","maxPlayers":2,"props":{"C0":[1]}})", ErrorCode::BadMessage},
        {R"({"type":"createRoom","maxPlayers":2,"props":{"C0":4294967296}})", ErrorCode::BadMessage},
        {R"({"type":"createRoom","maxPlayers":2,"props":[]})", ErrorCode::BadMessage},
        {R"({"type":"createRoom","maxPlayers":2,"lobbyProps":"C0"})", ErrorCode::BadMessage},
        {R"({"type":"joinOrCreate","maxPlayers":2})", ErrorCode::BadMessage},
        {R"({"type":"joinRoom","name":""})", ErrorCode::BadMessage},
        // A hold is only ever what a redirect gave: 16 lowercase hex digits.
        {R"({"type":"joinRoom","name":"r","hold":""})", ErrorCode::BadMessage},
        {R"({"type":"joinRoom","name":"r","hold":"00FF3A9B7C1D2E4F"})", ErrorCode::BadMessage},
        {R"({"type":"joinRoom","name":"r","hold":"00ff3a9b7c1d2e4"})", ErrorCode::BadMessage},
        {R"({"type":"joinRoom","name":"r","hold":"00ff3a9b7c1d2e4g"})", ErrorCode::BadMessage},
        {R"({"type":"joinRoom","name":"r","hold":"00ff3a9b7c1d2e4f0"})", ErrorCode::TooLarge},
        {R"({"type":"joinRoom","name":"r","hold":12})", ErrorCode::BadMessage},
        {R"({"type":"setRoom","open":"no"})", ErrorCode::BadMessage},
        {R"({"type":"call","name":"SetStoneTo"})", ErrorCode::BadMessage},
        {R"({"type":"call","target":"everyone","name":"SetStoneTo"})", ErrorCode::BadMessage},
        {R"({"type":"call","target":"all","name":"Set\"Stone"})", ErrorCode::BadMessage},
        {R"({"type":"call","target":"all","name":"SetStoneTo","args":[1.5]})", ErrorCode::BadMessage},
        {R"({"type":"call","target":"all","name":"SetStoneTo","args":["x"]})", ErrorCode::BadMessage},
        {R"({"type":"call","target":"all","name":"SetStoneTo","args":[{"member":0}]})",
         ErrorCode::BadMessage},
        {R"({"type":"call","target":"all","name":"SetStoneTo","args":[{"member":1,"x":2}]})",
         ErrorCode::BadMessage},
        {R"({"type":"call","target":"all","name":"SetStoneTo","args":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})",
         ErrorCode::TooLarge},
    };
    for (const auto& c : cases) {
        auto r = parseRequest(c.text, limits);
        // Must be an assertion that stops the test, since std::get on the next line throws when
        // the text was accepted.
        ASSERT_TRUE(std::holds_alternative<ProtocolError>(r)) << c.text;
        const auto& e = std::get<ProtocolError>(r);
        // Compared by name so that a failure prints readable codes; the parser's message is added
        // to show which check fired.
        EXPECT_EQ(errorCodeName(e.code), errorCodeName(c.code)) << c.text << ": " << e.message;
        EXPECT_FALSE(e.message.empty());
    }
    // The offending type is named back only when it is a plain name.
    EXPECT_EQ(std::get<ProtocolError>(parseRequest(R"({"type":"createRoom"})", limits)).request,
              "createRoom");
    // The frame is still refused as usual; only the name handed back is left empty.
    EXPECT_EQ(std::get<ProtocolError>(parseRequest(R"({"type":"<script>"})", limits)).request, "");
}

// The relay reads plain calls without a JSON document: whatever it reads must mean exactly what the
// document says, and whatever it leaves must reach the document parser.
TEST(Protocol, PlainCallsMeanWhatTheFullParserReads) {
    struct Case {
        const char* text;
        bool plain; // read without the document
    };
    const Case cases[] = {
        {R"({"type":"call","target":"others","name":"relay","args":[1,-2,2147483647,-2147483648,0]})", true},
        {R"( { "name" : "SetStoneTo" , "args" : [ true , false , null ] , "target" : "all" , "type" : "call" } )",
         true},
        {R"({"type":"call","target":"master","name":"Multiplayerdraw"})", true},
        {R"({"type":"call","target":"othersBuffered","name":"a.b:c-d_e","args":[]})", true},
        {"{\"type\":\"call\",\"target\":\"all\",\"name\":\"x\",\"args\":[-0]}\n", true},
        // Left to the document: valid but not plain, or not valid at all.
        {R"({"type":"call","target":"all","name":"x","args":[{"member":2}]})", false},
        {R"({"type":"call","target":"all","name":"x","args":null})", false},
        {R"({"type":"call","target":"all","name":"x","extra":1})", false},
        {R"({"type":"call","target":"all","name":"x","name":"y"})", false},
        {R"({"type":"call","target":"all","name":"\u0078"})", false},
        {R"({"type":"call","target":"all","name":"x","args":[2147483648]})", false},
        {R"({"type":"call","target":"all","name":"x","args":[01]})", false},
        {R"({"type":"call","target":"all","name":"x","args":[1.0]})", false},
        {R"({"type":"call","target":"all","name":"x","args":[1e2]})", false},
        {R"({"type":"call","target":"all","name":"x","args":[1,]})", false},
        {R"({"type":"call","target":"all","name":"x","args":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", false},
        {R"({"type":"call","target":"everyone","name":"x"})", false},
        {R"({"type":"call","target":"all","name":""})", false},
        {R"({"type":"call","target":"all","name":"a b"})", false},
        {R"({"type":"call","target":"all"})", false},
        {R"({"type":"ping","target":"all","name":"x"})", false},
        {R"({"type":"call","target":"all","name":"x"} x)", false},
        {R"({"type":"call","target":"all","name":"x")", false},
        {"{\"type\":\"call\",\"target\":\"all\",\"name\":\"x\xc3\xa9\"}", false},
    };
    for (const auto& c : cases) {
        // All cases fail on the same source lines, so the trace is what names the text at fault.
        SCOPED_TRACE(c.text);
        auto quick = readPlainCall(c.text, limits);
        // The only check that notices a plain call falling back to the document parser, because
        // the final answer would be the same either way.
        EXPECT_EQ(quick.has_value(), c.plain);
        auto full = parseRequestDocument(c.text, limits);
        auto* request = std::get_if<Request>(&full);
        // Stays null both for a refused text and for a request that is not a call.
        auto* call = request ? std::get_if<req::Call>(request) : nullptr;
        if (quick) {
            // What the quick reader accepts the document parser must accept as a call; stopping
            // here also keeps the lines below from using a null pointer.
            ASSERT_TRUE(call);
            EXPECT_EQ(quick->target, call->target);
            EXPECT_EQ(quick->name, call->name);
            EXPECT_EQ(quick->args, call->args);
        }
        // Either way the answer is the document's.
        auto answer = parseRequest(c.text, limits);
        // The index tells a request from an error, so both parsers must agree on acceptance even
        // where the text is invalid.
        EXPECT_EQ(answer.index(), full.index());
        // For a refusal the code has to match as well. The message is left free to differ.
        if (auto* error = std::get_if<ProtocolError>(&full)) {
            EXPECT_EQ(std::get<ProtocolError>(answer).code, error->code);
        }
    }
}

TEST(Protocol, EventsAreJsonAClientCanRead) {
    // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    const std::vector<Arg> args = {{Arg::Kind::Int, -2147483647 - 1},
                                   {Arg::Kind::Bool, 0},
                                   {Arg::Kind::Member, 3},
                                   {Arg::Kind::NoMember, 0}};
    json call = json::parse(event::call(2, "SetStoneTo", args));
    EXPECT_EQ(call, json::parse(R"({"type":"call","from":2,"name":"SetStoneTo",
                                    "args":[-2147483648,false,{"member":3},null]})"));
    // A call without arguments still carries an empty array, so a client can loop over args
    // without testing for the key.
    EXPECT_EQ(json::parse(event::call(1, "Multiplayerdraw", {}))["args"], json::array());

    // Text from clients is escaped, and invalid UTF-8 cannot break the frame.
    const std::string nick = "quote\" back\\slash \xff";
    // PlayerView takes pointers, so these values are named variables that outlive the calls using
    // them.
    const std::string id = "u1";
    const Properties props{{"WS", "1"}};
    json entered = json::parse(event::playerEntered(PlayerView{4, &id, &nick, &props}));
    EXPECT_EQ(entered["player"]["member"], 4);
    EXPECT_EQ(entered["player"]["props"]["WS"], "1");
    // The first 12 characters run up to and including the backslash. What takes the place of the
    // invalid byte after them is not fixed by this test.
    EXPECT_EQ(entered["player"]["nickname"].get<std::string>().substr(0, 12), "quote\" back\\");

    // A null user id leaves the key out entirely, rather than sending it as null.
    json hidden = json::parse(event::playerEntered(PlayerView{4, nullptr, &nick, &props}));
    EXPECT_FALSE(hidden["player"].contains("userId"));

    json error = json::parse(event::error(ErrorCode::RoomFull, "the room is full", "joinRoom"));
    EXPECT_EQ(error["code"], "room_full");
    EXPECT_EQ(error["request"], "joinRoom");
    EXPECT_EQ(json::parse(event::error(ErrorCode::Unavailable, "try again", "joinRandom"))["code"],
              "unavailable");

    // An empty hold is left out of the event. Comparing whole objects means that an unexpected
    // extra key fails too.
    EXPECT_EQ(json::parse(event::redirect("rooms2.example:8650", "#5e01", "", "joinRoom")),
              json::parse(R"({"type":"redirect","address":"rooms2.example:8650","name":"#5e01",
                              "request":"joinRoom"})"));
    // The same event with a hold, which is the text a client can send back as "hold" in joinRoom.
    EXPECT_EQ(json::parse(event::redirect("rooms2.example:8650", "#5e01", "00ff3a9b7c1d2e4f", "joinRandom")),
              json::parse(R"({"type":"redirect","address":"rooms2.example:8650","name":"#5e01",
                              "hold":"00ff3a9b7c1d2e4f","request":"joinRandom"})"));
}

} // namespace
} // namespace quarnix::rooms
