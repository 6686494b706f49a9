// Each line of the input is one frame from one of two clients (the first byte of the line picks
// which) to a room server without a network: requests are parsed, handled, and every frame the
// server sends back must be a JSON object with a type.

#include "PlayerSession.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

using namespace quarnix::rooms;

class CheckingPeer final : public Peer {
  public:
    void deliver(Frame frame) override {
        auto j = nlohmann::json::parse(*frame, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("type")) __builtin_trap();
    }
};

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
    std::shared_ptr<Peer> peers[2] = {std::make_shared<CheckingPeer>(), std::make_shared<CheckingPeer>()};
    auto a = std::make_unique<PlayerSession>(context, peers[0]);
    auto b = std::make_unique<PlayerSession>(context, peers[1]);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        auto end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (line.empty()) continue;
        PlayerSession& who = (static_cast<unsigned char>(line[0]) & 1) ? *b : *a;
        line.remove_prefix(1);
        who.onMessage(line);
    }
    a->onClosed();
    b->onClosed();
    if (directory.roomCount() != 0) __builtin_trap(); // rooms go with their last player
    return 0;
}
