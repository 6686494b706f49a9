// Encoding and decoding the two files, and the whole save and load of the settings on disk. Both
// files are read or written at most once per turn; each should take well under a millisecond.

#include "storage/SavedGame.h"
#include "storage/SessionData.h"
#include "storage/SettingsFile.h"
#include "storage/nrbf/Reader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using namespace quarnix;

std::vector<std::uint8_t> fixture(const char* name) {
    std::ifstream in(std::filesystem::path(QUARNIX_BENCH_SOURCE_DIR) / "tests/storage/fixtures" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A late position: a long undo history with removals and a full list of recent grids.
SaveGameRecord longGame() {
    SaveGameRecord record = *decodeSavedGame(fixture("game-midgame.dat"));
    auto& undo = std::get<std::vector<ActionRecord>>(record.additionals[2]);
    for (int move = 0; move < 200; ++move)
        undo.push_back(
            {move % 9, move % 24, move % 2,
             move % 5 == 0 ? std::vector<StealedRecord>{{13, 3, 1}} : std::vector<StealedRecord>{}});
    record.oldFields.assign(14, record.Field);
    return record;
}

void SettingsEncode(benchmark::State& state) {
    SaveDataRecord record = settingsFromSessionData();
    for (auto _ : state) benchmark::DoNotOptimize(encodeSettings(record));
}
BENCHMARK(SettingsEncode);

void SettingsDecode(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = fixture("settings-full.dat");
    for (auto _ : state) benchmark::DoNotOptimize(decodeSettings(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SettingsDecode);

void SavedGameEncode(benchmark::State& state) {
    SaveGameRecord record = state.range(0) ? longGame() : *decodeSavedGame(fixture("game-midgame.dat"));
    for (auto _ : state) benchmark::DoNotOptimize(encodeSavedGame(record));
}
BENCHMARK(SavedGameEncode)->Arg(0)->Arg(1)->ArgName("long");

void SavedGameDecode(benchmark::State& state) {
    std::vector<std::uint8_t> bytes =
        state.range(0) ? *encodeSavedGame(longGame()) : fixture("game-midgame.dat");
    for (auto _ : state) {
        auto record = decodeSavedGame(bytes);
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(checkSavedGame(*record));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(SavedGameDecode)->Arg(0)->Arg(1)->ArgName("long");

// With the disk: write to a temporary file, flush, rename; then read it back into the settings.
void SettingsSaveAndReadOnDisk(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("quarnix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        writeSettingsFile(folder);
        benchmark::DoNotOptimize(readSettingsFile(folder));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SettingsSaveAndReadOnDisk)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
