// Rooms spread over several quarnix-rooms nodes that share a directory in a real redis-server of
// the test's own: players meet across nodes through redirects, seats are never oversold, and the
// rooms of a node that stops leave the directory.

#include "AdminClient.h"
#include "PrometheusText.h"
#include "RedisHarness.h"
#include "RedisRoomDirectory.h"
#include "ServerFixture.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace quarnix::rooms::testing {
namespace {

// What parses without a Redis to talk to.
TEST(RedisSettings, UrlsAndTheirPasswords) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        unsigned short port;
        const char* password;
        int db;
    };
    const Case cases[] = {
        {"redis://127.0.0.1", true, "127.0.0.1", 6379, "", 0},
        {"redis://localhost:6400/2", true, "localhost", 6400, "", 2},
        {"redis://:s3cret@10.0.0.5:7000", true, "10.0.0.5", 7000, "s3cret", 0},
        {"redis://user:pa:ss@host:7000/1", true, "host", 7000, "pa:ss", 1},
        {"http://127.0.0.1", false, "", 0, "", 0},
        {"redis://", false, "", 0, "", 0},
        {"redis://host:0", false, "", 0, "", 0},
        {"redis://host:99999", false, "", 0, "", 0},
        {"redis://host/x", false, "", 0, "", 0},
    };
    for (const auto& c : cases) {
        std::string error;
        auto url = RedisUrl::parse(c.url, &error);
        ASSERT_EQ(url.has_value(), c.ok) << c.url << " " << error;
        if (!url) {
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->password, c.password) << c.url;
        EXPECT_EQ(url->database, c.db) << c.url;
        if (*c.password) {
            EXPECT_EQ(url->redacted().find(c.password), std::string::npos) << url->redacted();
        }
    }
}

TEST(RedisSettings, TheCommandLineAndTheEnvironment) {
    struct Case {
        std::vector<const char*> argv;
        std::vector<const char*> env;
        bool ok;
    };
    const Case cases[] = {
        {{"q"}, {}, true}, // in memory, as before
        {{"q", "--redis", "redis://127.0.0.1:6379", "--public-address", "rooms1.example:8650"}, {}, true},
        {{"q", "--redis", "redis://127.0.0.1:6379"}, {}, false}, // other nodes could not send anyone here
        {{"q", "--redis", "tcp://127.0.0.1"}, {}, false},
        {{"q", "--redis", "redis://h", "--public-address", "nohost"}, {}, false},
        {{"q", "--public-address", "h:1"}, {"QUARNIX_ROOMS_REDIS=redis://h"}, true},
    };
    for (const auto& c : cases) {
        std::vector<char*> env;
        std::vector<std::string> store(c.env.begin(), c.env.end());
        store.push_back("QUARNIX_ROOMS_REDIS_PASSWORD=from-env");
        for (auto& s : store) env.push_back(s.data());
        env.push_back(nullptr);
        auto r = parseConfig(static_cast<int>(c.argv.size()), c.argv.data(), env.data());
        EXPECT_EQ(r.error.empty(), c.ok) << c.argv.size() << " " << r.error;
        if (c.ok) {
            EXPECT_EQ(r.config.redisPassword, "from-env");
        }
    }
}

class RedisNodes : public ::testing::Test {
  protected:
    void SetUp() override {
        if (RedisServer::program().empty())
            GTEST_SKIP() << "redis-server is not installed; skipping the Redis tests";
        redis_ = std::make_unique<RedisServer>();
    }

    static std::unique_ptr<TestClient> player(const Node& node, const std::string& nickname) {
        auto c = std::make_unique<TestClient>(node.port());
        c->hello(nickname);
        return c;
    }

    // Sends `request` until the room directory takes it: a node whose link to Redis is not up yet,
    // just started or after Redis came back, answers "unavailable; try again". The first other answer.
    static json askOnceTheDirectoryAnswers(TestClient& client, const json& request) {
        json m;
        for (int i = 0; i < 50; ++i) {
            client.send(request);
            m = client.next();
            if (m.value("type", "") != "error" || m.value("code", "") != "unavailable") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return m;
    }

    // Goes where a redirect says and joins the room there; the answer to that join.
    static json follow(const json& redirect, std::unique_ptr<TestClient>& client, const std::string& nickname,
                       bool showHold = true) {
        const std::string address = redirect.at("address");
        auto colon = address.rfind(':');
        EXPECT_EQ(address.substr(0, colon), "127.0.0.1");
        client =
            std::make_unique<TestClient>(static_cast<unsigned short>(std::stoi(address.substr(colon + 1))));
        client->hello(nickname);
        json join = {{"type", "joinRoom"}, {"name", redirect.at("name")}};
        if (showHold && redirect.contains("hold")) join["hold"] = redirect["hold"];
        client->send(join);
        return client->next();
    }

    // A directory of this test's Redis, as a node with that public address has it.
    RedisDirectoryOptions directoryOptions(const std::string& address) const {
        RedisDirectoryOptions o;
        o.url = *RedisUrl::parse(redis_->url(), nullptr);
        o.publicAddress = address;
        return o;
    }

    // Seats held for redirected searchers who have not been let in yet, on every node.
    std::string heldSeats() const {
        return redis_->command({"EVAL",
                                "local n = 0 for _, k in ipairs(redis.call('KEYS', ARGV[1])) do "
                                "n = n + redis.call('ZCARD', k) end return n",
                                "0", "quarnix:holds:*"});
    }
    std::string seatsInRedis(const std::string& room) const {
        return redis_->command({"HGET", "quarnix:room:1.2.2\n" + room, "seats"});
    }
    // Waits, boundedly, for what Redis says to become the wanted answer; the last answer.
    template <typename Read> static std::string eventually(Read read, const std::string& wanted) {
        std::string got = read();
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             got != wanted && std::chrono::steady_clock::now() < until; got = read())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return got;
    }

    std::unique_ptr<RedisServer> redis_;
};

