// Who may change a room: a stranger who got into a private room must not be able to take it over,
// and nobody may show another player's identity.

#include "ServerFixture.h"

namespace quarnix::rooms::testing {
namespace {

class Authority : public ServerTest {
  protected:
    // Host (the master), Guest and a third player in one room, each showing an identity.
    void SetUp() override {
        ServerTest::SetUp();
        const char* names[] = {"Host", "Guest", "Third"};
        for (int i = 0; i < 3; ++i) {
            auto c = player(names[i]);
            c->send({{"type", "setPlayerProps"}, {"props", {{"ID", std::string("id-") + names[i]}}}});
            c->send({{"type", "joinOrCreate"}, {"name", "private0"}, {"maxPlayers", 3}, {"visible", false}});
            member_[i] = c->expect("joined")["you"];
            for (int j = 0; j < i; ++j) clients_[j]->expect("playerEntered");
            clients_[i] = std::move(c);
        }
    }

    void TearDown() override {
        for (auto& c : clients_) c.reset();
        ServerTest::TearDown();
    }

    std::unique_ptr<TestClient> clients_[3];
    int member_[3] = {};
};

TEST_F(Authority, OnlyTheMasterChangesTheRoomAndOnlyTheSeatsOfOthers) {
    auto& host = clients_[0];
    auto& guest = clients_[1];
    const json refused[] = {
        {{"type", "setRoom"}, {"visible", true}},
        {{"type", "setRoom"}, {"open", false}},
        {{"type", "setRoom"}, {"props", {{"F", "9"}}}, {"lobbyProps", {"F"}}},
        {{"type", "setPlayerProps"}, {"member", member_[0]}, {"props", {{"PN", 1}}}},
    };
    for (const auto& request : refused) {
        guest->send(request);
        EXPECT_EQ(guest->expect("error")["code"], "not_master") << request.dump();
    }
    // Even the master sets nothing on another player but its seat.
    const json notASeat[] = {{{"ID", "id-Host"}}, {{"WS", "1"}}, {{"PN", 1}, {"WS", "1"}}};
    for (const auto& props : notASeat) {
        host->send({{"type", "setPlayerProps"}, {"member", member_[1]}, {"props", props}});
        EXPECT_EQ(host->expect("error")["code"], "not_master") << props.dump();
    }
    for (auto& c : clients_) EXPECT_TRUE(c->drain().empty()); // nothing of it reached the room

    host->send({{"type", "setPlayerProps"}, {"member", member_[1]}, {"props", {{"PN", 1}}}});
    host->send({{"type", "setRoom"}, {"open", false}});
    for (auto& c : clients_) {
        EXPECT_EQ(c->expect("playerChanged")["props"], json({{"PN", 1}}));
        EXPECT_EQ(c->expect("roomChanged")["open"], false);
    }
    guest->send({{"type", "setPlayerProps"}, {"props", {{"WS", "1"}}}});
    for (auto& c : clients_) EXPECT_EQ(c->expect("playerChanged")["member"], member_[1]);
}

TEST_F(Authority, AnIdentityShownInTheRoomCannotBeCopied) {
    auto& host = clients_[0];
    host->send({{"type", "setPlayerProps"}, {"props", {{"ID", "id-Guest"}}}});
    EXPECT_EQ(host->expect("error")["code"], "id_taken");
    EXPECT_TRUE(clients_[1]->drain().empty());

    // A newcomer who brings a copy comes in without it; the first one keeps its identity.
    clients_[2].reset();
    host->expect("playerLeft");
    clients_[1]->expect("playerLeft");
    auto copycat = player("Copycat");
    copycat->send({{"type", "setPlayerProps"}, {"props", {{"ID", "id-Host"}, {"WS", "0"}}}});
    copycat->send({{"type", "joinRoom"}, {"name", "private0"}});
    json joined = copycat->expect("joined");
    EXPECT_EQ(joined["players"][0]["props"]["ID"], "id-Host");
    EXPECT_EQ(joined["players"][2]["props"], json({{"WS", "0"}}));
    EXPECT_FALSE(host->expect("playerEntered")["player"]["props"].contains("ID"));

    // Its own identity, or none, it may still show; the one who left frees theirs.
    copycat->send({{"type", "setPlayerProps"}, {"props", {{"ID", "id-Third"}}}});
    for (auto* c : {copycat.get(), host.get()})
        EXPECT_EQ(c->expect("playerChanged")["props"], json({{"ID", "id-Third"}}));
    host->send({{"type", "setPlayerProps"}, {"props", {{"ID", ""}}}});
    EXPECT_EQ(host->expect("playerChanged")["props"], json({{"ID", ""}}));
}

} // namespace
} // namespace quarnix::rooms::testing
