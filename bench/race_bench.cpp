// Cost of the timer handlers' logic: they run every 150 ms (race and small craft) and every
// 2000 ms (shout), so anything near a microsecond is plenty.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "race/race.h"
#include "race/random.h"

namespace {

int SevenPerChar(std::string_view text) { return 7 * static_cast<int>(text.size()); }

constexpr int kW = 1920;
constexpr int kH = 1080;

// A race already under way, so that every tick steers rather than places.
race::Race UnderWay(race::RandomSource& random) {
    race::Race r(random, 1, SevenPerChar, 189);
    for (int t = 0; t < 1000; ++t) {
        (void)r.RaceTick(kW, kH);
        r.SmallCraftTick(kW, kH);
    }
    return r;
}

void BM_RaceAndSmallCraftTick(benchmark::State& state) {
    race::Mt64Random random(1);
    race::Race r = UnderWay(random);
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.RaceTick(kW, kH));
        r.SmallCraftTick(kW, kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RaceAndSmallCraftTick);

void BM_ShoutTick(benchmark::State& state) {
    race::Mt64Random random(2);
    race::Race r = UnderWay(random);
    std::string message;
    for (auto _ : state) {
        r.ShoutTick(false, message, kW, kH);
        int left = r.Box().left;
        benchmark::DoNotOptimize(left);
    }
}
BENCHMARK(BM_ShoutTick);

}  // namespace
