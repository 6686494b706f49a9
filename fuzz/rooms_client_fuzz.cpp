// The game's room client fed what a server might send. Each line of the input is one event of the
// connection: "o" it opened, "c" it closed, "t" a second passes (the client's tick), anything else
// after its first byte is a text frame. Whatever comes, the client must not crash, and everything it
// sends back must be a JSON object with a type.

#include "Lines.h"
#include "online/RoomClient.h"
#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace quarnix;

class Clock final : public platform::Scheduler {
  public:
    platform::TimePoint now() const override { return now_; }
    platform::TimerId after(platform::Millis, std::function<void()>) override { return 0; }
    void cancel(platform::TimerId) override {}
    void postToMain(std::function<void()>) override {}
    void advance() { now_ += std::chrono::seconds(1); }

  private:
    platform::TimePoint now_{};
};

class Quiet final : public platform::Platform,
                    platform::ScreenLoader,
                    platform::Audio,
                    platform::Analytics,
                    platform::ErrorLog,
                    platform::Device {
  public:
    platform::Scheduler& scheduler() override { return clock; }
    platform::ScreenLoader& screens() override { return *this; }
    platform::Audio& audio() override { return *this; }
    platform::Analytics& analytics() override { return *this; }
    platform::ErrorLog& errorLog() override { return *this; }
    platform::Device& device() override { return *this; }
    void loadScreen(std::string_view) override {}
    platform::Screen* currentScreen() override { return nullptr; }
    void playOneShot(std::string_view, float) override {}
    void setEnabled(bool) override {}
    void sendEvent(std::string_view) override {}
    void error(std::string_view) override {}
    std::string dataFolder() const override { return "/nonexistent"; }
    std::string systemLanguage() const override { return "English"; }
    void openUrl(std::string_view) override {}
    void quit() override {}
    Clock clock;
};

class Wire final : public platform::RoomTransport {
  public:
    void open(const std::string&, Sink s) override { sink = std::move(s); }
    void send(const std::string& text) override {
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("type")) __builtin_trap();
    }
    void close() override { sink = nullptr; }
    void event(Event::Kind kind, std::string text = {}) {
        if (!sink) return;
        Sink s = sink; // the client may open or close from inside
        s(Event{kind, std::move(text)});
    }
    Sink sink;
};

// Takes calls as a game screen does, and sends some back, so that the client's own sending runs too.
class Game final : public online::RoomListener {
  public:
    explicit Game(online::RoomClient& client) : client_(client) {}
    bool takesCalls() const override { return true; }
    void onCall(const online::RoomCall& call) override {
        if (call.args.size() > 2) client_.toOthers(call.name, call.args);
    }
    void onJoinedRoom() override { client_.setLocalProperties({{"WS", std::string("1")}}); }

  private:
    online::RoomClient& client_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Quiet engine;
    platform::install(&engine);
    Wire wire;
    online::RoomClient client(wire);
    Game game(client);
    client.setListener(&game);
    client.connect("ws://127.0.0.1:1/", "1.2.2");
    forEachLine(data, size, [&](std::string_view line) {
        if (line == "o")
            wire.event(platform::RoomTransport::Event::Kind::Opened);
        else if (line == "c")
            wire.event(platform::RoomTransport::Event::Kind::Closed, "cut");
        else if (line == "t") {
            engine.clock.advance();
            client.pump();
        } else
            wire.event(platform::RoomTransport::Event::Kind::Text, std::string(line.substr(1)));
    });
    client.disconnect();
    return 0;
}
