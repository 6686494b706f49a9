#pragma once

#include "../menu/MenuFixture.h"
#include "game/Main.h"
#include "game/OnlineGame.h"
#include "menu/WaitingRoomWidgets.h"
#include "online/Online.h"
#include "platform/GameServices.h"
#include "platform/RoomTransport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace quarnix::testing {

using nlohmann::json;

// The room server's side of the wire, scripted by the test: what the client sent, as JSON, and
// frames handed to the client as if the server had sent them.
class FakeTransport final : public platform::RoomTransport {
  public:
    void open(const std::string& address, Sink s) override {
        url = address;
        sink = std::move(s);
        ++opens;
    }
    void send(const std::string& text) override { sent.push_back(json::parse(text)); }
    void close() override {
        sink = nullptr;
        ++closes;
    }
    bool isOpen() const { return static_cast<bool>(sink); }

    void opened() { event({Event::Kind::Opened, {}}); }
    void frame(const json& message) { event({Event::Kind::Text, message.dump()}); }
    void raw(const std::string& text) { event({Event::Kind::Text, text}); }
    void closedByServer() { event({Event::Kind::Closed, "gone"}); }

    // The frames of one type sent since the last clearSent().
    std::vector<json> of(const std::string& type) const {
        std::vector<json> out;
        for (const auto& f : sent)
            if (f.value("type", "") == type) out.push_back(f);
        return out;
    }
    std::vector<json> calls(const std::string& name) const {
        std::vector<json> out;
        for (const auto& f : of("call"))
            if (f.value("name", "") == name) out.push_back(f);
        return out;
    }

    std::string url;
    Sink sink;
    std::vector<json> sent;
    int opens = 0;
    int closes = 0;

  private:
    void event(const Event& e) {
        if (sink) {
            Sink s = sink;
            s(e);
        }
    }
};

inline json player(int member, const std::string& nickname, const std::string& ws = "0",
                   const std::string& id = "") {
    return {{"member", member},
            {"userId", "u" + std::to_string(member)},
            {"nickname", nickname},
            {"props", {{"WS", ws}, {"ID", id}}}};
}

// The menu and game screens with the room client on a scripted transport.
class OnlineFixture : public MenuFixture {
  public:
    void SetUp() override {
        MenuFixture::SetUp();
        online::resetRoomClient();
        platform::installRoomTransport(&server);
    }
    void TearDown() override {
        platform.unloadScreen();
        online::resetRoomClient();
        platform::installRoomTransport(nullptr);
        MenuFixture::TearDown();
    }
    online::RoomClient& client() { return *online::roomClient(); }

    // Past the consent screen into the online setup, connected and in the lobby.
    // From the first start, or again from wherever the menu is (back to the main menu first).
    void intoLobby() {
        if (!dynamic_cast<MenuS*>(platform.currentScreen()))
            openPastConsent();
        else
            while (!shown(mw::MainMenu)) press("BackClick");
        press("PlayOnlineClick");
        server.opened();
        server.frame({{"type", "welcome"}, {"userId", "u" + std::to_string(you)}, {"version", "1.2.2"}});
        server.frame({{"type", "lobbyJoined"}, {"lobby", "myLobby"}, {"lobbyKind", "sql"}});
        platform.runDue();
    }
    // The server's answer to a room request: this client in a room of `maxPlayers` with `players`.
    void joined(const std::vector<json>& players, int maxPlayers, bool created = false, int master = 1) {
        json room = {
            {"name", "room"}, {"lobby", "myLobby"}, {"lobbyKind", "sql"},      {"maxPlayers", maxPlayers},
            {"open", true},   {"visible", true},    {"props", json::object()}, {"lobbyProps", json::array()}};
        server.frame({{"type", "joined"},
                      {"room", room},
                      {"created", created},
                      {"you", you},
                      {"master", master},
                      {"players", players}});
        platform.runDue();
    }
    void entered(const json& p) { server.frame({{"type", "playerEntered"}, {"player", p}}); }
    void left(int member) { server.frame({{"type", "playerLeft"}, {"member", member}}); }
    void wants(int member, bool on) {
        server.frame({{"type", "playerChanged"},
                      {"by", member},
                      {"member", member},
                      {"props", {{"WS", on ? "1" : "0"}}}});
    }
    void call(int from, const std::string& name, const json& args = json::array()) {
        server.frame({{"type", "call"}, {"from", from}, {"name", name}, {"args", args}});
        platform.runDue();
    }
    // Types as a person does: the field's change handler runs.
    void edit(std::string_view name, const std::string& typed) {
        auto* field = menu().widgets.find<platform::InputField>(name);
        field->text = typed;
        if (field->onValueChanged) field->onValueChanged(typed);
        platform.runDue();
    }
    bool searchUsable() { return menu().widgets.find<platform::Button>(mw::SearchGameB)->interactable; }
    std::string picture(std::string_view name) {
        return platform.currentScreen()->widgets.find<platform::Image>(name)->picture;
    }
    // The game screen with this client seated by the master's start data (seats 0, 1 and maybe 2).
    Main& gameStartedBy(int master, const std::vector<int>& seats, int board = 0, int count = 2) {
        SessionData::Field = board;
        SessionData::onlinegame = true;
        SessionData::CountofPlayer = count;
        SessionData::CountOfRealPlayers = static_cast<int>(seats.size());
        client().holdMessages();
        platform.loadScreen("Game");
        platform.runDue();
        json refs = json::array();
        for (int k = 0; k < 3; ++k)
            refs.push_back(k < static_cast<int>(seats.size())
                               ? json{{"member", seats[static_cast<std::size_t>(k)]}}
                               : json(nullptr));
        refs.push_back(board);
        refs.push_back(count);
        call(master, "SetPlayerdata", refs);
        return game();
    }
    std::size_t errorsMentioning(const std::string& part) const {
        return static_cast<std::size_t>(
            std::count_if(platform.errorLines.begin(), platform.errorLines.end(),
                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    FakeTransport server;
    int you = 2; // this client's member id
};

} // namespace quarnix::testing
