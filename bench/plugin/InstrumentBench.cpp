// Whole-instrument cost at 48 kHz, block 512, reported as a real-time factor: seconds of
// audio rendered per second of one core ("x_realtime").
#include "plugin/KorvaFmProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void reportRealtime(benchmark::State& state)
{
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["x_realtime"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate); // audio seconds per CPU second
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The notes start one sample apart, as a player's chord does, or with `together` all on the
// first sample, as a sequencer plays one. With `restrikeBlocks` the chord is released and
// struck again every that many blocks, so its attacks and decays are measured too.
void runScenario(benchmark::State& state, const std::map<juce::String, float>& values, int notes,
                 bool together = false, int restrikeBlocks = 0)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor p{juce::File()}; // no user presets to scan
    p.applyValues(values);
    p.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int k = 0; k < notes; ++k)
        midi.addEvent(juce::MidiMessage::noteOn(1, 40 + 2 * k, juce::uint8(100)), together ? 0 : k);
    p.processBlock(buffer, midi);
    midi.clear();
    // Let the attacks settle so the held notes are measured, not their first blocks.
    for (int i = 0; i < 50; ++i)
        p.processBlock(buffer, midi);

    // Both MIDI buffers are filled here, so the loop allocates nothing.
    juce::MidiBuffer restrike;
    for (int k = 0; k < notes; ++k)
    {
        restrike.addEvent(juce::MidiMessage::noteOff(1, 40 + 2 * k), 0);
        restrike.addEvent(juce::MidiMessage::noteOn(1, 40 + 2 * k, juce::uint8(100)), together ? 1 : 1 + k);
    }
    long block = 0;
    for (auto _ : state)
    {
        const bool strike = restrikeBlocks > 0 && ++block % restrikeBlocks == 0;
        p.processBlock(buffer, strike ? restrike : midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    reportRealtime(state);
}

void Typical16EPiano(benchmark::State& state) { runScenario(state, {{"type", 0.0f}}, 16); }

// The same chord struck again every half second: held E.PIANO notes fade to silence (their
// sustain level is 0), so this measures them while they sound, stealing and fading included.
void Typical16EPianoRestruck(benchmark::State& state) { runScenario(state, {{"type", 0.0f}}, 16, false, 47); }

const std::map<juce::String, float> kWorstOrgan{{"type", 4.0f},        {"split", 100.0f},     {"hold_move", 2.0f},
                                                {"lfo_vibrato", 50.0f}, {"lfo_timbre", 50.0f}, {"space", 100.0f}};

void Worst16Organ(benchmark::State& state) { runScenario(state, kWorstOrgan, 16); }

// The same chord started on one sample: the notes' 32-sample blocks line up, so notes on the
// shared path sit at the same positions and their panners share filter designs and delay sines.
void Worst16OrganTogether(benchmark::State& state) { runScenario(state, kWorstOrgan, 16, true); }

// The worst case with NOTES MOVE EACH: every note runs its own path, so no two panners share a
// position and nothing can be shared between them.
void Worst16OrganEach(benchmark::State& state)
{
    auto values = kWorstOrgan;
    values["notes_each"] = 1.0f;
    runScenario(state, values, 16);
}

void OneNote(benchmark::State& state) { runScenario(state, {{"type", 0.0f}}, 1); }

// Typical16EPiano played from an MPE controller: every note on a member channel of its own
// (sixteen notes on fifteen channels: two share one), each with its own bend and pressure
// moving four times a block, so every voice's pitch and modulator level change all the time.
void Typical16EPianoMpe(benchmark::State& state)
{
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
        for (int q = 0; q < 4; ++q)
            for (int ch = 2; ch <= 16; ++ch)
            {
                const double phase = (b * 4 + q) * 0.1 + ch;
                const int at = q * (kBlock / 4) + ch;
                moving[static_cast<size_t>(b)].addEvent(
                    juce::MidiMessage::pitchWheel(ch, 8192 + static_cast<int>(3000.0 * std::sin(phase))), at);
                moving[static_cast<size_t>(b)].addEvent(
                    juce::MidiMessage::channelPressureChange(ch, 64 + static_cast<int>(60.0 * std::cos(phase))), at);
            }
    size_t block = 0;
    for (auto _ : state)
    {
        p.processBlock(buffer, moving[block++ % kCycle]);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    reportRealtime(state);
}

BENCHMARK(Typical16EPiano)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Typical16EPianoRestruck)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Worst16Organ)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Worst16OrganTogether)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Worst16OrganEach)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(Typical16EPianoMpe)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(OneNote)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
