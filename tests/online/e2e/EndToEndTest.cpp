// Whole online games between driver processes and a real room server, all on loopback: every client
// plays in real time, and after every move and removal every client's board is the same.
#include "Process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <unistd.h>

namespace quarnix::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A driver process in real-time online mode, asked one command at a time.
class Client {
  public:
    Client(const std::string& driver, const std::string& url, const std::filesystem::path& data, int seed)
        : process_({driver, "--data", data.string(), "--realtime", "--server", url, "--seed",
                    std::to_string(seed)}) {
        std::filesystem::create_directories(data);
    }
    void send(const std::string& command) { process_.writeLine(command); }
    // The answer to the command sent before; every answer comes well within `timeout`.
    json answer(std::chrono::milliseconds timeout = 20s) {
        const auto line = process_.readLine(timeout);
        if (!line) return json{{"ok", false}, {"error", "no answer in time"}};
        json parsed = json::parse(*line, nullptr, false);
        return parsed.is_discarded() ? json{{"ok", false}, {"error", *line}} : parsed;
    }
    json ask(const std::string& command, std::chrono::milliseconds timeout = 20s) {
        send(command);
        json reply = answer(timeout);
        EXPECT_TRUE(reply.value("ok", false)) << command << ": " << reply.dump();
        return reply;
    }
    void kill() { process_.kill(); }