TEST_F(RedisNodes, PlayersOnDifferentNodesMeetByBoardFilter) {
    Node a(*redis_), b(*redis_);
    auto nineOnA = player(a, "Ann");
    nineOnA->send(publicRoom("MO9"));
    const std::string nineRoom = nineOnA->expect("joined")["room"]["name"];
    auto fourOnB = player(b, "Ben");
    fourOnB->send(publicRoom(4));
    const std::string fourRoom = fourOnB->expect("joined")["room"]["name"];

    struct Case {
        const Node* searchFrom;
        const char* filter;
        const Node* host;
        std::string room;
        TestClient* master;
        bool showHold; // false: a client from before holds, which joins by name alone
    };
    const Case cases[] = {
        {&b, "C0 = MO9", &a, nineRoom, nineOnA.get(), true},
        {&a, "C0 = 4", &b, fourRoom, fourOnB.get(), false},
    };
    std::vector<std::unique_ptr<TestClient>> seated; // in their rooms to the end
    for (const auto& c : cases) {
        auto& searcher = seated.emplace_back(player(*c.searchFrom, "Searcher"));
        searcher->send(search(c.filter));
        json redirect = searcher->expect("redirect");
        EXPECT_EQ(redirect["address"], c.host->address()) << c.filter;
        EXPECT_EQ(redirect["name"], c.room) << c.filter;
        EXPECT_EQ(redirect["request"], "joinRandom");
        EXPECT_EQ(redirect.value("hold", "").size(), 16u) << redirect.dump();

        json joined = follow(redirect, searcher, "Searcher", c.showHold);
        ASSERT_EQ(joined["type"], "joined") << joined.dump();
        EXPECT_FALSE(joined["created"]);
        EXPECT_EQ(joined["players"].size(), 2u);
        EXPECT_EQ(c.master->expect("playerEntered")["player"]["nickname"], "Searcher");
        // Relayed by the hosting node alone.
        searcher->send(call("others", "SetStoneTo", {3, 1, 0}));
        EXPECT_EQ(c.master->expect("call")["name"], "SetStoneTo");
    }
    // Both rooms are full now: nothing left to find from either node.
    auto late = player(a, "Late");
    for (const char* filter : {"C0 = MO9", "C0 = 4"}) {
        late->send(search(filter));
        EXPECT_EQ(late->expect("error")["code"], "no_match") << filter;
    }
    // Each seat counted once, whether the hold was shown or not.
    EXPECT_EQ(eventually([&] { return heldSeats(); }, "0"), "0");
    for (const auto& c : cases) EXPECT_EQ(seatsInRedis(c.room), "2") << c.filter;
}

TEST_F(RedisNodes, APrivateNameIsFoundOnItsNode) {
    Node a(*redis_), b(*redis_);
    auto host = player(a, "Host");
    host->send({{"type", "joinOrCreate"}, {"name", "k3x90"}, {"maxPlayers", 2}, {"visible", false}});
    EXPECT_TRUE(host->expect("joined")["created"]);

    struct Case {
        json request;
        const char* answer; // a redirect to a, or this error
    };
    const Case cases[] = {
        {{{"type", "joinOrCreate"}, {"name", "k3x90"}, {"maxPlayers", 2}}, "redirect"},
        {{{"type", "joinRoom"}, {"name", "k3x90"}}, "redirect"},
        {{{"type", "createRoom"}, {"name", "k3x90"}, {"maxPlayers", 2}}, "name_taken"},
        {{{"type", "joinRoom"}, {"name", "k3x91"}}, "room_not_found"},
    };
    auto guest = player(b, "Guest");
    for (const auto& c : cases) {
        guest->send(c.request);
        json m = guest->next();
        if (std::string(c.answer) == "redirect") {
            EXPECT_EQ(m["type"], "redirect") << m.dump();
            EXPECT_EQ(m["address"], a.address());
            EXPECT_EQ(m["name"], "k3x90");
        } else {
            EXPECT_EQ(m.value("code", ""), c.answer) << m.dump();
        }
    }
    guest->send(cases[0].request);
    json joined = follow(guest->expect("redirect"), guest, "Guest");
    ASSERT_EQ(joined["type"], "joined") << joined.dump();
    EXPECT_FALSE(joined["created"]);
    host->expect("playerEntered");

    // The room is full: one more from b is still sent to a, and a says so.
    auto third = player(b, "Third");
    third->send({{"type", "joinRoom"}, {"name", "k3x90"}});
    EXPECT_EQ(follow(third->expect("redirect"), third, "Third")["code"], "room_full");
}

TEST_F(RedisNodes, AResumeOnAnotherNodeIsSentToTheRoomsNodeAndOnlyThereChecked) {
    Node a(*redis_), b(*redis_);
    auto resumable = [](const Node& node) {
        auto c = std::make_unique<TestClient>(node.port());
        c->send({{"type", "hello"}, {"version", "1.2.2"}, {"nickname", "Guest"}, {"resume", true}});
        c->expect("welcome");
        return c;
    };
    auto host = player(a, "Host");
    host->send({{"type", "joinOrCreate"}, {"name", "away0"}, {"maxPlayers", 2}});
    host->expect("joined");
    auto guest = resumable(a);
    guest->send({{"type", "joinRoom"}, {"name", "away0"}});
    const json joined = guest->expect("joined");
    host->expect("playerEntered");
    guest.reset();
    host->expect("playerReconnecting");
    host->send({{"type", "call"}, {"target", "others"}, {"name", "SignalPlayer"}, {"args", {1, true}}});

    json resume = {{"type", "resume"},
                   {"room", "away0"},
                   {"member", joined["you"]},
                   {"token", joined["resume"]},
                   {"seq", joined["seq"]}};
    for (const std::string& token : {std::string(32, 'f'), joined["resume"].get<std::string>()}) {
        SCOPED_TRACE(token);
        resume["token"] = token;
        auto back = resumable(b);
        back->send(resume);
        // b knows where the room is, not its seats: the node that holds the seat checks the token.
        const json redirect = back->expect("redirect");
        EXPECT_EQ(redirect["address"], a.address());
        EXPECT_EQ(redirect["request"], "resume");
        back = resumable(a);
        back->send(resume);
        if (token != joined["resume"]) {
            EXPECT_EQ(back->expect("error")["code"], "resume_refused");
            continue;
        }
        back->expect("resumed");
        EXPECT_EQ(back->expect("call")["name"], "SignalPlayer");
        host->expect("playerReconnected");
    }
    // A room nobody hosts any more: refused wherever asked.
    resume["room"] = "gone0";
    auto lost = resumable(b);
    lost->send(resume);
    EXPECT_EQ(lost->expect("error")["code"], "resume_refused");
}

