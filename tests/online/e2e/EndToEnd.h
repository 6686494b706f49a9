#pragma once

// Whole online games between driver processes and real room servers, all on loopback: every client
// plays in real time, and after every move and removal every client's board is the same.
#include "Process.h"
#include "rules/GameRecord.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <unistd.h>

namespace quarnix::testing {

using nlohmann::json;
using namespace std::chrono_literals;

inline std::string environment(const char* name) {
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
        serverProgram_ = server;
        startRooms();
    }
    void TearDown() override {
        clients_.clear();
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    // One room server on a port it picks; urls_ lists where clients may connect.
    virtual void startRooms() {
        std::vector<std::string> argv{serverProgram_, "--address", "127.0.0.1", "--port", "0",
                                      "--log-level",  "warn"};
        for (const auto& option : serverOptions()) argv.push_back(option);
        server_ = std::make_unique<Process>(argv);
        const auto line = server_->readLine(5s);
        ASSERT_TRUE(line) << "the room server did not start";
        std::smatch port;
        ASSERT_TRUE(std::regex_search(*line, port, std::regex(R"(:(\d+)$)"))) << *line;
        urls_ = {"ws://127.0.0.1:" + port[1].str()};
    }

    // The server holds a dropped seat briefly: the games about players who go see them go soon.
    virtual std::vector<std::string> serverOptions() const { return {"--resume-grace", "2"}; }

    // A person at the online menu, connected to the server at urls_[at].
    Client& client(const std::string& name, std::size_t at = 0) {
        clients_.push_back(std::make_unique<Client>(driver_, urls_.at(at), folder_ / name,
                                                    static_cast<int>(clients_.size()) + 1));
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
    // of a seat that is out (it left, or lost in a game of three) go a few seconds later by each
    // client's own clock, so each seat gone from a board at the end is left out of the comparison;
    // its moves are still compared through the records.
    std::vector<json> inStep(const std::vector<Client*>& all) {
        std::vector<json> states;
        for (Client* c : all) states.push_back(c->ask("online"));
        std::string gone;
        for (const json& s : states)
            for (char seat : {'0', '1', '2'})
                if (s.value("board", "").find(seat) == std::string::npos &&
                    gone.find(seat) == std::string::npos)
                    gone.push_back(seat);
        auto without = [&gone](std::string board) {
            for (char& c : board)
                if (gone.find(c) != std::string::npos) c = '.';
            return board;
        };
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

    // Every client kept the same record of the game, and it replays to the board they show.
    void sameRecords(const std::vector<Client*>& all, const json& state) {
        std::vector<std::string> records;
        for (Client* c : all) records.push_back(c->ask("record").value("record", ""));
        for (std::size_t k = 1; k < records.size(); ++k) EXPECT_EQ(records[k], records[0]) << "client " << k;
        const auto read = readRecord(records[0]);
        ASSERT_TRUE(std::holds_alternative<GameRecord>(read))
            << std::get<RecordError>(read).reason << " at line " << std::get<RecordError>(read).line << "\n"
            << records[0];
        const GameRecord& record = std::get<GameRecord>(read);
        const MillBoard end = positionAfter(record, record.entries.size());
        std::string board;
        for (int point = 0; point < end.FieldSize; ++point)
            board += end.Field[point][0] < 0 ? '.' : static_cast<char>('0' + end.Field[point][0]);
        // A seat the record has out is off its board at once; on a client its pieces may still be
        // waiting out their pause.
        std::string shown = state["board"].get<std::string>();
        for (const RecordEntry& entry : record.entries)
            if (entry.kind == RecordEntry::Kind::Out)
                for (char& c : shown)
                    if (c == '0' + entry.seat) c = '.';
        EXPECT_EQ(board, shown) << records[0];
    }

    std::string driver_;
    std::string serverProgram_;
    std::vector<std::string> urls_;
    std::filesystem::path folder_;
    std::unique_ptr<Process> server_;
    std::vector<std::unique_ptr<Client>> clients_;
};

} // namespace quarnix::testing
