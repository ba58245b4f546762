// Operator kernels and whole operator passes, in nanoseconds per sample.
//
// Each kernel benchmark runs one 64-sample block per iteration; the "per_sample"
// counter is the time of one operator sample. The pass benchmarks run all six operators
// of one algorithm for a block; their "per_sample" counter is the time per note sample (six operators).

#include "engine/OperatorKernel.h"
#include "engine/OperatorLanes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{

constexpr int32_t kUnity = 1 << 24;

void setSamplesCounter(benchmark::State& state)
{
    // Samples per second, inverted: seconds per sample (printed with an SI prefix, n = ns).
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kf::kFmBlockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

kf::OpState makeOp(int column, int wave, int feedback, int32_t freq)
{
    kf::OpState op;
    kf::startOperator(op, column, wave, feedback);
    op.gain0 = kUnity / 2;
    op.gain1 = kUnity;
    op.freq = freq;
    return op;
}

struct KernelCase
{
    kf::OpKernel kernel;
    int wave;
    int feedback; // the operator's own FEEDBACK
    bool input;
    bool algFeedback;
};

void runKernelBench(benchmark::State& state, KernelCase c)
{
    kf::buildFmTables();
    kf::OpState op = makeOp(0, c.wave, c.feedback, 153791);
    kf::AlgFeedback alg{c.algFeedback ? 2 : kf::kFeedbackOff, 0, 0};
    kf::FmBlock input{};
    for (int j = 0; j < kf::kFmBlockSize; ++j)
        input[static_cast<size_t>(j)] = kf::sinLookup(j << 18) >> 1;
    kf::FmBlock dest{};
    for (auto _ : state)
    {
        kf::runOperatorKernel(c.kernel, op, alg, c.input ? input.data() : nullptr, c.algFeedback, dest.data(), true);
        op.phase = static_cast<int32_t>(static_cast<uint32_t>(op.phase) + 64u * static_cast<uint32_t>(op.freq));
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    setSamplesCounter(state);
}

void BM_PureSine(benchmark::State& s) { runKernelBench(s, {kf::OpKernel::pureSine, 0, 0, false, false}); }
void BM_ModulatedSine(benchmark::State& s) { runKernelBench(s, {kf::OpKernel::modulatedSine, 0, 0, true, false}); }
void BM_FeedbackSine(benchmark::State& s) { runKernelBench(s, {kf::OpKernel::feedbackSine, 0, 0, false, true}); }
void BM_GeneralSineOwnFeedback(benchmark::State& s) { runKernelBench(s, {kf::OpKernel::general, 0, 5, true, false}); }
void BM_GeneralQuarterSine2x(benchmark::State& s) { runKernelBench(s, {kf::OpKernel::general, 7, 0, true, false}); }
void BM_GeneralNoise(benchmark::State& s) { runKernelBench(s, {kf::OpKernel::general, 8, 0, false, false}); }
void BM_GeneralPitchedNoise(benchmark::State& s) { runKernelBench(s, {kf::OpKernel::general, 9, 0, true, false}); }

BENCHMARK(BM_PureSine);
BENCHMARK(BM_ModulatedSine);
BENCHMARK(BM_FeedbackSine);
BENCHMARK(BM_GeneralSineOwnFeedback);
BENCHMARK(BM_GeneralQuarterSine2x);
BENCHMARK(BM_GeneralNoise);
BENCHMARK(BM_GeneralPitchedNoise);

// A whole six-operator pass of one algorithm (all sine waves, all operators sounding,
// voice feedback 5), as a note runs it each block.
void BM_OperatorPass(benchmark::State& state)
{
    kf::buildFmTables();
    const int algorithm = static_cast<int>(state.range(0)) - 1;
    std::array<kf::OpState, 6> ops;
    for (int c = 0; c < 6; ++c)
        ops[static_cast<size_t>(c)] = makeOp(c, 0, 0, 153791 + 20000 * c);
    kf::AlgFeedback alg{kf::feedbackShiftFor(5), 0, 0};
    kf::FmBlock bus1{}, bus2{}, output{};
    for (auto _ : state)
    {
        output.fill(0);
        kf::renderOperators(algorithm, ops, alg, bus1, bus2, output.data());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    setSamplesCounter(state);
}
BENCHMARK(BM_OperatorPass)->Arg(1)->Arg(5)->Arg(32)->ArgName("algorithm");

// Two notes' passes of one algorithm run together, as the voice pool runs them: their feedback
// chains run side by side. "per_sample" is the time per note sample, as above.
void BM_OperatorPassPair(benchmark::State& state)
{
    kf::buildFmTables();
    const int algorithm = static_cast<int>(state.range(0)) - 1;
    struct Note
    {
        std::array<kf::OpState, 6> ops;
        kf::AlgFeedback alg{kf::feedbackShiftFor(5), 0, 0};
        kf::FmBlock bus1{}, bus2{}, output{};
    } a, b;
    for (int c = 0; c < 6; ++c)
    {
        a.ops[static_cast<size_t>(c)] = makeOp(c, 0, 0, 153791 + 20000 * c);
        b.ops[static_cast<size_t>(c)] = makeOp(c, 0, 0, 163791 + 20000 * c);
    }
    for (auto _ : state)
    {
        a.output.fill(0);
        b.output.fill(0);
        const kf::OperatorPass passes[2] = {{algorithm, &a.ops, &a.alg, &a.bus1, &a.bus2, a.output.data(), nullptr},
                                            {algorithm, &b.ops, &b.alg, &b.bus1, &b.bus2, b.output.data(), nullptr}};
        kf::renderOperatorLanes(passes, 2);
        benchmark::DoNotOptimize(a.output.data());
        benchmark::DoNotOptimize(b.output.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2 * kf::kFmBlockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OperatorPassPair)->Arg(1)->Arg(5)->Arg(32)->ArgName("algorithm");

// Many notes' passes of one algorithm run together (renderOperatorLanes), as the pool runs the
// notes due for an engine block: their feedback chains run in vector lanes. "per_sample" is the
// time per note sample.
void BM_OperatorPassLanes(benchmark::State& state)
{
    kf::buildFmTables();
    const int notes = static_cast<int>(state.range(0));
    const int algorithm = static_cast<int>(state.range(1)) - 1;
    struct Note
    {
        std::array<kf::OpState, 6> ops;
        kf::AlgFeedback alg{kf::feedbackShiftFor(5), 0, 0};
        kf::FmBlock bus1{}, bus2{}, output{};
    };
    std::vector<Note> all(static_cast<size_t>(notes));
    std::vector<kf::OperatorPass> passes;
    for (int n = 0; n < notes; ++n)
    {
        Note& note = all[static_cast<size_t>(n)];
        for (int c = 0; c < 6; ++c)
            note.ops[static_cast<size_t>(c)] = makeOp(c, 0, 0, 153791 + 20000 * c + 3000 * n);
        passes.push_back({algorithm, &note.ops, &note.alg, &note.bus1, &note.bus2, note.output.data(), nullptr});
    }
    for (auto _ : state)
    {
        for (Note& note : all)
            note.output.fill(0);
        kf::renderOperatorLanes(passes.data(), notes);
        benchmark::DoNotOptimize(all.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * notes * kf::kFmBlockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OperatorPassLanes)
    ->ArgsProduct({{4, 8, 16}, {1, 5, 32}})
    ->ArgNames({"notes", "algorithm"});

// The feedback sine kernel of many notes, one per lane. "per_sample" is the time of one operator
// sample (compare BM_FeedbackSine).
void BM_FeedbackSineLanes(benchmark::State& state)
{
    kf::buildFmTables();
    const int notes = static_cast<int>(state.range(0));
    std::vector<kf::OpState> ops;
    std::vector<kf::AlgFeedback> algs(static_cast<size_t>(notes), kf::AlgFeedback{2, 0, 0});
    std::vector<kf::FmBlock> dests(static_cast<size_t>(notes));
    std::vector<kf::FeedbackLane> lanes;
    for (int n = 0; n < notes; ++n)
        ops.push_back(makeOp(0, 0, 0, 153791 + 3000 * n));
    for (int n = 0; n < notes; ++n)
        lanes.push_back({&ops[static_cast<size_t>(n)], &algs[static_cast<size_t>(n)],
                         dests[static_cast<size_t>(n)].data(), true});
    for (auto _ : state)
    {
        kf::runFeedbackSineLanes(lanes.data(), notes);
        for (kf::OpState& op : ops)
            op.phase = static_cast<int32_t>(static_cast<uint32_t>(op.phase) + 64u * static_cast<uint32_t>(op.freq));
        benchmark::DoNotOptimize(dests.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * notes * kf::kFmBlockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FeedbackSineLanes)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->ArgName("notes");

} // namespace