// The node's own count of a room's seats wins over a count in Redis that fell one short: the room
// never takes a player more than its maximum, and the refused claim puts Redis right again.
TEST_F(RedisNodes, AFullRoomStaysFullWhenRedisCountsASeatTooFew) {
    Node a(*redis_), b(*redis_);
    auto host = player(a, "Host");
    host->send(publicRoom(7));
    const std::string room = "1.2.2\n" + host->expect("joined")["room"]["name"].get<std::string>();
    const std::string key = "quarnix:room:" + room;
    auto guest = player(a, "Guest");
    guest->send(search("C0 = 7"));
    ASSERT_EQ(guest->expect("joined")["players"].size(), 2u);
    host->expect("playerEntered");

    struct Case {
        const Node* searchFrom;
        const char* answer; // to the search, or to the join after its redirect
    };
    const Case cases[] = {{&a, "no_match"}, {&b, "room_full"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // As Redis would list it with one seat free.
        redis_->command({"HSET", key, "seats", "1"});
        redis_->command({"ZADD", "quarnix:lobby:1.2.2\nsql\nmyLobby", "0", room});
        auto late = player(*c.searchFrom, "Late");
        late->send(search("C0 = 7"));
        json m = late->next();
        if (m["type"] == "redirect") m = follow(m, late, "Late");
        EXPECT_EQ(m.value("code", m.dump()), c.answer);
        EXPECT_EQ(redis_->command({"HGET", key, "seats"}), "2");
    }
    EXPECT_TRUE(host->drain().empty()) << "nobody else entered";
}

// 200 searchers race for the 100 free seats of 50 rooms spread over three nodes. Every search of one
// moment points at the same oldest room, so most redirected searchers find it full and search again.
// Each thread drives its share of searchers in step: all of them send, then all read, so that the
// searches of all threads are in flight together.
TEST_F(RedisNodes, ManyClientsNeverOverfillRoomsAcrossNodes) {
    constexpr int kNodes = 3, kRooms = 50, kMaxPlayers = 3, kClients = 200, kThreads = 8, kAttempts = 100;
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < kNodes; ++i) nodes.push_back(std::make_unique<Node>(*redis_));
    std::vector<std::unique_ptr<TestClient>> hosts;
    std::map<std::string, int> roomOf; // room name → index of its host
    for (int i = 0; i < kRooms; ++i) {
        hosts.push_back(player(*nodes[i % kNodes], "Host"));
        hosts.back()->send(publicRoom(1, kMaxPlayers));
        roomOf[hosts.back()->expect("joined")["room"]["name"].get<std::string>()] = i;
    }
    // A decoy of another board that must stay empty.
    auto decoy = player(*nodes[0], "Decoy");
    decoy->send(publicRoom(2, kMaxPlayers));
    decoy->expect("joined");

    std::mutex mutex;
    std::vector<int> seated(kRooms, 0); // searchers that got in, by room
    std::atomic<int> noMatch{0}, failures{0}, gaveUp{0}, mostAttempts{0};
    std::vector<std::vector<std::unique_ptr<TestClient>>> keep(kThreads); // seats are held until the end
    auto portOf = [&](const json& redirect) {
        const std::string address = redirect.at("address");
        auto colon = address.rfind(':');
        EXPECT_EQ(address.substr(0, colon), "127.0.0.1");
        return static_cast<unsigned short>(std::stoi(address.substr(colon + 1)));
    };
    auto joined = [&](const json& m, int t, std::unique_ptr<TestClient> client) {
        const std::string name = m["room"]["name"];
        auto room = roomOf.find(name);
        EXPECT_NE(room, roomOf.end()) << name; // never the decoy
        EXPECT_LE(m["players"].size(), static_cast<std::size_t>(kMaxPlayers)) << name;
        std::lock_guard lock(mutex);
        if (room != roomOf.end()) ++seated[static_cast<std::size_t>(room->second)];
        keep[static_cast<std::size_t>(t)].push_back(std::move(client));
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            try {
                // Searcher i searches from node i % kNodes.
                std::vector<std::unique_ptr<TestClient>> searching;
                for (int i = t; i < kClients; i += kThreads) {
                    searching.push_back(std::make_unique<TestClient>(nodes[i % kNodes]->port()));
                    searching.back()->send({{"type", "hello"}, {"version", "1.2.2"}, {"nickname", "P"}});
                }
                for (auto& c : searching) c->expect("welcome");
                for (int attempt = 1; attempt <= kAttempts && !searching.empty(); ++attempt) {
                    mostAttempts = std::max(mostAttempts.load(), attempt);
                    for (auto& c : searching) c->send(search("C0 = 1", kMaxPlayers));
                    std::vector<std::unique_ptr<TestClient>> again;
                    std::vector<std::pair<std::unique_ptr<TestClient>, std::unique_ptr<TestClient>>>
                        redirected;
                    for (auto& c : searching) {
                        json m = c->next();
                        if (m["type"] == "joined") {
                            joined(m, t, std::move(c));
                        } else if (m["type"] == "redirect") {
                            auto there = std::make_unique<TestClient>(portOf(m));
                            there->send({{"type", "hello"}, {"version", "1.2.2"}, {"nickname", "P"}});
                            there->send({{"type", "joinRoom"}, {"name", m["name"]}, {"hold", m["hold"]}});
                            redirected.emplace_back(std::move(c), std::move(there));
                        } else if (m.value("code", "") == "no_match") {
                            ++noMatch;
                        } else {
                            ADD_FAILURE() << m.dump();
                        }
                    }
                    for (auto& [home, there] : redirected) {
                        there->expect("welcome");
                        json m = there->next();
                        if (m["type"] == "joined") {
                            joined(m, t, std::move(there));
                        } else {
                            // Someone else was faster: search again from home.
                            EXPECT_EQ(m.value("code", ""), "room_full") << m.dump();
                            again.push_back(std::move(home));
                        }
                    }
                    searching = std::move(again);
                }
                gaveUp += static_cast<int>(searching.size());
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(gaveUp.load(), 0);
    // Every seat taken, none twice: by the answers, by the hosts and by the directory.
    int total = 0;
    for (const auto& [name, i] : roomOf) {
        const std::size_t index = static_cast<std::size_t>(i);
        EXPECT_EQ(seated[index], kMaxPlayers - 1) << name;
        total += seated[index];
        int entered = 0;
        for (const auto& m : hosts[index]->drain()) entered += m.value("type", "") == "playerEntered";
        EXPECT_EQ(entered, kMaxPlayers - 1) << name;
        EXPECT_EQ(redis_->command({"HGET", "quarnix:room:1.2.2\n" + name, "seats"}),
                  std::to_string(kMaxPlayers))
            << name;
    }
    EXPECT_EQ(total, kRooms * (kMaxPlayers - 1));
    EXPECT_EQ(noMatch.load(), kClients - total);
    // Every hold a searcher came with is settled by its node's next renewal, the counts unchanged.
    EXPECT_EQ(eventually([&] { return heldSeats(); }, "0"), "0");
    for (const auto& [name, i] : roomOf) EXPECT_EQ(seatsInRedis(name), std::to_string(kMaxPlayers)) << name;
    EXPECT_TRUE(decoy->drain().empty());
    ::testing::Test::RecordProperty("mostAttempts", mostAttempts.load());
}

// The racing is the directory's own: two nodes in this process claim seats from many threads, with
// no network between players and directory to spread the calls out.
TEST_F(RedisNodes, TwoDirectoriesNeverHandOutMoreSeatsThanARoomHas) {
    RedisRoomDirectory a(directoryOptions("a:1"), 1000, 16, 32), b(directoryOptions("b:1"), 1000, 16, 32);
    RedisRoomDirectory* dirs[] = {&a, &b};
    const LobbyRef lobby{"race", LobbyKind::Sql};
    std::map<const Room*, int> seats;
    std::vector<std::shared_ptr<Room>> rooms;
    for (int i = 0; i < 20; ++i) {
        RoomOptions o;
        o.maxPlayers = 2 + i % 3;
        o.props = {{"C0", 5}};
        o.lobbyProps = {"C0"};
        auto r = dirs[i % 2]->create("1.2.2", lobby, o);
        ASSERT_TRUE(std::holds_alternative<RoomDirectory::Ticket>(r));
        rooms.push_back(std::get<RoomDirectory::Ticket>(r).room);
        seats[rooms.back().get()] = 1;
    }
    auto filter = std::get<Filter>(Filter::parse("C0 = 5", {"C0"}));
    std::mutex mutex;
    std::atomic<int> redirects{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            RedisRoomDirectory& home = *dirs[t % 2];
            RedisRoomDirectory& other = *dirs[1 - t % 2];
            for (int i = 0; i < 30; ++i) {
                auto r = home.joinRandom("1.2.2", lobby, filter, 0, nullptr);
                auto* ticket = std::get_if<RoomDirectory::Ticket>(&r);
                if (ticket && !ticket->room) {
                    ++redirects;
                    EXPECT_EQ(ticket->redirectAddress, t % 2 ? "a:1" : "b:1");
                    r = other.join("1.2.2", ticket->redirectName, ticket->redirectHold);
                    ticket = std::get_if<RoomDirectory::Ticket>(&r);
                }
                if (!ticket) continue;
                ASSERT_TRUE(ticket->room);
                std::lock_guard lock(mutex);
                ++seats[ticket->room.get()];
            }
        });
    }
    for (auto& t : threads) t.join();
    int total = 0, capacity = 0;
    for (const auto& room : rooms) {
        EXPECT_LE(seats[room.get()], room->maxPlayers()) << room->name();
        total += seats[room.get()];
        capacity += room->maxPlayers();
    }
    // 480 tries for 39 free seats: every seat is taken, and none twice.
    EXPECT_EQ(total, capacity);
    EXPECT_GT(redirects.load(), 0);
    auto none = a.joinRandom("1.2.2", lobby, filter, 0, nullptr);
    EXPECT_EQ(std::get<ErrorCode>(none), ErrorCode::NoMatch);
}

