// A player whose connection drops keeps its seat for the grace time and takes it back with its
// token, hearing what it missed once; everything else about the seat behaves as before.

#include "ServerFixture.h"

namespace quarnix::rooms::testing {
namespace {

// A test starts on a server with the default configuration, from SetUp. What a client needs to
// take its seat back is kept in a Seat apart from its connection, so a test can drop the
// connection with client.reset() and still build a resume request.
class Resume : public ServerTest {
  protected:
    void SetUp() override { startWith(Config{}); }

    void startWith(Config config) { startServer(std::move(config)); }

    // The hello carries resume, which is what entitles the client to a token when it joins. The
    // welcome is consumed here, so the next frame a caller expects is the answer to its own
    // request. The client is in no room yet: it must send a join or a resume.
    std::unique_ptr<TestClient> resumable(const std::string& nickname) {
        auto c = connect();
        c->send({{"type", "hello"}, {"version", "1.2.2"}, {"nickname", nickname}, {"resume", true}});
        c->expect("welcome");
        return c;
    }

    struct Seat {
        std::unique_ptr<TestClient> client;
        int member = 0;
        std::string token;
        // Moves only through take and note. A frame that a test expects without noting it leaves
        // this value behind, and a resume would then ask for that frame again.
        std::uint64_t seq = 0; // of the last room frame it got
        std::string userId;
    };

    // Alice makes a room for two, Bob joins it; both can resume.
    void seatBoth() {
        alice.client = resumable("Alice");
        alice.client->send({{"type", "joinOrCreate"}, {"name", "r0"}, {"maxPlayers", 2}});
        take(alice, alice.client->expect("joined"));
        // Bob starts after Alice's joined has come in, because his joinRoom does not create the
        // room and would be refused if it were not there yet.
        bob.client = resumable("Bob");
        bob.client->send({{"type", "joinRoom"}, {"name", "r0"}});
        take(bob, bob.client->expect("joined"));
        note(alice, alice.client->expect("playerEntered"));
    }

    static void take(Seat& s, const json& joined) {
        s.member = joined["you"];
        s.token = joined["resume"];
        s.seq = joined["seq"];
        for (const auto& p : joined["players"])
            if (p["member"] == s.member) s.userId = p["userId"];
    }
    static void note(Seat& s, const json& frame) { s.seq = frame["seq"]; }

    json resumeRequest(const Seat& s, const std::string& token, std::uint64_t seq) {
        return {{"type", "resume"}, {"room", "r0"}, {"member", s.member}, {"token", token}, {"seq", seq}};
    }

