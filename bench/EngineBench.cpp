#include <benchmark/benchmark.h>

#include "engine/Composer.h"
#include "engine/SeedSource.h"
#include "engine/Song.h"

namespace {

// Composes one piece of the given form per iteration, each from a new seed.
void BM_GeneratePiece(benchmark::State& state) {
    sonvale::Song song;
    sonvale::SeedSource seeds([] { return std::int64_t{1700000000}; });
    const auto form = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        GeneratePiece(song, form, seeds);
        benchmark::DoNotOptimize(song);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratePiece)->DenseRange(1, 7)->ArgName("form");

}  // namespace

BENCHMARK_MAIN();
