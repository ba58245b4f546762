// Whole-instrument cost, block 512, reported as a real-time factor: seconds of audio rendered per
// second of one core ("x_realtime"). The named scenarios run at 48 kHz; with --cpu_table the
// program also registers the table of scripts/cpu-table.sh (every TYPE, 1 to 64 notes, with and
// without SPLIT and HOLD MOVE, at 44.1 and 48 kHz).
//
// Each scenario also reports how the voices' engine blocks ran: "chains_pct", the share of the
// engine blocks the pool starts together whose pass has a feedback chain (the feedback sine
// kernel), "lanes_pct", the share of those chains that ran in vector lanes, and "fading_pct", the
// share of 32-sample voice blocks rendered by fading voices one at a time.
#include "plugin/KorvaFmProcessor.h"
#include "synth/ParameterTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kBlock = 512;

using Values = std::map<juce::String, float>;

void countEngineBlocks(benchmark::State& state, const kf::FmSynth::EngineBlockCounts& before,
                       const kf::FmSynth::EngineBlockCounts& after)
{
    const auto chains = static_cast<double>(after.chains - before.chains);
    const auto inLanes = static_cast<double>(after.inLanes - before.inLanes);
    const auto together = static_cast<double>(after.together - before.together);
    const auto fading = static_cast<double>(after.fadingBlocks - before.fadingBlocks);
    state.counters["chains_pct"] = together > 0.0 ? 100.0 * chains / together : 0.0;
    state.counters["lanes_pct"] = chains > 0.0 ? 100.0 * inLanes / chains : 0.0;
    // Each engine block started together serves two 32-sample blocks.
    state.counters["fading_pct"] = together + fading > 0.0 ? 100.0 * fading / (2.0 * together + fading) : 0.0;
}

