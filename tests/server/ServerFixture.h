#pragma once

#include "Server.h"
#include "TestClient.h"

#include <memory>
#include <string>

namespace quarnix::rooms::testing {

// A server of its own for each test, in this process, on a free loopback port, with several threads
// so that the players of one room sit on different threads.
class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override { startServer(Config{}); }
    void TearDown() override {
        if (server_) server_->stop();
    }

    void startServer(Config config) {
        if (server_) server_->stop();
        config.address = "127.0.0.1";
        config.port = 0;
        config.threads = 4;
        server_ = std::make_unique<Server>(std::move(config));
        server_->start();
    }

    std::unique_ptr<TestClient> connect() { return std::make_unique<TestClient>(server_->port()); }

    std::unique_ptr<TestClient> player(const std::string& nickname, const std::string& version = "1.2.2") {
        auto c = connect();
        c->hello(nickname, version);
        return c;
    }

    std::unique_ptr<Server> server_;
};

inline json sqlLobby(json message) {
    message["lobby"] = "myLobby";
    message["lobbyKind"] = "sql";
    return message;
}

// The public room the game creates after a failed search.
inline json publicRoom(const json& key, int maxPlayers = 2) {
    return sqlLobby({{"type", "createRoom"},
                     {"maxPlayers", maxPlayers},
                     {"props", {{"C0", key}}},
                     {"lobbyProps", {"C0"}}});
}

inline json search(const std::string& filter, int expectedMaxPlayers = 2) {
    return sqlLobby({{"type", "joinRandom"}, {"filter", filter}, {"expectedMaxPlayers", expectedMaxPlayers}});
}

inline json call(const std::string& target, const std::string& name, json args = json::array()) {
    return {{"type", "call"}, {"target", target}, {"name", name}, {"args", std::move(args)}};
}

} // namespace quarnix::rooms::testing
