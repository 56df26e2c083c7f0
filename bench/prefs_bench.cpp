// The store's flush: 100 changed keys committed in one durable transaction, on a real
// file in a fresh temporary folder. Each iteration changes the 100 keys (half ints, half
// strings) and flushes; set_us is the changing alone, for comparison.
#include "platform/prefs/prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 100;

struct Store {
    std::string dir;
    std::vector<std::string> keys;
    Store() {
        // LR_PREFS_BENCH_DIR picks the file system (a tmpfs makes the commit look free).
        const char* base = std::getenv("LR_PREFS_BENCH_DIR");
        dir = ((base ? fs::path(base) : fs::temp_directory_path()) / ("lr_prefs_bench_" + std::to_string(::getpid())))
                  .string();
        fs::remove_all(dir);
        Prefs::open(dir);
        for (int i = 0; i < kKeys; ++i) keys.push_back("bench_key_" + std::to_string(i));
    }
    ~Store() {
        Prefs::close();
        Prefs::resetForTests();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void change(int round) {
        for (int i = 0; i < kKeys; ++i) {
            if (i % 2) Prefs::setInt(keys[static_cast<std::size_t>(i)], round * kKeys + i);
            else Prefs::setString(keys[static_cast<std::size_t>(i)], "value " + std::to_string(round));
        }
    }
};

void BM_PrefsFlush100Keys(benchmark::State& state) {
    Store s;
    if (!Prefs::isBackedByDisk()) {
        state.SkipWithError("the store did not open a file");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        s.change(++round);
        Prefs::flush();
    }
    if (Prefs::pendingChanges() != 0) state.SkipWithError("the flush left changes pending");
}
BENCHMARK(BM_PrefsFlush100Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrefsSet100Keys(benchmark::State& state) {
    Store s;
    int round = 0;
    for (auto _ : state) s.change(++round);
    Prefs::flush();
}
BENCHMARK(BM_PrefsSet100Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr

BENCHMARK_MAIN();