// Searchers that create a room when nothing matches, all at once on two nodes: each search and its
// creation are one step, so they pair up instead of each waiting alone in a room of its own.
TEST_F(RedisNodes, SearchersThatCreateWhenNothingMatchesPairUp) {
    RedisRoomDirectory a(directoryOptions("a:1"), 1000, 16, 32), b(directoryOptions("b:1"), 1000, 16, 32);
    RedisRoomDirectory* dirs[] = {&a, &b};
    const LobbyRef lobby{"pairs", LobbyKind::Sql};
    auto filter = std::get<Filter>(Filter::parse("C0 = 4", {"C0"}));
    RoomOptions create;
    create.maxPlayers = 2;
    create.props = {{"C0", 4}};
    create.lobbyProps = {"C0"};
    constexpr int kThreads = 8, kRounds = 50;
    std::mutex mutex;
    std::map<const Room*, int> seats;
    std::vector<std::shared_ptr<Room>> keep;
    std::atomic<int> created{0}, redirects{0}, others{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            RedisRoomDirectory& home = *dirs[t % 2];
            for (int i = 0; i < kRounds; ++i) {
                auto r = home.joinRandom("1.2.2", lobby, filter, 2, &create);
                auto* ticket = std::get_if<RoomDirectory::Ticket>(&r);
                if (ticket && !ticket->room) {
                    // Another node's room: joined there, as the client would after the redirect.
                    ++redirects;
                    r = dirs[1 - t % 2]->join("1.2.2", ticket->redirectName, ticket->redirectHold);
                    ticket = std::get_if<RoomDirectory::Ticket>(&r);
                }
                if (!ticket) {
                    ++others; // full by the time the redirected join came
                    continue;
                }
                created += ticket->created;
                std::lock_guard lock(mutex);
                ++seats[ticket->room.get()];
                keep.push_back(ticket->room);
            }
        });
    }
    for (auto& t : threads) t.join();
    int total = 0, alone = 0;
    for (const auto& [room, n] : seats) {
        EXPECT_LE(n, 2);
        total += n;
        alone += n == 1;
    }
    EXPECT_EQ(total + others.load(), kThreads * kRounds);
    EXPECT_EQ(static_cast<int>(seats.size()), created.load());
    // A redirected join that came too late leaves its searcher out, not alone in a room of its own;
    // only the last room made may still wait for its second player.
    EXPECT_LE(alone, 1) << "rooms " << seats.size() << ", redirects " << redirects.load();
}

