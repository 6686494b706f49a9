// What one relayed call costs the server apart from the network: parsing the frame, writing the
// stamped frame, and handing it to the other players; and matchmaking in a crowded lobby.

#include "Metrics.h"
#include "Protocol.h"
#include "RoomDirectory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace quarnix::rooms;

const std::string moveFrame =
    R"({"type":"call","target":"others","name":"SetStoneTo","args":[3,17,0,false,true]})";

void parseCall(benchmark::State& state) {
    MessageLimits limits;
    for (auto _ : state) benchmark::DoNotOptimize(parseRequest(moveFrame, limits));
}
BENCHMARK(parseCall);

void encodeCall(benchmark::State& state) {
    const std::vector<Arg> args = {{Arg::Kind::Int, 3},
                                   {Arg::Kind::Int, 17},
                                   {Arg::Kind::Int, 0},
                                   {Arg::Kind::Bool, 0},
                                   {Arg::Kind::Bool, 1}};
    for (auto _ : state) benchmark::DoNotOptimize(event::call(2, "SetStoneTo", args));
}
BENCHMARK(encodeCall);

class CountingPeer final : public Peer {
  public:
    void deliver(Frame frame) override { bytes += frame->size(); }
    std::size_t bytes = 0;
};

// Arg 1: both players can resume, so every frame is numbered and kept for what a drop may lose.
void relayInRoom(benchmark::State& state) {
    RoomOptions options;
    options.maxPlayers = 3;
    Room room("1.2.2", "bench", LobbyRef{}, options, 64, 32);
    auto a = std::make_shared<CountingPeer>(), b = std::make_shared<CountingPeer>();
    Room::Resumable resumable{ResumeToken::random(), ResumeLimits{}, {}};
    const Room::Resumable* canResume = state.range(0) ? &resumable : nullptr;
    int ida = room.enter(a, PlayerInfo{"u1", "A", {}}, true, canResume);
    room.enter(b, PlayerInfo{"u2", "B", {}}, false, canResume);
    auto parsed = std::get<Request>(parseRequest(moveFrame, MessageLimits{}));
    const auto& call = std::get<req::Call>(parsed);
    for (auto _ : state) room.call(ida, call.target, event::call(ida, call.name, call.args));
    benchmark::DoNotOptimize(b->bytes);
}
BENCHMARK(relayInRoom)->Arg(0)->Arg(1);

// The counters one relayed call between two players moves on the network threads: the message and
// its bytes in, the call, the message and its bytes out and the write, each on the thread's own
// shard. Against the server's CPU per relayed call (bench/rooms/README.md) this is the metrics' cost.
void metricsOfARelayedCall(benchmark::State& state) {
    static Metrics metrics(2);
    if (state.thread_index() == 0)
        metrics.bindThisThread(0);
    else
        metrics.bindThisThread(1);
    for (auto _ : state) {
        metrics.add(Count::MessagesIn);
        metrics.add(Count::BytesIn, 84);
        metrics.add(Count::RelayedCalls);
        metrics.add(Count::MessagesOut);
        metrics.add(Count::BytesOut, 60);
        metrics.add(Count::Writes);
    }
    benchmark::DoNotOptimize(metrics.total(Count::Writes));
}
BENCHMARK(metricsOfARelayedCall)->Threads(1)->Threads(2);

// A lobby of 5,000 rooms of which the filter matches none but the youngest: the worst case of the
// scan over rooms with a free seat.
void joinRandomPast5000WaitingRooms(benchmark::State& state) {
    MemoryRoomDirectory directory(100000, 64, 32);
    const LobbyRef lobby{"myLobby", LobbyKind::Sql};
    RoomOptions options;
    options.maxPlayers = 2;
    options.lobbyProps = {"C0"};
    options.props = {{"C0", 1}};
    for (int i = 0; i < 5000; ++i) directory.create("1.2.2", lobby, options);
    auto filter = std::get<Filter>(Filter::parse("C0 = 2", {"C0"}));
    options.props = {{"C0", 2}};
    for (auto _ : state) {
        auto created = std::get<RoomDirectory::Ticket>(directory.create("1.2.2", lobby, options));
        auto joined = directory.joinRandom("1.2.2", lobby, filter, 2, nullptr);
        benchmark::DoNotOptimize(joined);
        directory.release(*created.room);
        directory.release(*created.room);
    }
}
BENCHMARK(joinRandomPast5000WaitingRooms);

} // namespace

BENCHMARK_MAIN();
