// Each line of the input is one frame from one of two clients (the first byte of the line picks
// which; with its bit 1 set, that client's connection drops first and a new one takes its place) to a
// room server without a network: requests are parsed, handled, and every frame the server sends back
// must be a JSON object with a type. "$TOKEN" in a line stands for the last resume token the server
// handed out, which no fuzzer would guess, so that resumes get past the token check too.

#include "Lines.h"
#include "PlayerSession.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

using namespace quarnix::rooms;

std::string lastToken;

class CheckingPeer final : public Peer {
  public:
    void deliver(Frame frame) override {
        auto j = nlohmann::json::parse(*frame, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("type")) __builtin_trap();
        if (auto t = j.find("resume"); t != j.end() && t->is_string()) lastToken = t->get<std::string>();
    }
};

std::string withToken(std::string_view line) {
    std::string out(line);
    for (auto at = out.find("$TOKEN"); at != std::string::npos; at = out.find("$TOKEN", at + 1))
        out.replace(at, 6, lastToken);
    return out;
}

const Config& config() {
    static Config c = [] {
        Config x;
        x.maxRooms = 8;
        x.maxBuffered = 4;
        x.limits.maxProps = 4;
        return x;
    }();
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryRoomDirectory directory(config().maxRooms, config().maxBuffered, config().limits.maxProps);
    ServerContext context(config(), directory);
    lastToken.clear();
    std::shared_ptr<Peer> peers[2] = {std::make_shared<CheckingPeer>(), std::make_shared<CheckingPeer>()};
    std::unique_ptr<PlayerSession> sessions[2] = {std::make_unique<PlayerSession>(context, peers[0]),
                                                  std::make_unique<PlayerSession>(context, peers[1])};
    forEachLine(data, size, [&](std::string_view line) {
        const auto pick = static_cast<unsigned char>(line[0]);
        const int who = pick & 1;
        if (pick & 2) {
            sessions[who]->onClosed();
            peers[who] = std::make_shared<CheckingPeer>();
            sessions[who] = std::make_unique<PlayerSession>(context, peers[who]);
        }
        line.remove_prefix(1);
        sessions[who]->onMessage(withToken(line));
    });
    for (auto& session : sessions) session->onClosed();
    context.resume.expireAll(); // seats held for a resume leave as their grace time would have it
    if (directory.roomCount() != 0) __builtin_trap(); // rooms go with their last player
    return 0;
}