// Redis evaluates the node's parsed filter itself (Lua, over the stored JSON of the shown props):
// every filter must pick the same rooms, in the same order, as the C++ filter over the memory
// directory's listings.
TEST_F(RedisNodes, FiltersPickTheSameRoomsInRedisAsInMemory) {
    RedisDirectoryOptions o;
    o.url = *RedisUrl::parse(redis_->url(), nullptr);
    o.publicAddress = "a:1";
    RedisRoomDirectory redisDirectory(o, 10000, 16, 32);
    MemoryRoomDirectory memoryDirectory(10000, 16, 32);
    const std::vector<std::string> filterable{"C0", "C1", "C2", "F"};
    // Shown props of the rooms, oldest first; C2 is a prop of every room but shown by none.
    const std::vector<Properties> shown = {
        {{"C0", 5}, {"C1", "abc"}},
        {{"C0", 4}, {"C1", "MO9"}},
        {{"C0", -3}},
        {{"C1", "MO10"}},
        {{"C0", "5"}}, // the text 5, not the number
        {{"C0", 2147483647}, {"C1", "Zeta"}},
        {{"C0", 0}, {"C1", ""}, {"F", true}},
        {},
        {{"C0", 6}, {"C1", "abd"}},
        {{"C1", "\xc3\xa9t\xc3\xa9"}}, // bytes above 127 sort after every ASCII letter
    };
    struct Case {
        const char* filter;
        std::vector<int> rooms; // that match, oldest first
    };
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"C0 = 5", {0}},
        {"C0 == '5'", {4}},
        {"C0 <> 5", {1, 2, 5, 6, 8}}, // only numbers are unequal to a number
        {"C0 != 5", {1, 2, 5, 6, 8}},
        {"C0 < 5", {1, 2, 6}},
        {"C0 <= 5", {0, 1, 2, 6}},
        {"C0 > 5", {5, 8}},
        {"C0 >= 5", {0, 5, 8}},
        {"C0 = -3", {2}},
        {"C0 > 2147483646", {5}},
        {"C0 = 2147483648", {}},
        {"C0 < 99999999999", {0, 1, 2, 5, 6, 8}},
        {"C0 > -99999999999", {0, 1, 2, 5, 6, 8}},
        {"C1 = MO9", {1}},
        {"C1 < MO9", {3, 6}},   // MO10 sorts before MO9 as text
        {"C1 >= a", {0, 8, 9}}, // byte order: Z before a, whatever Redis's locale says
        {"C1 > Zeta", {0, 8, 9}},
        {"C1 <= abc", {0, 1, 3, 5, 6}},
        {"C1 = ''", {6}},
        {"C1 <> abc", {1, 3, 5, 6, 8, 9}},
        {"C1 >= '\xc3\xa9'", {9}},
        {"C1 = 5", {}}, // a text never equals a number
        {"F = 1", {}},  // booleans compare with nothing
        {"F <> 1", {}},
        {"C2 = 1", {}},                            // not shown by the lobby
        {"C2 <> 1", {}},                           // missing is false for <> too
        {"C0 = 5 OR C0 = 4 AND C1 = MO9", {0, 1}}, // AND before OR
        {"(C0 = 5 OR C0 = 4) AND C1 = MO9", {1}},
        {"C1 = MO9 AND C0 = 4 OR C0 = 6", {1, 8}},
        {"C0 = 6 OR C1 = MO10 AND (C0 = 1 OR C0 <> 1)", {8}},
        {"((C0 >= 0) AND (C0 <= 5))", {0, 1, 6}},
        {"C0 = 5 or C0 = 6 and C1 = abd", {0, 8}},
        {"C0 = 0 OR C0 = 1 OR C0 = 2 OR C0 = 3 OR C0 = 4", {1, 6}},
        {"C0 < 0 OR (C1 > M AND (C1 < N OR C0 = 6)) AND C0 >= 4", {1, 2, 8}},
        {"C0 >= 0 AND C0 <= 6 AND C1 <> abc AND C1 <> abd", {1, 6}},
    };
    RoomDirectory* directories[] = {&memoryDirectory, &redisDirectory};
    std::vector<std::shared_ptr<Room>> keep; // every seat stays taken, so each room is found once
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto parsed = Filter::parse(c.filter, filterable);
        ASSERT_TRUE(std::holds_alternative<Filter>(parsed)) << c.filter;
        const Filter& filter = std::get<Filter>(parsed);
        for (RoomDirectory* directory : directories) {
            const std::string where = directory == &memoryDirectory ? "memory" : "Redis";
            const LobbyRef lobby{"filters" + std::to_string(i), LobbyKind::Sql};
            for (std::size_t k = 0; k < shown.size(); ++k) {
                RoomOptions options;
                options.name = "f" + std::to_string(i) + "-" + std::to_string(k);
                options.maxPlayers = 2;
                options.props = shown[k];
                options.props["C2"] = 1;
                for (const auto& [name, value] : shown[k]) options.lobbyProps.push_back(name);
                auto r = directory->create("1.2.2", lobby, options);
                ASSERT_TRUE(std::holds_alternative<RoomDirectory::Ticket>(r)) << where;
                keep.push_back(std::get<RoomDirectory::Ticket>(r).room);
            }
            std::vector<int> found;
            for (std::size_t k = 0; k <= shown.size(); ++k) {
                auto r = directory->joinRandom("1.2.2", lobby, filter, 2, nullptr);
                if (auto* error = std::get_if<ErrorCode>(&r)) {
                    EXPECT_EQ(*error, ErrorCode::NoMatch) << where << " " << c.filter;
                    break;
                }
                const auto& ticket = std::get<RoomDirectory::Ticket>(r);
                ASSERT_TRUE(ticket.room) << where << " " << c.filter;
                const std::string& name = ticket.room->name();
                found.push_back(std::stoi(name.substr(name.find('-') + 1)));
                keep.push_back(ticket.room);
            }
            EXPECT_EQ(found, c.rooms) << where << ": " << c.filter;
        }
    }
}

// The round trips to Redis of each kind of join-random answer, after the scripts are loaded.
TEST_F(RedisNodes, AJoinRandomIsOneRoundTrip) {
    auto options = [&](const std::string& address) {
        RedisDirectoryOptions o = directoryOptions(address);
        o.renewEvery = std::chrono::minutes(1); // no renewal among the counted calls
        o.nodeTtl = std::chrono::minutes(2);
        return o;
    };
    RedisRoomDirectory a(options("a:1"), 1000, 16, 32), b(options("b:1"), 1000, 16, 32);
    const LobbyRef lobby{"trips", LobbyKind::Sql};
    auto filter = [](const char* text) { return std::get<Filter>(Filter::parse(text, {"C0"})); };
    auto room = [](int key, std::optional<std::string> name = std::nullopt) {
        RoomOptions o;
        o.name = std::move(name);
        o.maxPlayers = 2;
        o.props = {{"C0", key}};
        o.lobbyProps = {"C0"};
        return o;
    };
    std::vector<std::shared_ptr<Room>> keep;
    // Rooms that do not match lie before the ones that do, so the script walks past them.
    for (int i = 0; i < 20; ++i)
        keep.push_back(std::get<RoomDirectory::Ticket>(b.create("1.2.2", lobby, room(9))).room);
    keep.push_back(std::get<RoomDirectory::Ticket>(a.create("1.2.2", lobby, room(1))).room);
    keep.push_back(std::get<RoomDirectory::Ticket>(b.create("1.2.2", lobby, room(2))).room);
    a.joinRandom("1.2.2", lobby, filter("C0 = 7"), 0, nullptr); // loads the script

    const RoomOptions createSeven = room(7), createTaken = room(7, "taken");
    keep.push_back(std::get<RoomDirectory::Ticket>(a.create("1.2.2", lobby, room(8, "taken"))).room);
    struct Case {
        const char* what;
        const char* filter;
        const RoomOptions* createIfNone;
        const char* answer; // joined, created, redirect or an error
    };
    const Case cases[] = {
        {"a room of this node", "C0 = 1", nullptr, "joined"},
        {"a room of another node", "C0 = 2", nullptr, "redirect"},
        {"no room", "C0 = 3", nullptr, "no_match"},
        {"no room, so one is made", "C0 = 3", &createSeven, "created"},
        {"the room just made", "C0 = 7", nullptr, "joined"},
        {"no room, and the name to make exists", "C0 = 3", &createTaken, "name_taken"},
    };
    for (const auto& c : cases) {
        const auto before = a.roundTrips();
        auto r = a.joinRandom("1.2.2", lobby, filter(c.filter), 0, c.createIfNone);
        EXPECT_EQ(a.roundTrips() - before, 1u) << c.what;
        std::string answer;
        if (auto* error = std::get_if<ErrorCode>(&r)) {
            answer = *error == ErrorCode::NoMatch     ? "no_match"
                     : *error == ErrorCode::NameTaken ? "name_taken"
                                                      : "other";
        } else {
            const auto& t = std::get<RoomDirectory::Ticket>(r);
            answer = !t.room ? "redirect" : t.created ? "created" : "joined";
            if (t.room) keep.push_back(t.room);
            if (!t.room) {
                // The seat was taken by the search: the hosting node lets the searcher in on its own.
                const auto hostBefore = b.roundTrips();
                auto there = b.join("1.2.2", t.redirectName, t.redirectHold);
                EXPECT_EQ(b.roundTrips() - hostBefore, 0u) << c.what;
                ASSERT_TRUE(std::holds_alternative<RoomDirectory::Ticket>(there)) << c.what;
                keep.push_back(std::get<RoomDirectory::Ticket>(there).room);
            }
        }
        EXPECT_EQ(answer, c.answer) << c.what;
    }
}

