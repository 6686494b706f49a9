// The room semantics the game relies on, driven over loopback through the real server.

#include "ServerFixture.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace quarnix::rooms::testing {
namespace {

using Rooms = ServerTest;

// extra is laid over the three base fields at the top level, so a key it repeats replaces the base
// value whole; the default empty object changes nothing.
json joinOrCreate(const std::string& name, int maxPlayers, json extra = json::object()) {
    json m = {{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", maxPlayers}};
    m.update(extra);
    return m;
}

// Keeps the order of the players array, so a comparison with Alice, Bob checks the join order as
// well as who is there.
std::vector<std::string> nicknames(const json& joined) {
    std::vector<std::string> out;
    for (const auto& p : joined["players"]) out.push_back(p["nickname"]);
    return out;
}

TEST_F(Rooms, OnlyClientsOfTheSameVersionMeet) {
    auto alice = player("Alice");
    alice->send(publicRoom(0));
    EXPECT_TRUE(alice->expect("joined")["created"]);

    // Alice's open room is up before this client searches, so the no_match comes from the
    // difference in version. The default configuration accepts 1.2.1 itself.
    auto older = player("Oldie", "1.2.1");
    older->send(search("C0 = 0"));
    EXPECT_EQ(older->expect("error")["code"], "no_match");
    older->send(joinOrCreate("abcd0", 2));
    EXPECT_TRUE(older->expect("joined")["created"]);

    auto bob = player("Bob");
    bob->send(search("C0 = 0"));
    json joined = bob->expect("joined");
    EXPECT_FALSE(joined["created"]);
    EXPECT_EQ(nicknames(joined), (std::vector<std::string>{"Alice", "Bob"}));
    bob->send(call("others", "x"));
    bob->drain();
    bob->send(json{{"type", "leaveRoom"}});
    bob->expect("left");
    bob->send(joinOrCreate("abcd0", 2)); // the 1.2.1 room of that name is not this version's
    EXPECT_TRUE(bob->expect("joined")["created"]);

    alice.reset();
    older.reset();
    bob.reset();
    Config onlyCurrent;
    onlyCurrent.versions = {"1.2.2"};
    startServer(onlyCurrent);
    auto c = connect();
    // A refused hello leaves the connection open but without a hello: createRoom is answered with
    // hello_required, and a further hello can follow on the same connection.
    c->send({{"type", "hello"}, {"version", "1.0"}});
    EXPECT_EQ(c->expect("error")["code"], "version_unsupported");
    c->send({{"type", "createRoom"}, {"maxPlayers", 2}});
    EXPECT_EQ(c->expect("error")["code"], "hello_required");
    c->hello();
}

TEST_F(Rooms, JoinRandomFillsTheOldestMatchingRoomFirst) {
    // A room goes when its last player leaves, so the hosts are kept here to the end of the test
    // to hold their rooms open.
    std::vector<std::unique_ptr<TestClient>> hosts;
    std::vector<std::string> names;
    // The name is returned by value, so the constants below stay valid when names grows and moves
    // its strings. Waiting for joined before the next host starts fixes the age order of the
    // rooms.
    auto host = [&](json create) {
        hosts.push_back(player("Host" + std::to_string(hosts.size())));
        hosts.back()->send(create);
        names.push_back(hosts.back()->expect("joined")["room"]["name"]);
        return names.back();
    };
    const std::string oldest = host(publicRoom(0, 3));
    const std::string younger = host(publicRoom(0, 3));
    const std::string tenPieces = host(publicRoom(4, 2));
    json invisible = publicRoom(0, 3);
    invisible["visible"] = false;
    host(invisible);
    host(publicRoom(0, 3));
    hosts.back()->send({{"type", "setRoom"}, {"open", false}});
    // Waits for the room to be closed before the searches start; otherwise a search could come in
    // ahead of the change.
    EXPECT_EQ(hosts.back()->expect("roomChanged")["open"], false);
    const std::string pair = host(publicRoom(0, 2));
    const std::string board5 = host(publicRoom("MO9", 2));

    struct Case {
        const char* filter;
        int expectedMax;
        std::string room; // empty: no match
    };
    // The cases run in order and change the rooms. oldest has three seats, one of them its host's,
    // so two searchers fill it and the third goes to younger. pair has one free seat, so the
    // second search for size 2 finds nothing, although younger still has a seat: its size is 3. An
    // expected size of 0 leaves the size open, which is how tenPieces is found.
    const Case cases[] = {
        {"C0 = 0", 3, oldest},    {"C0 = 0", 3, oldest}, // now full
        {"C0 = 0", 3, younger},   {"C0 = 0", 2, pair},   {"C0 = 0", 2, ""},
        {"C0 = 4", 0, tenPieces}, {"C0 = MO10", 0, ""},  {"C0 = MO9", 2, board5},
    };
    std::vector<std::unique_ptr<TestClient>> searchers;
    for (const auto& c : cases) {
        searchers.push_back(player("Searcher"));
        searchers.back()->send(search(c.filter, c.expectedMax));
        json answer = searchers.back()->next();
        if (c.room.empty()) {
            EXPECT_EQ(answer["code"], "no_match") << c.filter << " " << answer.dump();
        } else {
            EXPECT_EQ(answer["type"], "joined") << answer.dump();
            EXPECT_EQ(answer["room"]["name"], c.room) << c.filter;
        }
    }
}

TEST_F(Rooms, NamedRoomsCreateJoinOrCreateAndTheirLimits) {
    auto a = player("Alice");
    json welcomeB;
    // Bob says hello by hand because player returns just the client, and the userId from his
    // welcome is compared with what the room reports about him.
    auto b = connect();
    b->send({{"type", "hello"}, {"version", "1.2.2"}, {"nickname", "Bob"}});
    welcomeB = b->expect("welcome");
    auto c = player("Carol");

    // One request sent by three clients at different moments of the room: it creates for Alice,
    // joins for Bob, and for Carol is refused, first as full and later as closed. It does not make
    // a second room when the name is in use.
    json privateRoom =
        joinOrCreate("k3x90", 2, {{"visible", false}, {"props", {{"F", "0"}}}, {"lobbyProps", {"F"}}});
    a->send(privateRoom);
    json created = a->expect("joined");
    EXPECT_TRUE(created["created"]);
    EXPECT_EQ(created["master"], created["you"]);
    EXPECT_EQ(created["room"]["name"], "k3x90");
    EXPECT_EQ(created["room"]["visible"], false);
    EXPECT_EQ(created["room"]["props"]["F"], "0");

    b->send({{"type", "createRoom"}, {"name", "k3x90"}, {"maxPlayers", 2}});
    EXPECT_EQ(b->expect("error")["code"], "name_taken");
    b->send(privateRoom);
    json joined = b->expect("joined");
    EXPECT_FALSE(joined["created"]);
    EXPECT_EQ(nicknames(joined), (std::vector<std::string>{"Alice", "Bob"}));
    EXPECT_EQ(joined["master"], created["you"]);
    EXPECT_EQ(joined["players"][1]["userId"], welcomeB["userId"]);
    json entered = a->expect("playerEntered");
    EXPECT_EQ(entered["player"]["member"], joined["you"]);
    EXPECT_EQ(entered["player"]["userId"], welcomeB["userId"]);

    c->send(privateRoom);
    EXPECT_EQ(c->expect("error")["code"], "room_full");
    c->send({{"type", "joinRoom"}, {"name", "k3x90"}});
    EXPECT_EQ(c->expect("error")["code"], "room_full");
    c->send({{"type", "joinRoom"}, {"name", "nope"}});
    EXPECT_EQ(c->expect("error")["code"], "room_not_found");
    c->send({{"type", "joinRandom"}, {"expectedMaxPlayers", 0}}); // invisible rooms are never drawn
    EXPECT_EQ(c->expect("error")["code"], "no_match");

    b->send({{"type", "leaveRoom"}});
    b->expect("left");
    EXPECT_EQ(a->expect("playerLeft")["member"], joined["you"]);
    // Bob has left and one seat is free, so the refusals that follow come from the closed room and
    // not from a full one. roomChanged is awaited because Carol's request travels on another
    // connection.
    a->send({{"type", "setRoom"}, {"open", false}});
    a->expect("roomChanged");
    c->send({{"type", "joinRoom"}, {"name", "k3x90"}});
    EXPECT_EQ(c->expect("error")["code"], "room_closed");
    c->send(privateRoom);
    EXPECT_EQ(c->expect("error")["code"], "room_closed");
    a->send({{"type", "setRoom"}, {"open", true}});
    a->expect("roomChanged");
    c->send({{"type", "joinRoom"}, {"name", "k3x90"}});
    EXPECT_EQ(nicknames(c->expect("joined")), (std::vector<std::string>{"Alice", "Carol"}));

    // The same private name with another board's suffix is another room.
    b->send(joinOrCreate("k3x94", 2));
    EXPECT_TRUE(b->expect("joined")["created"]);
    EXPECT_EQ(server_->roomCount(), 2u);
}

TEST_F(Rooms, MasterPassesToTheNextInJoinOrderAndEmptyRoomsGo) {
    auto a = player("A");
    auto b = player("B");
    auto c = player("C");
    a->send(joinOrCreate("trio", 3));
    // Each joined is awaited before the next client asks, which fixes the join order that the
    // choice of master follows.
    int ida = a->expect("joined")["you"];
    b->send(joinOrCreate("trio", 3));
    int idb = b->expect("joined")["you"];
    c->send(joinOrCreate("trio", 3));
    json cj = c->expect("joined");
    int idc = cj["you"];
    EXPECT_EQ(cj["master"], ida);
    a->drain();
    b->drain();

    a.reset(); // the master's connection drops without a goodbye
    // Both remaining players hear the same two frames in this order, the departure first and then
    // the new master, who is b as the next to have joined.
    for (auto* p : {b.get(), c.get()}) {
        EXPECT_EQ(p->expect("playerLeft")["member"], ida);
        EXPECT_EQ(p->expect("masterSwitched")["master"], idb);
    }
    c->send(call("master", "DrawYesMultiplayer"));
    json toMaster = b->expect("call");
    EXPECT_EQ(toMaster["from"], idc);
    EXPECT_EQ(toMaster["name"], "DrawYesMultiplayer");

    b->send({{"type", "leaveRoom"}});
    b->expect("left");
    EXPECT_EQ(c->expect("playerLeft")["member"], idb);
    EXPECT_EQ(c->expect("masterSwitched")["master"], idc);
    c->send({{"type", "leaveRoom"}});
    c->expect("left");
    // The dropped master's seat goes back to the directory on its own connection's thread, which
    // may still be on its way.
    for (int i = 0; i < 400 && server_->roomCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above waits at most 400 times 5 ms, two seconds, so a seat that is not given back
    // fails here rather than hanging the test.
    EXPECT_EQ(server_->roomCount(), 0u);
    b->send(joinOrCreate("trio", 3));
    json again = b->expect("joined");
    EXPECT_TRUE(again["created"]);
    EXPECT_EQ(again["players"].size(), 1u);
}

TEST_F(Rooms, BufferedCallsReachLateJoinersAndGoWithTheRoom) {
    auto a = player("A");
    a->send(joinOrCreate("late", 3));
    int ida = a->expect("joined")["you"];
    a->send(call("othersBuffered", "SetStoneTo", {0, 5, 0, false, true}));
    a->send(call("others", "SignalPlayer", {1, true}));
    // Takes in what is waiting for a before b joins, so both calls are with the server when the
    // late joiner arrives.
    a->drain();

    auto b = player("B");
    b->send(joinOrCreate("late", 3));
    b->expect("joined");
    json buffered = b->expect("call");
    EXPECT_EQ(buffered["from"], ida);
    EXPECT_EQ(buffered["name"], "SetStoneTo");
    EXPECT_EQ(buffered["args"], json({0, 5, 0, false, true}));
    EXPECT_TRUE(b->drain().empty()); // the plain call is not kept
    a->expect("playerEntered");

    // The room outlives the sender of the buffered call while b stays; when b leaves as well it is
    // gone, so c creates a new one under the same name and receives no old call.
    a->send({{"type", "leaveRoom"}});
    a->expect("left");
    b->expect("playerLeft");
    b->expect("masterSwitched");
    b->send({{"type", "leaveRoom"}});
    b->expect("left");
    auto c = player("C");
    c->send(joinOrCreate("late", 3));
    EXPECT_TRUE(c->expect("joined")["created"]);
    EXPECT_TRUE(c->drain().empty());
}

TEST_F(Rooms, CallTargetsReachTheirPlayersWithTheServersSenderStamp) {
    std::vector<std::unique_ptr<TestClient>> p;
    std::vector<int> id;
    for (const char* n : {"A", "B", "C"}) {
        p.push_back(player(n));
        p.back()->send(joinOrCreate("targets", 3));
        id.push_back(p.back()->expect("joined")["you"]);
    }
    // Clears the playerEntered frames of the later joins, so that afterwards each queue holds
    // calls and can be compared exactly.
    for (auto& c : p) c->drain();

    struct Case {
        const char* target;
        int sender;
        std::set<int> receivers; // indexes into p
    };
    // Calls to others skip the sender, all includes it, and master goes to index 0 even when that
    // is the sender. othersBuffered reaches the players already present just as others does.
    const Case cases[] = {
        {"others", 1, {0, 2}}, {"othersBuffered", 1, {0, 2}}, {"master", 1, {0}}, {"all", 1, {0, 1, 2}},
        {"master", 0, {0}},    {"others", 0, {1, 2}},
    };
    for (const auto& c : cases) {
        // A client cannot pass itself off as another member, nor change what a reference names.
        json message =
            call(c.target, "SetPlayerdata", {{{"member", id[0]}}, {{"member", id[2]}}, nullptr, 3, 2});
        // Picks a false sender that differs from the real one: id[0] when index 1 sends, id[2]
        // when index 0 does.
        message["from"] = id[0] == id[c.sender] ? id[2] : id[0];
        p[c.sender]->send(message);
        // The sender's own queue first: once it has its answer, every delivery has been queued.
        std::vector<std::vector<json>> got(3);
        got[c.sender] = p[c.sender]->drain();
        for (int i = 0; i < 3; ++i)
            if (i != c.sender) got[i] = p[i]->drain();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(c.target) + " from " + std::to_string(c.sender) + " at " +
                         std::to_string(i));
            if (!c.receivers.count(i)) {
                EXPECT_TRUE(got[i].empty());
                continue;
            }
            ASSERT_EQ(got[i].size(), 1u);
            EXPECT_EQ(got[i][0]["from"], id[c.sender]);
            EXPECT_EQ(got[i][0]["args"], json({{{"member", id[0]}}, {{"member", id[2]}}, nullptr, 3, 2}));
        }
    }
}

TEST_F(Rooms, PropertiesAndNicknamesReachTheRoom) {
    auto a = player("Alice");
    // Outside a room the properties are kept for the client, and they appear in its own joined
    // frame once it has a seat.
    a->send({{"type", "setPlayerProps"}, {"props", {{"WS", "0"}, {"ID", ""}}}}); // before any room
    a->send(joinOrCreate("props", 3, {{"props", {{"C0", 1}}}}));
    json aj = a->expect("joined");
    int ida = aj["you"];
    EXPECT_EQ(aj["players"][0]["props"], json({{"WS", "0"}, {"ID", ""}}));
    a->send({{"type", "setPlayerProps"}, {"props", {{"FL", 0}}}});
    json fl = a->expect("playerChanged");
    EXPECT_EQ(fl["member"], ida);
    EXPECT_EQ(fl["props"], json({{"FL", 0}}));

    auto b = player("Bob");
    b->send(joinOrCreate("props", 3));
    json bj = b->expect("joined");
    int idb = bj["you"];
    EXPECT_EQ(bj["players"][0]["props"], json({{"WS", "0"}, {"ID", ""}, {"FL", 0}}));
    EXPECT_EQ(bj["room"]["props"], json({{"C0", 1}}));
    a->expect("playerEntered");

    b->send({{"type", "setPlayerProps"}, {"props", {{"WS", "1"}}}});
    for (auto* p : {a.get(), b.get()}) {
        json m = p->expect("playerChanged");
        EXPECT_EQ(m["member"], idb);
        EXPECT_EQ(m["props"], json({{"WS", "1"}}));
    }
    // Changing another member's properties is for the master. Bob is refused, while Alice's change
    // below reaches both and names her in by.
    b->send({{"type", "setPlayerProps"}, {"member", ida}, {"props", {{"PN", 0}}}});
    EXPECT_EQ(b->expect("error")["code"], "not_master");
    a->send({{"type", "setPlayerProps"}, {"member", idb}, {"props", {{"PN", 1}}}});
    for (auto* p : {a.get(), b.get()}) {
        json m = p->expect("playerChanged");
        EXPECT_EQ(m["member"], idb);
        EXPECT_EQ(m["by"], ida);
        EXPECT_EQ(m["props"], json({{"PN", 1}}));
    }
    a->send({{"type", "setPlayerProps"}, {"member", 99}, {"props", {{"PN", 2}}}});
    EXPECT_EQ(a->expect("error")["code"], "no_such_member");

    // A null for a key the room does not have changes nothing, so the broadcast carries C0 alone.
    a->send({{"type", "setRoom"}, {"props", {{"C0", "x"}, {"gone", nullptr}}}});
    for (auto* p : {a.get(), b.get()}) EXPECT_EQ(p->expect("roomChanged")["props"], json({{"C0", "x"}}));
    a->send({{"type", "setRoom"}, {"open", true}}); // already open: nothing to tell
    EXPECT_TRUE(a->drain().empty());
    b->send({{"type", "setNickname"}, {"nickname", "Bobby"}});
    for (auto* p : {a.get(), b.get()}) EXPECT_EQ(p->expect("playerChanged")["nickname"], "Bobby");

    // A room that keeps user ids to itself shows each player only their own.
    auto c = player("Carol");
    auto d = player("Dave");
    c->send(joinOrCreate("hidden", 2, {{"publishUserId", false}}));
    c->expect("joined");
    d->send(joinOrCreate("hidden", 2));
    json dj = d->expect("joined");
    EXPECT_FALSE(dj["players"][0].contains("userId"));
    EXPECT_TRUE(dj["players"][1].contains("userId"));
    EXPECT_FALSE(c->expect("playerEntered")["player"].contains("userId"));
}

TEST_F(Rooms, RequestsOutOfPlaceOrWithBadFiltersAreRefused) {
    auto a = player("Alice");
    struct Case {
        json request;
        const char* code;
    };
    // The cases run over one connection that has said hello and is in no room. Each is refused
    // without changing that state, so one case does not influence the next.
    const Case cases[] = {
        {search("C0 = "), "bad_filter"},
        {search("Board = 1"), "unknown_property"},
        {{{"type", "joinRandom"}, {"filter", "C0 = 0"}}, "bad_filter"}, // the default lobby has no filters
        {call("all", "SetStoneTo"), "not_in_room"},
        {{{"type", "leaveRoom"}}, "not_in_room"},
        {{{"type", "setRoom"}, {"open", false}}, "not_in_room"},
        {{{"type", "hello"}, {"version", "1.2.2"}}, "already_hello"},
    };
    for (const auto& c : cases) {
        a->send(c.request);
        EXPECT_EQ(a->expect("error")["code"], c.code) << c.request.dump();
    }
    a->send(sqlLobby({{"type", "joinLobby"}}));
    EXPECT_EQ(a->expect("lobbyJoined")["lobbyKind"], "sql");
    // After joining the lobby, searches and rooms go there by default.
    a->send({{"type", "joinRandom"}, {"filter", "C0 = 0"}, {"createIfNone", publicRoom(0)}});
    // No room matches, so createIfNone makes one and the search is answered with joined; that seat
    // is why the createRoom below is refused.
    json joined = a->expect("joined");
    EXPECT_EQ(joined["room"]["lobby"], "myLobby");
    a->send({{"type", "createRoom"}, {"maxPlayers", 2}});
    EXPECT_EQ(a->expect("error")["code"], "already_in_room");
}

TEST_F(Rooms, SimultaneousSearchesFillRoomsInPairsAndTheLastSeatGoesOnce) {
    constexpr int players = 24;
    std::vector<std::string> rooms(players);
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<TestClient>> clients(players);
    for (int i = 0; i < players; ++i) clients[i] = player(std::string("P").append(std::to_string(i)));
    for (int i = 0; i < players; ++i) {
        // i is captured by value because the loop goes on changing it. A thread touches just its
        // own elements of clients and rooms, both sized beforehand, so no lock is needed.
        threads.emplace_back([&, i] {
            clients[i]->send({{"type", "joinRandom"},
                              {"lobby", "myLobby"},
                              {"lobbyKind", "sql"},
                              {"filter", "C0 = 1"},
                              {"expectedMaxPlayers", 2},
                              {"createIfNone", publicRoom(1)}});
            json m = clients[i]->next();
            if (m["type"] == "joined") rooms[i] = m["room"]["name"];
        });
    }
    for (auto& t : threads) t.join();
    std::map<std::string, int> seats;
    // 24 searches in rooms of two must give 12 names with two seats each. A search that did not
    // end in joined leaves its string empty and shows up as a name of its own.
    for (const auto& r : rooms) ++seats[r];
    EXPECT_EQ(seats.size(), players / 2u);
    for (const auto& [name, n] : seats) EXPECT_EQ(n, 2) << name;

    auto host = player("Host");
    host->send(joinOrCreate("last", 2));
    host->expect("joined");
    std::vector<std::unique_ptr<TestClient>> rivals;
    for (int i = 0; i < 8; ++i) rivals.push_back(player("R" + std::to_string(i)));
    std::vector<std::string> answers(rivals.size());
    // The joined threads must go before the vector is used again, or the second round would call
    // join on them once more and throw.
    threads.clear();
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        threads.emplace_back([&, i] {
            rivals[i]->send({{"type", "joinRoom"}, {"name", "last"}});
            json m = rivals[i]->next();
            answers[i] = m["type"] == "joined" ? "joined" : m.value("code", "?");
        });
    }
    for (auto& t : threads) t.join();
    // The host holds one of the two seats, so of eight rivals one gets in and seven are told the
    // room is full.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "joined"), 1);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "room_full"), 7);
}

} // namespace
} // namespace quarnix::rooms::testing
