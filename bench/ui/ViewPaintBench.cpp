// What the editor's views cost on the message thread per 16 ms refresh: painting each one at its
// panel size with the software renderer (as on Linux hosts), and the XY pad's per-tick work of
// reading the voices and updating its dots and trails. Reported per call; a tick has 16 ms.
#include "plugin/KorvaFmProcessor.h"
#include "ui/theme/TavemarkTheme.h"
#include "ui/views/AlgDiagramView.h"
#include "ui/views/GradientMeter.h"
#include "ui/views/WaveView.h"
#include "ui/views/XyPadView.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using kf::ui::GradientMeter;

namespace
{

// One process-wide framework runtime for every benchmark (typefaces and fonts need it).
struct Runtime
{
    juce::ScopedJuceInitialiser_GUI gui;
    Runtime() { TavemarkTheme::loadThemeTypefaces(); }
};
Runtime& runtime()
{
    static Runtime r;
    return r;
}

void paintLoop(benchmark::State& state, juce::Component& view)
{
    juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        view.paint(g);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
}

// Twenty notes on circles, every trail full: the most the pad ever draws.
void fillPad(kf::ui::XyPadView& pad, int ticks)
{
    kf::ui::XyPadView::Dot notes[kf::ui::XyPadView::kMaxDots];
    for (int t = 0; t < ticks; ++t)
    {
        for (int i = 0; i < kf::ui::XyPadView::kMaxDots; ++i)
        {
            const float a = 0.2f * static_cast<float>(t) + 0.31f * static_cast<float>(i);
            notes[i] = {0.9f * std::cos(a), 0.5f + 0.45f * std::sin(a), 40 + i, 6 * i + 1};
        }
        pad.update(notes, kf::ui::XyPadView::kMaxDots, true);
    }
}

void PadPaintTwentyNotesWithTrails(benchmark::State& state)
{
    runtime();
    kf::KorvaFmProcessor processor;
    kf::ui::ParameterPort parameters(processor.getParameterState());
    kf::ui::XyPadView pad(parameters);
    pad.setSize(220, 220);
    fillPad(pad, 20);
    paintLoop(state, pad);
}

void PadTickTwentyNotes(benchmark::State& state)
{
    runtime();
    kf::KorvaFmProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int k = 0; k < 20; ++k)
        midi.addEvent(juce::MidiMessage::noteOn(1, 40 + 2 * k, juce::uint8(100)), k);
    processor.processBlock(buffer, midi);
    kf::ui::ParameterPort parameters(processor.getParameterState());
    kf::ui::XyPadView pad(parameters);
    pad.setSize(220, 220);
    kf::ui::XyPadView::Dots dots;
    kf::EditorSnapshot snapshot;
    for (auto _ : state)
    {
        processor.readEditorSnapshot(snapshot);
        const int n = kf::ui::readSoundingNotes(snapshot, dots);
        pad.update(dots.data(), n, true);
        benchmark::DoNotOptimize(pad.getDotCount());
    }
}

void DiagramPaint(benchmark::State& state)
{
    runtime();
    kf::ui::AlgDiagramView view;
    view.setSize(300, 176);
    view.setAlgorithm(static_cast<int>(state.range(0)) - 1);
    paintLoop(state, view);
}

void WavePaint(benchmark::State& state)
{
    runtime();
    kf::ui::WaveView view;
    view.setSize(160, 40);
    view.setWave(static_cast<int>(state.range(0)));
    paintLoop(state, view);
}

void MeterPaint(benchmark::State& state)
{
    runtime();
    GradientMeter meter;
    meter.setStyle(GradientMeter::outputStyle());
    meter.setLevelDb(-6.0f);
    meter.setSize(40, 300);
    paintLoop(state, meter);
}

} // namespace

BENCHMARK(PadPaintTwentyNotesWithTrails)->Unit(benchmark::kMicrosecond);
BENCHMARK(PadTickTwentyNotes)->Unit(benchmark::kMicrosecond);
BENCHMARK(DiagramPaint)->Arg(1)->Arg(22)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(WavePaint)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeterPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
