#include "engine/NotePanner.h"
#include "engine/PannerShadowTable.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace
{

constexpr int kBlock = kf::NotePanner::kBlockSize;

// Reports the time per output sample (one mono sample in, one stereo sample out).
void setPerSample(benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

template <typename PositionFn> void runPanner(benchmark::State& state, PositionFn positionOf)
{
    kf::PannerShadowTable table;
    table.prepare(48000.0);
    kf::NotePanner panner;
    panner.prepare(48000.0);
    panner.useShadowTable(&table);
    std::array<float, kBlock> in{}, left{}, right{};
    for (int i = 0; i < kBlock; ++i)
        in[static_cast<size_t>(i)] = std::sin(0.1f * static_cast<float>(i));
    long block = 0;
    for (auto _ : state)
    {
        panner.process(in.data(), left.data(), right.data(), positionOf(block++), 0.2f);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    setPerSample(state);
}

// Source straight ahead: one ear identity, the other a (nearly open) shadow filter.
void BM_PannerCentre(benchmark::State& state)
{
    runPanner(state, [](long) { return 0.0f; });
}

// Source at the side: one shadow filter at 1500 Hz, the longest interaural delay.
void BM_PannerFullSide(benchmark::State& state)
{
    runPanner(state, [](long) { return 1.0f; });
}

// The worst case: a jump from one side to the other every block, so both ears cross-fade
// between a shadow filter and the identity and both delays glide.
void BM_PannerJump(benchmark::State& state)
{
    runPanner(state, [](long b) { return (b & 1) ? 1.0f : -1.0f; });
}

// A slowly moving source (held-note motion): a new shadow filter every block and a
// per-sample delay glide.
void BM_PannerMoving(benchmark::State& state)
{
    runPanner(state, [](long b) { return 0.9f * std::sin(0.01f * static_cast<float>(b % 628)); });
}

} // namespace

BENCHMARK(BM_PannerCentre);
BENCHMARK(BM_PannerFullSide);
BENCHMARK(BM_PannerJump);
BENCHMARK(BM_PannerMoving);
