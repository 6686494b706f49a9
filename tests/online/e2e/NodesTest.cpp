// Whole games on a room service of three nodes sharing one Redis: players connected to different
// nodes find each other and play, and a node that dies takes only its own games with it.
#include "../../common/LocalPorts.h"
#include "EndToEnd.h"
#include "Relay.h"

namespace quarnix::testing {
namespace {

class AcrossNodes : public EndToEnd {
  protected:
    static constexpr std::size_t nodeCount = 3;

    void startRooms() override {
        const std::string redis = findProgram("redis-server");
        if (redis.empty()) GTEST_SKIP() << "redis-server is not installed: the games across nodes need it";
        std::filesystem::create_directories(folder_);
        const unsigned short redisPort = freePort();
        redis_ = std::make_unique<Process>(std::vector<std::string>{
            redis, "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "", "--appendonly",
            "no", "--logfile", (folder_ / "redis.log").string()});
        ASSERT_TRUE(listening(redisPort, 10s)) << "redis-server did not start";
        const std::string redisUrl = "redis://127.0.0.1:" + std::to_string(redisPort);
        for (std::size_t i = 0; i < nodeCount; ++i) {
            const unsigned short bound = freePort();
            const std::string port = std::to_string(bound);
            std::vector<std::string> argv{serverProgram_,
                                          "--address",
                                          "127.0.0.1",
                                          "--port",
                                          port,
                                          "--redis",
                                          redisUrl,
                                          "--public-address",
                                          "127.0.0.1:" + std::to_string(publicPort(i, bound)),
                                          "--threads",
                                          "2",
                                          "--log-level",
                                          "warn"};
            for (const auto& option : serverOptions()) argv.push_back(option);
            nodes_.push_back(std::make_unique<Process>(argv));
            const auto line = nodes_.back()->readLine(10s);
            ASSERT_TRUE(line && line->find("listening on") != std::string::npos)
                << "node " << i << " did not start";
            urls_.push_back("ws://127.0.0.1:" + port);
        }
        // The service as a player may be given it: a node that is down (nobody listens there), and one
        // that is up.
        urls_.push_back("ws://127.0.0.1:" + std::to_string(freePort()) + "/ " + urls_[1]);
    }
    static constexpr std::size_t withADeadNode = nodeCount;
    // Where clients of the other nodes are sent for node i's rooms.
    virtual unsigned short publicPort(std::size_t /*node*/, unsigned short port) { return port; }
    void TearDown() override {
        EndToEnd::TearDown();
        nodes_.clear();
        redis_.reset();
    }

    // Two people on the given nodes meet in the private room `room` (made on the first one's node),
    // start, and place two pieces each.
    std::pair<Client*, Client*> twoPlacementsEach(const std::string& room, std::size_t first,
                                                  std::size_t second, const std::string& names) {
        Client& a = client(names.substr(0, 4), first);
        searchPrivately(a, room);
        a.ask("waitfor room 1 5000");
        Client& b = client(names.substr(5), second);
        searchPrivately(b, room);
        startTogether({&a, &b});
        a.send("autoplay win 30000 120 2");
        b.send("autoplay lose 30000 120 2");
        EXPECT_TRUE(a.answer(40s).value("ok", false));
        EXPECT_TRUE(b.answer(40s).value("ok", false));
        return {&a, &b};
    }

    std::unique_ptr<Process> redis_;
    std::vector<std::unique_ptr<Process>> nodes_;
};

TEST_F(AcrossNodes, PeopleOnTwoNodesFindEachOtherByBoardAndPlayToTheEnd) {
    Client& anna = client("Anna", 0);
    onBoard(anna, 4);
    anna.ask("press Searchgame");
    anna.ask("waitfor room 1 5000");              // nothing to find: Anna's room is made on her node
    Client& ben = client("Bruno", withADeadNode); // ends up on node 1, whichever it tries first
    onBoard(ben, 4);
    ben.ask("press Searchgame"); // found through the directory, joined on Anna's node
    startTogether({&anna, &ben});
    playToTheEnd({&anna, &ben}, {"win", "lose"}, 120);
    for (Client* c : {&anna, &ben}) c->ask("wait 1000");
    inStep({&anna, &ben});
}

TEST_F(AcrossNodes, ThreePeopleOnThreeNodesMeetByAPrivateName) {
    std::vector<Client*> all;
    for (const char* name : {"Anna", "Bruno", "Cleo"}) {
        Client& c = client(name, all.size());
        searchPrivately(c, "trio", 1);
        c.ask("waitfor room " + std::to_string(all.size() + 1) + " 5000");
        all.push_back(&c);
    }
    startTogether(all);
    playToTheEnd(all, {"win", "lose", "lose"}, 150);
    for (Client* c : all) c->ask("wait 1000");
    inStep(all);
}

TEST_F(AcrossNodes, ANodeThatDiesTakesOnlyItsOwnGames) {
    auto [anna, ben] = twoPlacementsEach("lost", 0, 1, "Anna Bruno"); // the room is on node 0
    auto [cleo, dora] = twoPlacementsEach("kept", 2, 1, "Cleo Dora"); // on node 2
    nodes_[0]->kill();
    for (Client* c : {anna, ben}) {
        c->ask("waitfor lost 15000"); // once the seat could not be resumed
        EXPECT_EQ(c->ask("online")["info"], "Disconnected");
    }
    playToTheEnd({cleo, dora}, {"win", "lose"}, 90);
    for (Client* c : {cleo, dora}) c->ask("wait 1000");
    inStep({cleo, dora});
}

// Node 0's rooms are reached from other nodes through a relay that can cut the connection.
class ResumeAcrossNodes : public AcrossNodes {
  protected:
    std::vector<std::string> serverOptions() const override { return {"--resume-grace", "15"}; }
    unsigned short publicPort(std::size_t node, unsigned short port) override {
        if (node != 0) return port;
        relay_ = std::make_unique<Relay>(port);
        return relay_->port();
    }
    std::unique_ptr<Relay> relay_;
};

TEST_F(ResumeAcrossNodes, ACutClientComesBackThroughTheOtherNodeAndTheGameEndsInStep) {
    // Anna's room is on node 0; Bruno asks node 1, which sends him through the relay to node 0.
    auto [anna, ben] = twoPlacementsEach("away", 0, 1, "Anna Bruno");
    relay_->cutAfter(200, 5s);
    playToTheEnd({anna, ben}, {"win", "lose"}, 120);
    EXPECT_EQ(relay_->cuts(), 1);
    for (Client* c : {anna, ben}) c->ask("wait 1000");
    inStep({anna, ben});
    // Back by node 1, the one he was given, and its redirect to the room's node.
    EXPECT_EQ(ben->ask("online")["resumes"], 1);
}

} // namespace
} // namespace quarnix::testing