void countRealTime(benchmark::State& state, double rate)
{
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / rate;
    state.counters["x_realtime"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate); // audio seconds per CPU second
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Chord
{
    int notes = 16;
    bool together = false;  // all on the first sample, as a sequencer plays them
    int restrikeBlocks = 0; // released and struck again every that many blocks (0: held)
    int firstKey = 40;
    int keyStep = 2;
};

// The notes start one sample apart, as a player's chord does, or with `together` all on the
// first sample. With `restrikeBlocks` the chord is released and struck again every that many
// blocks, so its attacks and decays are measured too.
void runScenario(benchmark::State& state, const Values& values, const Chord& chord, double rate = 48000.0)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor p{juce::File()}; // no user presets to scan
    p.applyValues(values);
    p.prepareToPlay(rate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    const auto key = [&chord](int k) { return chord.firstKey + chord.keyStep * k; };
    for (int k = 0; k < chord.notes; ++k)
        midi.addEvent(juce::MidiMessage::noteOn(1, key(k), juce::uint8(100)), chord.together ? 0 : k);
    p.processBlock(buffer, midi);
    midi.clear();
    // Let the attacks settle so the held notes are measured, not their first blocks.
    for (int i = 0; i < 50; ++i)
        p.processBlock(buffer, midi);

    // Both MIDI buffers are filled here, so the loop allocates nothing.
    juce::MidiBuffer restrike;
    for (int k = 0; k < chord.notes; ++k)
    {
        restrike.addEvent(juce::MidiMessage::noteOff(1, key(k)), 0);
        restrike.addEvent(juce::MidiMessage::noteOn(1, key(k), juce::uint8(100)), chord.together ? 1 : 1 + k);
    }
    const auto countsBefore = p.getSynth().getEngineBlockCounts();
    long block = 0;
    for (auto _ : state)
    {
        const bool strike = chord.restrikeBlocks > 0 && ++block % chord.restrikeBlocks == 0;
        p.processBlock(buffer, strike ? restrike : midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    countRealTime(state, rate);
    countEngineBlocks(state, countsBefore, p.getSynth().getEngineBlockCounts());
}

void Typical16EPiano(benchmark::State& state) { runScenario(state, {{"type", 0.0f}}, Chord{}); }

// The same chord struck again every half second: held E.PIANO notes fade to silence (their
// sustain level is 0), so this measures them while they sound, stealing and fading included.
void Typical16EPianoRestruck(benchmark::State& state)
{
    Chord chord;
    chord.restrikeBlocks = 47;
    runScenario(state, {{"type", 0.0f}}, chord);
}

const Values kWorstOrgan{{"type", 4.0f},        {"split", 100.0f},     {"hold_move", 2.0f},
                         {"lfo_vibrato", 50.0f}, {"lfo_timbre", 50.0f}, {"space", 100.0f}};

void Worst16Organ(benchmark::State& state) { runScenario(state, kWorstOrgan, Chord{}); }

// The same chord started on one sample: the notes' 32-sample blocks line up, so notes on the
// shared path sit at the same positions and their panners share filter designs and delay sines.
void Worst16OrganTogether(benchmark::State& state)
{
    Chord chord;
    chord.together = true;
    runScenario(state, kWorstOrgan, chord);
}

// The worst case with NOTES MOVE EACH: every note runs its own path, so no two panners share a
// position and nothing can be shared between them.
void Worst16OrganEach(benchmark::State& state)
{
    auto values = kWorstOrgan;
    values["notes_each"] = 1.0f;
    runScenario(state, values, Chord{});
}

void OneNote(benchmark::State& state)
{
    Chord chord;
    chord.notes = 1;
    runScenario(state, {{"type", 0.0f}}, chord);
}

// Typical16EPiano played from an MPE controller: every note on a member channel of its own
// (sixteen notes on fifteen channels: two share one), each with its own bend and pressure moving
// once a block (every 10.7 ms, as a USB MPE controller streams them: 2,800 messages a second),
// so every voice's pitch and modulator level change all the time. With `perBlock` updates a
// block, the same at a denser stream.
void mpeScenario(benchmark::State& state, int perBlock)
{
    constexpr double kRate = 48000.0;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor p{juce::File()};
    p.applyValues({{"type", 0.0f}});
    kf::InstrumentSettings mpe;
    mpe.mpe = true;
    p.setInstrumentSettings(mpe);
    p.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    const auto channelOf = [](int k) { return 2 + k % 15; };
    juce::MidiBuffer midi;
    for (int k = 0; k < 16; ++k)
        midi.addEvent(juce::MidiMessage::noteOn(channelOf(k), 40 + 2 * k, juce::uint8(100)), k);
    p.processBlock(buffer, midi);
    midi.clear();
    for (int i = 0; i < 50; ++i)
        p.processBlock(buffer, midi);

    // A cycle of blocks of moving expression, made before the loop so it allocates nothing.
    constexpr int kCycle = 16;
    std::vector<juce::MidiBuffer> moving(kCycle);
    for (int b = 0; b < kCycle; ++b)
        for (int q = 0; q < perBlock; ++q)
            for (int ch = 2; ch <= 16; ++ch)
            {
                const double phase = (b * perBlock + q) * 0.4 / perBlock + ch;
                const int at = q * (kBlock / perBlock) + ch * (kBlock / perBlock / 16);
                moving[static_cast<size_t>(b)].addEvent(
                    juce::MidiMessage::pitchWheel(ch, 8192 + static_cast<int>(3000.0 * std::sin(phase))), at);
                moving[static_cast<size_t>(b)].addEvent(
                    juce::MidiMessage::channelPressureChange(ch, 64 + static_cast<int>(60.0 * std::cos(phase))), at);
            }
    const auto countsBefore = p.getSynth().getEngineBlockCounts();
    size_t block = 0;
    for (auto _ : state)
    {
        p.processBlock(buffer, moving[block++ % kCycle]);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    countRealTime(state, kRate);
    countEngineBlocks(state, countsBefore, p.getSynth().getEngineBlockCounts());
}

// A fast passage: a new E.PIANO note every `range(0)` milliseconds, each held for 100 ms, up and
// down three octaves, for as long as the benchmark runs. The pool stays full: every start past
// the 16th steals the oldest note, whose 5 ms fade takes one of the four spare slots (or, when
// those are all fading, the oldest slot outright).
void FastPassage(benchmark::State& state)
{
    constexpr double kRate = 48000.0;
    const double everyMs = static_cast<double>(state.range(0));
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor p{juce::File()};
    p.applyValues({{"type", 0.0f}});
    p.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);

    // Four seconds of MIDI, block by block, made before the loop (which then allocates nothing)
    // and played round and round.
    constexpr int kBlocks = static_cast<int>(4.0 * kRate) / kBlock;
    constexpr int64_t kCycle = static_cast<int64_t>(kBlocks) * kBlock;
    const auto every = static_cast<int64_t>(everyMs * kRate / 1000.0);
    const auto hold = static_cast<int64_t>(0.1 * kRate);
    std::vector<juce::MidiBuffer> blocks(static_cast<size_t>(kBlocks));
    const auto add = [&blocks](int64_t at, const juce::MidiMessage& m)
    {
        const int64_t t = at % kCycle;
        blocks[static_cast<size_t>(t / kBlock)].addEvent(m, static_cast<int>(t % kBlock));
    };
    for (int64_t n = 0, at = 0; at < kCycle; ++n, at += every)
    {
        const int64_t step = n % 72; // semitones up three octaves and down again
        const int key = 36 + static_cast<int>(step < 36 ? step : 72 - step);
        add(at, juce::MidiMessage::noteOn(1, key, juce::uint8(70 + (n * 13) % 50)));
        add(at + hold, juce::MidiMessage::noteOff(1, key));
    }
    size_t next = 0;
    for (int i = 0; i < kBlocks; ++i) // one round to fill the pool first
        p.processBlock(buffer, blocks[static_cast<size_t>(i)]);
    const auto countsBefore = p.getSynth().getEngineBlockCounts();
    for (auto _ : state)
    {
        p.processBlock(buffer, blocks[next]);
        next = next + 1 == blocks.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    countRealTime(state, kRate);
    countEngineBlocks(state, countsBefore, p.getSynth().getEngineBlockCounts());
}

void Typical16EPianoMpe(benchmark::State& state) { mpeScenario(state, 1); }
void Typical16EPianoMpeDense(benchmark::State& state) { mpeScenario(state, 4); }

BENCHMARK(Typical16EPiano)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Typical16EPianoRestruck)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Worst16Organ)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Worst16OrganTogether)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Worst16OrganEach)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Typical16EPianoMpe)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Typical16EPianoMpeDense)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(OneNote)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(FastPassage)->Arg(1)->Arg(3)->ArgName("every_ms")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The CPU table: TYPE, notes, SPLIT 100 or 0, HOLD MOVE ORBIT or OFF, sample rate. The chord
// (keys 28 up, a semitone apart, a sample apart) is struck again every half second, so every
// TYPE is measured while it sounds; past 16 notes the pool steals.
void CpuTable(benchmark::State& state)
{
    const auto type = static_cast<int>(state.range(0));
    Chord chord;
    chord.notes = static_cast<int>(state.range(1));
    chord.firstKey = 28;
    chord.keyStep = 1;
    const double rate = static_cast<double>(state.range(4));
    chord.restrikeBlocks = static_cast<int>(0.5 * rate / kBlock);
    const Values values{{"type", static_cast<float>(type)},
                        {"split", state.range(2) != 0 ? 100.0f : 0.0f},
                        {"hold_move", state.range(3) != 0 ? 2.0f : 0.0f}};
    state.SetLabel(std::string(kf::params::kTypeItems[static_cast<size_t>(type)]));
    runScenario(state, values, chord, rate);
}

void registerCpuTable()
{
    benchmark::RegisterBenchmark("CpuTable", CpuTable)
        ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kf::params::kTypeItems)) - 1, 1),
                       {1, 4, 8, 16, 64},
                       {0, 1},
                       {0, 1},
                       {44100, 48000}})
        ->ArgNames({"type", "notes", "split", "hold", "rate"})
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime();
}

} // namespace

int main(int argc, char** argv)
{
    // --cpu_table adds the table's benchmarks (320 of them, so they are not run by default).
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--cpu_table") == 0)
            registerCpuTable();
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