// A searcher sent to another node who never gets there: the seat held for them comes back after the
// hold time; a room that its last player left goes at once, held seats or not.
TEST_F(RedisNodes, ASeatHeldForASearcherWhoNeverArrivesComesBack) {
    auto options = [&](const std::string& address) {
        RedisDirectoryOptions o = directoryOptions(address);
        o.renewEvery = std::chrono::milliseconds(50);
        o.holdTime = std::chrono::milliseconds(1500);
        return o;
    };
    RedisRoomDirectory a(options("a:1"), 1000, 16, 32), b(options("b:1"), 1000, 16, 32);
    const LobbyRef lobby{"noshow", LobbyKind::Sql};
    const auto filter = std::get<Filter>(Filter::parse("C0 = 1", {"C0"}));
    RoomOptions o;
    o.maxPlayers = 2;
    o.props = {{"C0", 1}};
    o.lobbyProps = {"C0"};
    auto host = std::get<RoomDirectory::Ticket>(b.create("1.2.2", lobby, o)).room;
    const std::string name = host->name();
    auto found = [&] {
        auto r = a.joinRandom("1.2.2", lobby, filter, 2, nullptr);
        const auto* t = std::get_if<RoomDirectory::Ticket>(&r);
        return t && !t->room && t->redirectName == name && t->redirectHold.size() == 16 ? "redirect"
               : t                                                                      ? "other"
               : std::get<ErrorCode>(r) == ErrorCode::NoMatch                           ? "no_match"
                                                                                        : "error";
    };

    ASSERT_EQ(std::string(found()), "redirect");
    EXPECT_EQ(seatsInRedis(name), "2");
    EXPECT_EQ(heldSeats(), "1");
    EXPECT_EQ(std::string(found()), "no_match") << "the held seat fills the room";
    // Held again once the first hold ran out; the second is the one left.
    EXPECT_EQ(eventually(found, "redirect"), "redirect");
    EXPECT_EQ(seatsInRedis(name), "2");
    EXPECT_EQ(heldSeats(), "1");

    // The host leaves with the seat still held: the room goes at once, as nobody can join a room its
    // node no longer hosts, and the hold is swept when it runs out.
    b.release(*host);
    EXPECT_EQ(redis_->command({"EXISTS", "quarnix:room:1.2.2\n" + name}), "0");
    EXPECT_EQ(std::string(found()), "no_match");
    EXPECT_EQ(eventually([&] { return heldSeats(); }, "0"), "0");
}