  private:
    Process process_;
};

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string server = environment("QUARNIX_ROOMS_SERVER");
        driver_ = environment("QUARNIX_DRIVER");
        if (server.empty() || access(server.c_str(), X_OK) != 0)
            GTEST_SKIP() << "no quarnix-rooms to play against (built with the room server, or "
                            "-DQUARNIX_ROOMS_SERVER=path)";
        ASSERT_FALSE(driver_.empty());
        folder_ = std::filesystem::temp_directory_path() /
                  ("quarnix-e2e-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        server_ = std::make_unique<Process>(
            std::vector<std::string>{server, "--address", "127.0.0.1", "--port", "0", "--log-level", "warn"});
        const auto line = server_->readLine(5s);
        ASSERT_TRUE(line) << "the room server did not start";
        std::smatch port;
        ASSERT_TRUE(std::regex_search(*line, port, std::regex(R"(:(\d+)$)"))) << *line;
        url_ = "ws://127.0.0.1:" + port[1].str();
    }
    void TearDown() override {
        clients_.clear();
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    Client& client(const std::string& name) {
        clients_.push_back(
            std::make_unique<Client>(driver_, url_, folder_ / name, static_cast<int>(clients_.size()) + 1));
        Client& c = *clients_.back();
        c.ask("menu");
        c.ask("press Pcontinue");
        c.ask("press PlayOnlineClick");
        c.ask("waitfor lobby 5000");
        c.ask("type NicknameInputfield " + name);
        return c;
    }
    static void onBoard(Client& c, int board) {
        c.ask("press FeildSelectionOClick");
        c.ask("press Field" + std::to_string(board) + "SelectO");
    }
    // Searches for the private room `name` on `board`.
    static void searchPrivately(Client& c, const std::string& name, int board = 0) {
        if (board != 0) onBoard(c, board);
        privateRoom(c, name);
        c.ask("press Searchgame");
    }
    static void privateRoom(Client& c, const std::string& name) {
        c.ask("toggle PrivateRoomToggel true");
        c.ask("type RoomnameInput " + name);
    }
    // Everybody in the room wants to start: three seconds later the game screens open.
    void startTogether(const std::vector<Client*>& all) {
        for (Client* c : all) c->ask("waitfor room " + std::to_string(all.size()) + " 10000");
        for (Client* c : all) c->ask("press WantStartClick");
        for (Client* c : all) c->ask("waitfor screen Game 10000");
    }
    // Anna and Bruno meet in the private room `room`, start, and place two pieces each: no mill can
    // be owed when they stop.
    std::pair<Client*, Client*> twoPlayersTwoPlacementsIn(const std::string& room) {
        Client& anna = client("Anna");
        searchPrivately(anna, room);
        anna.ask("waitfor room 1 5000");
        Client& ben = client("Bruno");
        searchPrivately(ben, room);
        startTogether({&anna, &ben});
        anna.send("autoplay win 30000 120 2");
        ben.send("autoplay lose 30000 120 2");
        EXPECT_TRUE(anna.answer(std::chrono::seconds(40)).value("ok", false));
        EXPECT_TRUE(ben.answer(std::chrono::seconds(40)).value("ok", false));
        return {&anna, &ben};
    }
    // Plays until the game ends on every client; roles[i] is "win" or "lose".
    void playToTheEnd(const std::vector<Client*>& all, const std::vector<std::string>& roles, int seconds) {
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k]->send("autoplay " + roles[k] + " " + std::to_string(seconds * 1000) + " 60");
        for (Client* c : all) {
            const json reply = c->answer(std::chrono::seconds(seconds + 10));
            EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
            EXPECT_TRUE(reply.value("over", false)) << reply.dump();
        }
    }
    // Every client logged the same boards after every move, and shows the same board now. The pieces
    // of a seat that left go at a moment of each client's own, so they are left out.
    std::vector<json> inStep(const std::vector<Client*>& all, char leftSeat = 0) {
        std::vector<json> states;
        auto without = [leftSeat](std::string board) {
            for (char& c : board)
                if (c == leftSeat) c = '.';
            return board;
        };
        for (Client* c : all) states.push_back(c->ask("online"));
        for (json& s : states) {
            s["board"] = without(s["board"]);
            for (auto& line : s["log"]) line = without(line);
        }
        for (std::size_t k = 1; k < states.size(); ++k) {
            const auto& a = states[0]["log"];
            const auto& b = states[k]["log"];
            std::size_t same = 0;
            while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
            EXPECT_EQ(same, a.size())
                << "client " << k << " parts at move " << same << " of " << a.size() << ": "
                << json(std::vector<json>(a.begin(),
                                          a.begin() + static_cast<long>(std::min(a.size(), same + 2))))
                       .dump()
                << " / "
                << json(std::vector<json>(b.begin(),
                                          b.begin() + static_cast<long>(std::min(b.size(), same + 2))))
                       .dump()
                << "\n"
                << states[0]["errors"].dump() << "\n"
                << states[k]["errors"].dump();
            EXPECT_EQ(states[k]["board"], states[0]["board"]) << "client " << k;
        }
        for (const json& s : states) {
            EXPECT_EQ(s["dropped"], 0) << s["errors"].dump();
            EXPECT_GT(s["log"].size(), 5u);
        }
        return states;
    }

    std::string driver_;
    std::string url_;
    std::filesystem::path folder_;
    std::unique_ptr<Process> server_;
    std::vector<std::unique_ptr<Client>> clients_;
};

TEST_F(EndToEnd, TwoPeopleFindEachOtherOnBoardZeroAndPlayToTheEnd) {
    Client& anna = client("Anna");
    anna.ask("press Searchgame");
    anna.ask("waitfor room 1 5000"); // no room yet: Anna's search makes one
    Client& ben = client("Bruno");
    ben.ask("press Searchgame");
    startTogether({&anna, &ben});
    playToTheEnd({&anna, &ben}, {"win", "lose"}, 90);
    // The last removal is seen everywhere before anyone leaves.
    for (Client* c : {&anna, &ben}) c->ask("wait 1000");
    const auto states = inStep({&anna, &ben});
    EXPECT_EQ(states[0]["info"], states[1]["info"]);
    EXPECT_NE(states[0]["info"].get<std::string>().find("Anna"), std::string::npos) << states[0].dump();
}

TEST_F(EndToEnd, ThreePeopleOnTheHexagon) {
    Client& anna = client("Anna");
    searchPrivately(anna, "hexa", 1);
    anna.ask("waitfor room 1 5000");
    Client& ben = client("Bruno");
    searchPrivately(ben, "hexa", 1);
    Client& cleo = client("Cleo");
    searchPrivately(cleo, "hexa", 1);
    startTogether({&anna, &ben, &cleo});
    playToTheEnd({&anna, &ben, &cleo}, {"win", "lose", "lose"}, 150);
    for (Client* c : {&anna, &ben, &cleo}) c->ask("wait 1000");
    inStep({&anna, &ben, &cleo});
}