    Seat alice, bob;
};

TEST_F(Resume, ADroppedSeatComesBackWithWhatItMissedOnceAndInOrder) {
    seatBoth();
    bob.client->send(call("others", "PlayOnMultiPlayer"));
    alice.client->expect("call");
    alice.client->send(call("others", "SetStoneTo", {0, 3, 0, false, true}));
    json first = bob.client->expect("call");
    // Taken before note moves bob.seq on: it is the seq of Bob's joined frame, so resuming with it
    // claims that the first call never arrived.
    const std::uint64_t beforeFirst = bob.seq;
    note(bob, first);

    bob.client.reset(); // no close frame: the network went away
    EXPECT_EQ(alice.client->expect("playerReconnecting")["member"], bob.member);
    for (int i = 1; i <= 3; ++i) alice.client->send(call("others", "SetStoneTo", {i, i, 0, false, true}));
    alice.client->drain();

    // Told it got the first call: three come again. Told it did not (it was still on its way when the
    // connection went): four.
    std::uint64_t latest = 0;
    // The later position comes first and the earlier one second, so the second pass also shows
    // that frames already resent once are still there for a client that claims less.
    for (std::uint64_t lastSeq : {bob.seq, beforeFirst}) {
        SCOPED_TRACE(lastSeq);
        auto back = resumable("Bob");
        back->send(resumeRequest(bob, bob.token, lastSeq));
        json resumed = back->expect("resumed");
        EXPECT_EQ(resumed["you"], bob.member);
        EXPECT_EQ(resumed["userId"], bob.userId);
        // Still 1 on the second pass: neither the hello nor the resume of a new connection adds to
        // the count.
        EXPECT_EQ(resumed["received"], 1) << "Bob's call arrived, whichever connection he is on";
        std::vector<int> pieces;
        std::uint64_t seq = lastSeq;
        for (const json& m : back->drain()) {
            ASSERT_EQ(m["type"], "call") << m.dump();
            // The comparison starts from lastSeq, so a frame Bob said he had, a repeated one or
            // one out of order fails here. Gaps in the numbers are allowed.
            EXPECT_GT(m["seq"].get<std::uint64_t>(), seq);
            seq = m["seq"];
            pieces.push_back(m["args"][0]);
        }
        latest = seq;
        EXPECT_EQ(pieces, lastSeq == bob.seq ? std::vector<int>({1, 2, 3}) : std::vector<int>({0, 1, 2, 3}));
        EXPECT_EQ(alice.client->expect("playerReconnected")["member"], bob.member);
        // A resume spends its token and hands out the next one, so the next pass must present this
        // one.
        bob.token = resumed["resume"];
        back.reset();
        // Waiting for this frame makes sure the server has noticed the drop. A resume sent earlier
        // would take over a seat that still counts as connected, and Alice would not be told of a
        // return.
        EXPECT_EQ(alice.client->expect("playerReconnecting")["member"], bob.member);
    }

    // Back for good: the room goes on as if nothing happened, the seat's identity unchanged.
    bob.client = resumable("Bob");
    bob.client->send(resumeRequest(bob, bob.token, latest));
    bob.client->expect("resumed");
    bob.client->drain();
    alice.client->expect("playerReconnected");
    bob.client->send(call("others", "SetStoneTo", {13, 5, 1, false, true}));
    json relayed = alice.client->expect("call");
    EXPECT_EQ(relayed["from"], bob.member);
    bob.client->send({{"type", "leaveRoom"}});
    bob.client->expect("left");
    EXPECT_EQ(alice.client->expect("playerLeft")["member"], bob.member);
}

TEST_F(Resume, OnlyTheSeatsOwnCurrentTokenBringsItBack) {
    seatBoth();
    const std::string used = bob.token;
    bob.client.reset();
    alice.client->expect("playerReconnecting");
    auto back = resumable("Bob");
    back->send(resumeRequest(bob, used, bob.seq));
    bob.token = back->expect("resumed")["resume"];
    alice.client->expect("playerReconnected");
    back.reset();
    alice.client->expect("playerReconnecting");

    // At 32 characters this stays under the length limit that the 33 characters further down run
    // into, so it is refused for not matching and not for its size.
    std::string madeUp(32, '0');
    madeUp[31] = '7';
    struct Case {
        const char* what;
        std::string token;
        int member;
    };
    for (const Case& c :
         {Case{"another member's token", alice.token, bob.member},
          Case{"a token used before", used, bob.member}, Case{"a made-up token", madeUp, bob.member},
          Case{"the token with another member", bob.token, bob.member + 7}}) {
        SCOPED_TRACE(c.what);
        auto thief = resumable("Mallory");
        json request = resumeRequest(bob, c.token, bob.seq);
        request["member"] = c.member;
        thief->send(request);
        json refused = thief->expect("error");
        EXPECT_EQ(refused["code"], "resume_refused");
        EXPECT_EQ(refused["request"], "resume");
    }
    auto garbled = resumable("Mallory");
    // Seven characters are refused as a token, while 33 are answered with too_large. Both requests
    // go over one connection, so a refusal does not close it.
    garbled->send(resumeRequest(bob, "not hex", bob.seq));
    EXPECT_EQ(garbled->expect("error")["code"], "resume_refused");
    garbled->send(resumeRequest(bob, std::string(33, 'a'), bob.seq));
    EXPECT_EQ(garbled->expect("error")["code"], "too_large");

    // None of it cost the owner its seat, nor told Alice anything.
    EXPECT_TRUE(alice.client->drain().empty());
    bob.client = resumable("Bob");
    bob.client->send(resumeRequest(bob, bob.token, bob.seq));
    bob.client->expect("resumed");
}

TEST_F(Resume, AResumeTakesTheSeatFromAConnectionThatStillLooksAlive) {
    seatBoth();
    auto second = resumable("Bob");
    second->send(resumeRequest(bob, bob.token, bob.seq));
    second->expect("resumed");
    EXPECT_TRUE(alice.client->drain().empty()); // the seat was never away
    alice.client->send(call("others", "SignalPlayer", {1, true}));
    EXPECT_EQ(second->expect("call")["name"], "SignalPlayer");
    // The old socket's end is not the seat's.
    bob.client.reset();
    EXPECT_TRUE(alice.client->drain().empty());
    alice.client->send(call("others", "SignalPlayer", {0, true}));
    EXPECT_EQ(second->expect("call")["name"], "SignalPlayer");
}

TEST_F(Resume, AHeldSeatLeavesAfterTheGraceTimeOrWhenItMissedTooMuch) {
    struct Case {
        const char* what;
        double graceSeconds;
        std::size_t frames;
        int callsWhileAway;
    };
    // Each case can reach just one of the limits: 0.3 s becomes 300 ms with room for 256 frames
    // and no calls, while 600 s far outlasts the test and five calls exceed the four frames kept.
    for (const Case& c : {Case{"grace time over", 0.3, 256, 0}, Case{"missed too much", 600, 4, 5}}) {
        SCOPED_TRACE(c.what);
        Config config;
        config.resumeGrace = std::chrono::milliseconds(static_cast<long>(c.graceSeconds * 1000));
        config.resumeFrames = static_cast<std::size_t>(c.frames);
        startWith(config);
        seatBoth();
        bob.client.reset();
        alice.client->expect("playerReconnecting");
        for (int i = 0; i < c.callsWhileAway; ++i)
            alice.client->send(call("others", "SetStoneTo", {i, i, 0}));
        EXPECT_EQ(alice.client->expect("playerLeft")["member"], bob.member);
        auto late = resumable("Bob");
        late->send(resumeRequest(bob, bob.token, bob.seq));
        EXPECT_EQ(late->expect("error")["code"], "resume_refused");
        // The seat went back to the room.
        late->send({{"type", "joinRoom"}, {"name", "r0"}});
        // The room is for two and Alice is still in it, so this join works only if Bob's seat was
        // released.
        late->expect("joined");
    }
}

TEST_F(Resume, LeavingOnPurposeOrWithoutResumeIsLeavingAtOnce) {
    seatBoth();
    bob.client->send({{"type", "leaveRoom"}});
    bob.client->expect("left");
    // Bob could have resumed, but after a leaveRoom Alice hears playerLeft straight away, with no
    // playerReconnecting before it.
    EXPECT_EQ(alice.client->expect("playerLeft")["member"], bob.member);

    // A client that never said it can resume: dropped means gone, as it always was.
    auto old = player("Oldie");
    old->send({{"type", "joinRoom"}, {"name", "r0"}});
    json joined = old->expect("joined");
    EXPECT_FALSE(joined.contains("resume"));
    const int member = joined["you"];
    alice.client->expect("playerEntered");
    old.reset();
    EXPECT_EQ(alice.client->expect("playerLeft")["member"], member);

    // In a room of such clients alone, frames stay exactly as they were.
    auto ann = player("Ann"), ben = player("Ben");
    ann->send({{"type", "joinOrCreate"}, {"name", "r1"}, {"maxPlayers", 2}});
    ann->expect("joined");
    ben->send({{"type", "joinRoom"}, {"name", "r1"}});
    ben->expect("joined");
    ann->send(call("others", "SignalPlayer", {1, true}));
    EXPECT_FALSE(ben->expect("call").contains("seq"));
}

} // namespace
} // namespace quarnix::rooms::testing