// A hold is the client's word: the hosting node lets a player in by it only within the room's
// maximum, and its next renewal corrects Redis's count for a hold that no search gave.
TEST_F(RedisNodes, AJoinWithAHoldNoSearchGaveIsCountedAtTheNextRenewal) {
    RedisDirectoryOptions fast = directoryOptions("b:1");
    fast.renewEvery = std::chrono::milliseconds(50);
    RedisRoomDirectory a(directoryOptions("a:1"), 1000, 16, 32), b(fast, 1000, 16, 32);
    const LobbyRef lobby{"forged", LobbyKind::Sql};
    RoomOptions o;
    o.maxPlayers = 3;
    o.props = {{"C0", 1}};
    o.lobbyProps = {"C0"};
    std::vector<std::shared_ptr<Room>> players{
        std::get<RoomDirectory::Ticket>(b.create("1.2.2", lobby, o)).room};
    const std::string name = players[0]->name();
    auto answer = [&](const RoomDirectory::Result& r) -> std::string {
        if (const auto* t = std::get_if<RoomDirectory::Ticket>(&r)) {
            if (!t->room) return "redirect";
            players.push_back(t->room);
            return "joined";
        }
        return std::string(errorCodeName(std::get<ErrorCode>(r)));
    };

    EXPECT_EQ(answer(b.join("1.2.2", name, "0123456789abcdef")), "joined");
    EXPECT_EQ(eventually([&] { return seatsInRedis(name); }, "2"), "2");

    auto r = a.joinRandom("1.2.2", lobby, std::get<Filter>(Filter::parse("C0 = 1", {"C0"})), 3, nullptr);
    ASSERT_EQ(answer(r), "redirect");
    const std::string hold = std::get<RoomDirectory::Ticket>(r).redirectHold;
    EXPECT_EQ(seatsInRedis(name), "3");
    struct Case {
        const char* what;
        std::string name, hold;
        const char* answer;
    };
    const Case cases[] = {
        {"the hold the search gave", name, hold, "joined"},
        {"that hold again", name, hold, "room_full"}, // asks Redis, which counts the room full
        {"a made-up hold for the full room", name, "fedcba9876543210", "room_full"},
        {"a hold for a room this node does not have", "nowhere", hold, "room_not_found"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(b.join("1.2.2", c.name, c.hold)), c.answer) << c.what;
    EXPECT_EQ(players.size(), 3u);
    // Settled by the renewals: the count is the players present, and stays so.
    EXPECT_EQ(eventually([&] { return heldSeats(); }, "0"), "0");
    const auto renewals = b.roundTrips();
    for (int i = 0; i < 500 && b.roundTrips() < renewals + 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seatsInRedis(name), "3");
}

TEST_F(RedisNodes, TheRoomsOfAKilledNodeLeaveAndDoNotComeBack) {
    auto b = std::make_unique<Node>(*redis_);
    auto a = std::make_unique<Node>(*redis_);
    auto host = player(*a, "Host");
    host->send({{"type", "joinOrCreate"}, {"name", "lost"}, {"maxPlayers", 2}});
    host->expect("joined");
    auto boardHost = player(*a, "Host2");
    boardHost->send(publicRoom(3));
    boardHost->expect("joined");
    EXPECT_EQ(redis_->command({"EXISTS", "quarnix:room:1.2.2\nlost"}), "1");

    auto guest = player(*b, "Guest");
    guest->send({{"type", "joinRoom"}, {"name", "lost"}});
    EXPECT_EQ(guest->expect("redirect")["address"], a->address());

    a->kill();
    const auto killed = std::chrono::steady_clock::now();
    std::string answer;
    while (std::chrono::steady_clock::now() - killed < std::chrono::seconds(8)) {
        guest->send({{"type", "joinRoom"}, {"name", "lost"}});
        json m = guest->next();
        answer = m.value("code", m.value("type", ""));
        if (answer != "redirect") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(answer, "room_not_found");
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(6));
    guest->send(search("C0 = 3"));
    EXPECT_EQ(guest->expect("error")["code"], "no_match");
    // b's next renewal sweeps whatever no join touched.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (redis_->command({"SCARD", "quarnix:nodes"}) != "1" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(redis_->command({"SCARD", "quarnix:nodes"}), "1");
    EXPECT_EQ(redis_->command({"EXISTS", "quarnix:room:1.2.2\nlost"}), "0");
    EXPECT_EQ(redis_->command({"ZCARD", "quarnix:lobby:1.2.2\nsql\nmyLobby"}), "0");

    // A new process is a new node: the old rooms stay gone, and the name is free again.
    a = std::make_unique<Node>(*redis_);
    auto again = player(*a, "Again");
    again->send({{"type", "joinRoom"}, {"name", "lost"}});
    EXPECT_EQ(again->expect("error")["code"], "room_not_found");
    again->send({{"type", "joinOrCreate"}, {"name", "lost"}, {"maxPlayers", 2}});
    EXPECT_TRUE(again->expect("joined")["created"]);
}

TEST_F(RedisNodes, ListingChangesReachTheOtherNodes) {
    Node a(*redis_), b(*redis_);
    auto host = player(a, "Host");
    // Room for the host and for each search that finds it: every redirect holds a seat for its
    // searcher, who never goes.
    host->send(publicRoom(6, 4));
    const std::string room = host->expect("joined")["room"]["name"];
    auto searcher = player(b, "Searcher");

    struct Case {
        json change;
        const char* filter;
        bool found;
    };
    const Case cases[] = {
        {json::object(), "C0 = 6", true},
        {{{"open", false}}, "C0 = 6", false},
        {{{"open", true}, {"visible", false}}, "C0 = 6", false},
        {{{"visible", true}, {"props", {{"C0", 7}}}}, "C0 = 6", false},
        {json::object(), "C0 = 7", true},
    };
    for (const auto& c : cases) {
        if (!c.change.empty()) {
            json set = c.change;
            set["type"] = "setRoom";
            host->send(set);
            host->drain();
        }
        searcher->send(search(c.filter, 4));
        json m = searcher->next();
        if (c.found) {
            EXPECT_EQ(m["type"], "redirect") << c.change.dump() << " " << m.dump();
            EXPECT_EQ(m.value("name", ""), room);
        } else {
            EXPECT_EQ(m.value("code", ""), "no_match") << c.change.dump() << " " << m.dump();
        }
    }
}

// A node that cannot register says why and exits, instead of listening and answering "unavailable".
TEST_F(RedisNodes, ANodeThatCannotRegisterStopsWithTheReasonAndNeverLogsThePassword) {
    const std::string secret = "pw-" + std::to_string(::getpid()) + "-x7Q";
    RedisServer guarded({"--requirepass", secret});
    const char* binaryPath = std::getenv("QUARNIX_ROOMS_BINARY");
    ASSERT_NE(binaryPath, nullptr) << "QUARNIX_ROOMS_BINARY is not set";
    const std::string binary = binaryPath;
    const std::string nobody = "redis://127.0.0.1:" + std::to_string(freePort());
    struct Case {
        std::string url;
        const char* password; // nullptr: none given
        const char* reason;   // nullptr: it serves
    };
    for (const Case& c :
         {Case{guarded.url(), secret.c_str(), nullptr}, Case{guarded.url(), "wrong-x7Q", "WRONGPASS"},
          Case{guarded.url(), nullptr, "NOAUTH"}, Case{nobody, nullptr, "refused"}}) {
        const std::string logPath =
            ::testing::TempDir() + "refused-node-" + std::to_string(::getpid()) + ".log";
        std::vector<std::pair<std::string, std::string>> env;
        if (c.password) env.emplace_back("QUARNIX_ROOMS_REDIS_PASSWORD", c.password);
        const auto port = freePort();
        Child node(binary,
                   {"--address", "127.0.0.1", "--port", std::to_string(port), "--redis", c.url,
                    "--public-address", "127.0.0.1:" + std::to_string(port), "--log-level", "debug"},
                   logPath, env);
        const std::string line = node.readLine(std::chrono::seconds(10));
        if (!c.reason) {
            ASSERT_NE(line.find("listening on"), std::string::npos) << line;
            auto client = std::make_unique<TestClient>(port);
            client->hello("P");
            client->send({{"type", "joinOrCreate"}, {"name", "locked"}, {"maxPlayers", 2}});
            EXPECT_EQ(client->next()["type"], "joined");
            node.kill();
        } else {
            EXPECT_EQ(line.find("listening"), std::string::npos) << line;
            EXPECT_EQ(node.exitStatus(std::chrono::seconds(10)), 1) << c.url;
        }
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        const std::string log = text.str();
        std::remove(logPath.c_str());
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
        EXPECT_EQ(log.find("wrong-x7Q"), std::string::npos) << log;
        if (c.reason) {
            EXPECT_NE(log.find("cannot start: not registered in Redis at"), std::string::npos) << log;
            EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        }
        if (c.password) { // where it connects, with the password masked
            EXPECT_NE(log.find("redis://:***@127.0.0.1:" + std::to_string(guarded.port())), std::string::npos)
                << log;
        }
    }
}

// Health as a load balancer sees it: unready while Redis is away, ready once it is back, and the
// Redis round trips on the scrape.
TEST_F(RedisNodes, HealthFollowsRedisAndTheScrapeCountsItsRoundTrips) {
    Node node(*redis_, {"--admin-port", "0"});
    auto healthEventually = [&](int wanted) {
        int status = adminGet(node.adminPort(), "/healthz").status;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
             status != wanted && std::chrono::steady_clock::now() < until;
             status = adminGet(node.adminPort(), "/healthz").status)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return status;
    };
    EXPECT_EQ(healthEventually(200), 200);
    auto m = parsePrometheus(adminGet(node.adminPort(), "/metrics").body);
    EXPECT_GE(m["quarnix_rooms_redis_round_trips_total"], 1);
    EXPECT_GE(m["quarnix_rooms_redis_latency_seconds_count"], 1);
    EXPECT_EQ(m["quarnix_rooms_redis_latency_seconds_bucket{le=\"+Inf\"}"],
              m["quarnix_rooms_redis_latency_seconds_count"]);

    redis_->kill();
    EXPECT_EQ(healthEventually(503), 503);
    AdminAnswer down = adminGet(node.adminPort(), "/healthz");
    EXPECT_NE(down.body.find("not registered in Redis"), std::string::npos) << down.body;
    m = parsePrometheus(adminGet(node.adminPort(), "/metrics").body);
    EXPECT_EQ(m["quarnix_rooms_ready"], 0);
    EXPECT_GE(m["quarnix_rooms_redis_failures_total"], 1);

    redis_->start();
    EXPECT_EQ(healthEventually(200), 200);
}