TEST_F(EndToEnd, TwoPeopleAndTheComputerOnTheHexagon) {
    Client& anna = client("Anna");
    onBoard(anna, 1);
    privateRoom(anna, "trio");
    anna.ask("design FillWithAI true");
    anna.ask("set Difficulty 1"); // the master plays the computer: an easy one, for a short game
    anna.ask("press Searchgame");
    anna.ask("waitfor room 1 5000");
    Client& ben = client("Bruno");
    onBoard(ben, 1);
    privateRoom(ben, "trio");
    ben.ask("design FillWithAI true");
    ben.ask("press Searchgame");
    startTogether({&anna, &ben});
    const json seats = anna.ask("online");
    EXPECT_EQ(seats["master"], true);
    playToTheEnd({&anna, &ben}, {"win", "lose"}, 150);
    for (Client* c : {&anna, &ben}) c->ask("wait 1000");
    inStep({&anna, &ben});
}

TEST_F(EndToEnd, MorabarabaWithMultiRemoval) {
    Client& anna = client("Anna");
    searchPrivately(anna, "mora", 4);
    anna.ask("waitfor room 1 5000");
    Client& ben = client("Bruno");
    searchPrivately(ben, "mora", 4);
    startTogether({&anna, &ben});
    playToTheEnd({&anna, &ben}, {"win", "lose"}, 120);
    for (Client* c : {&anna, &ben}) c->ask("wait 1000");
    inStep({&anna, &ben});
}

TEST_F(EndToEnd, APlayerWhoIsKilledLeavesTheGameToTheOthers) {
    auto [annaAt, benAt] = twoPlayersTwoPlacementsIn("kill");
    Client& anna = *annaAt;
    benAt->kill();
    anna.ask("waitfor over 10000");
    const json state = anna.ask("online");
    EXPECT_EQ(state["reasons"][1], "Disconnected");
    EXPECT_EQ(state["board"].get<std::string>().find('1'), std::string::npos) << "the seat's pieces are gone";
}

TEST_F(EndToEnd, InAGameOfThreeTheTwoLeftPlayOn) {
    std::vector<Client*> all;
    for (const char* name : {"Anna", "Bruno", "Cleo"}) {
        Client& c = client(name);
        searchPrivately(c, "stay", 1);
        c.ask("waitfor room 1 5000");
        all.push_back(&c);
    }
    startTogether(all);
    for (Client* c : all) c->send("autoplay lose 30000 120 2");
    for (Client* c : all) EXPECT_TRUE(c->answer(40s).value("ok", false));
    all[2]->kill();
    for (Client* c : {all[0], all[1]}) c->ask("waitfor gone 2 5000");
    const json before = all[0]->ask("online");
    EXPECT_EQ(before["reasons"][2], "Disconnected");
    EXPECT_EQ(before["over"], false);
    for (Client* c : {all[0], all[1]}) c->send("autoplay lose 30000 120 2");
    for (Client* c : {all[0], all[1]}) EXPECT_TRUE(c->answer(40s).value("ok", false));
    for (Client* c : {all[0], all[1]}) c->ask("wait 1000");
    const auto states = inStep({all[0], all[1]}, '2');
    EXPECT_GT(states[0]["log"].size(), before["log"].size()) << "the two left went on";
}

TEST_F(EndToEnd, WhenTheServerIsGoneTheWatchdogStopsTheGame) {
    auto [annaAt, benAt] = twoPlayersTwoPlacementsIn("gone");
    Client& anna = *annaAt;
    Client& ben = *benAt;
    server_->kill();
    for (Client* c : {&anna, &ben}) {
        c->ask("waitfor lost 5000");
        const json state = c->ask("online");
        EXPECT_EQ(state["info"], "Disconnected");
    }
}

} // namespace
} // namespace quarnix::testing