TEST_F(RedisNodes, MatchesWorkAgainAfterRedisRestarts) {
    Node a(*redis_), b(*redis_);
    auto waiting = player(a, "Waiting");
    waiting->send({{"type", "joinOrCreate"}, {"name", "before"}, {"maxPlayers", 2}});
    waiting->expect("joined");
    redis_->kill();
    auto early = player(a, "Early");
    early->send({{"type", "joinOrCreate"}, {"name", "during"}, {"maxPlayers", 2}});
    EXPECT_EQ(early->expect("error")["code"], "unavailable");

    redis_->start();
    auto host = player(a, "Host");
    json m;
    for (int i = 0; i < 50; ++i) {
        host->send({{"type", "joinOrCreate"}, {"name", "after"}, {"maxPlayers", 2}});
        m = host->next();
        if (m["type"] == "joined") break;
        EXPECT_EQ(m.value("code", ""), "unavailable") << m.dump();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(m["type"], "joined") << m.dump();
    auto guest = player(b, "Guest");
    guest->send({{"type", "joinOrCreate"}, {"name", "after"}, {"maxPlayers", 2}});
    json joined = follow(guest->expect("redirect"), guest, "Guest");
    EXPECT_EQ(joined["type"], "joined") << joined.dump();
    host->expect("playerEntered");

    // The room that waited through the outage is listed again by a's next renewal.
    auto late = player(b, "Late");
    for (int i = 0; i < 40; ++i) {
        late->send({{"type", "joinRoom"}, {"name", "before"}});
        m = late->next();
        if (m["type"] == "redirect") break;
        // Asking again and again for a name not (yet) there is what a guesser does: slowed down.
        EXPECT_TRUE(m.value("code", "") == "room_not_found" || m.value("code", "") == "rate_limited")
            << m.dump();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(m["type"], "redirect") << m.dump();
    joined = follow(m, late, "Late");
    EXPECT_EQ(joined["type"], "joined") << joined.dump();
    EXPECT_EQ(joined["players"].size(), 2u);
    waiting->expect("playerEntered");
}

// A friend's waiting room on a outlives an empty Redis; someone on b who asks for its name before a
// has listed it again must be sent to it, not handed a second room of that name.
TEST_F(RedisNodes, ANameStaysWithItsRoomWhenRedisComesBackEmpty) {
    Node a(*redis_), b(*redis_);
    auto host = player(a, "Host");
    host->send({{"type", "joinOrCreate"}, {"name", "friends0"}, {"maxPlayers", 2}, {"visible", false}});
    host->expect("joined");
    auto other = player(a, "Other"); // a second room on a, so that the count shows
    other->send({{"type", "createRoom"}, {"maxPlayers", 2}});
    other->expect("joined");
    redis_->kill();
    redis_->start();

    auto guest = player(b, "Guest");
    const json m = askOnceTheDirectoryAnswers(
        *guest, {{"type", "joinOrCreate"}, {"name", "friends0"}, {"maxPlayers", 2}});
    ASSERT_EQ(m["type"], "redirect") << m.dump();
    EXPECT_EQ(m["address"], a.address());
    json joined = follow(m, guest, "Guest");
    EXPECT_EQ(joined["type"], "joined") << joined.dump();
    EXPECT_EQ(joined["players"].size(), 2u);
    host->expect("playerEntered");
    EXPECT_NE(a.log().find("of its 2 rooms, listed 2 again"), std::string::npos) << a.log();
}

// When a node lists its rooms again and finds one's name taken by a live room of another node, the
// older room keeps the name, and the node says so.
TEST_F(RedisNodes, ARoomListedAgainMeetsANamesakeAndTheOlderKeepsTheName) {
    struct Case {
        const char* rivalBorn; // ms since the epoch
        bool ourRoomKeepsIt;
        const char* logged;
    };
    const Case cases[] = {
        {"99999999999999", true, "this older room keeps the name"},
        {"1", false, "has an older namesake on node nrival"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        Node a(*redis_), b(*redis_);
        auto host = player(a, "Host");
        const json joined = askOnceTheDirectoryAnswers(
            *host, {{"type", "joinOrCreate"}, {"name", "friends0"}, {"maxPlayers", 2}});
        ASSERT_EQ(joined.value("type", ""), "joined") << joined.dump();
        // In one step, as Redis sees it: a's registration and room gone, a rival's room of that name.
        redis_->command(
            {"EVAL",
             "for _, k in ipairs(redis.call('KEYS', 'quarnix:node:*')) do redis.call('DEL', k) end "
             "redis.call('DEL', KEYS[1]) "
             "redis.call('SET', 'quarnix:node:nrival', '127.0.0.1:1', 'PX', 60000) "
             "redis.call('SADD', 'quarnix:nodes', 'nrival') "
             "redis.call('SADD', 'quarnix:noderooms:nrival', ARGV[1]) "
             "redis.call('HSET', KEYS[1], 'node', 'nrival', 'lobby', ARGV[3], 'seq', 1, "
             "'max', 2, 'seats', 1, 'open', 1, 'visible', 1, 'shown', '{}', 'born', ARGV[2]) "
             "return 1",
             "1", "quarnix:room:1.2.2\nfriends0", "1.2.2\nfriends0", c.rivalBorn, "1.2.2\ndefault\n"});
        eventually([&] { return std::to_string(a.log().find("registration had gone") != std::string::npos); },
                   "1");
        EXPECT_NE(a.log().find(c.logged), std::string::npos) << a.log();
        auto guest = player(b, "Guest");
        guest->send({{"type", "joinRoom"}, {"name", "friends0"}});
        json m = guest->expect("redirect");
        EXPECT_EQ(m["address"], c.ourRoomKeepsIt ? a.address() : "127.0.0.1:1");
        redis_->command({"FLUSHALL"});
    }
}

} // namespace
} // namespace quarnix::rooms::testing
