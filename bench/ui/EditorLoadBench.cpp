// What the open editor costs the host's message thread: the editor at 150 % in a window on the
// (virtual) display for ten seconds, idle, and with sixteen held notes that move (HOLD MOVE
// ORBIT, SPLIT 100) while an audio thread renders them at the pace of a 48 kHz host. Reported as
// `msg_thread_pct`: the CPU time of the message thread over the wall time, in percent of one
// core (the time the window system's server spends drawing is not the plug-in's and is not
// counted). Run under a virtual display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" out/test/bench/korva_editor_bench
// KORVA_EDITOR_BENCH_SECONDS shortens or lengthens the measured time.
#include "plugin/KorvaFmProcessor.h"
#include "support/IsolatedUserFolders.h"
#include "support/VirtualDisplay.h"
#include "ui/panel/KorvaFmEditor.h"
#include "ui/views/XyPadView.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#if JUCE_LINUX
#include <time.h>

using kf::ui::KorvaFmEditor;
#endif

namespace juce
{
// The framework's own step of its message loop (what its application loop runs): dispatches the
// next message, waiting for one without spinning when there is none.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{

// Runs the message loop as a host's does, asleep until a message comes (timers, repaints,
// window events), for a wall time. The framework's runDispatchLoopUntil polls every
// millisecond instead, which would put its own cost on the thread being measured.
void runMessageLoopFor(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// CPU time of the calling thread in seconds (−1 where the system offers no such clock).
double threadCpuSeconds()
{
#if JUCE_LINUX
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
#endif
    return -1.0;
}

double measuredSeconds()
{
    if (const char* text = std::getenv("KORVA_EDITOR_BENCH_SECONDS"))
        if (const double s = std::atof(text); s > 0.0)
            return s;
    return 10.0;
}


// Renders 512-sample blocks at the pace of a 48 kHz host, sixteen notes held from the start.
class PacedAudio
{
public:
    PacedAudio(kf::KorvaFmProcessor& p, bool notes) : processor(p), playNotes(notes)
    {
        processor.prepareToPlay(48000.0, kBlock);
        thread = std::thread([this] { run(); });
    }
    ~PacedAudio()
    {
        running = false;
        thread.join();
    }

private:
    static constexpr int kBlock = 512;

    void run()
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        const auto period = std::chrono::microseconds(1'000'000 * kBlock / 48000);
        auto next = std::chrono::steady_clock::now();
        for (int b = 0; running.load(); ++b)
        {
            midi.clear();
            if (b == 0 && playNotes)
                for (int i = 0; i < 16; ++i)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 36 + 3 * i, juce::uint8(40 + 5 * i)), i);
            processor.processBlock(buffer, midi);
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    kf::KorvaFmProcessor& processor;
    bool playNotes;
    std::thread thread;
    std::atomic<bool> running{true};
};

void setParameter(kf::KorvaFmProcessor& processor, const char* id, float value)
{
    auto* p = processor.getParameterState().getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

void EditorOnTheMessageThread(benchmark::State& state, bool moving)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    if (threadCpuSeconds() < 0.0)
    {
        state.SkipWithError("no thread CPU clock on this system");
        return;
    }

    kf::KorvaFmProcessor processor{juce::File()};
    if (moving)
    {
        setParameter(processor, "type", 4.0f);      // ORGAN: the notes sound as long as they are held
        setParameter(processor, "hold_move", 2.0f); // ORBIT
        setParameter(processor, "split", 100.0f);
    }
    PacedAudio audio(processor, moving);

    auto editor = std::make_unique<KorvaFmEditor>(processor);
    editor->setUiScale(1.5f);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    runMessageLoopFor(1.0); // the first paint and the notes' start

    const double seconds = measuredSeconds();
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state)
    {
        const double cpu0 = threadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        runMessageLoopFor(seconds);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        cpu += threadCpuSeconds() - cpu0;
        wall += elapsed;
        state.SetIterationTime(elapsed);
    }
    const auto* pad = dynamic_cast<kf::ui::XyPadView*>(editor->getPanel().findControl(kf::ui::layout::Ctl::xyPad));
    state.counters["msg_thread_pct"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
    state.counters["dots"] = pad != nullptr ? pad->getDotCount() : -1;
    editor.reset();
}

} // namespace

BENCHMARK_CAPTURE(EditorOnTheMessageThread, Idle150, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(EditorOnTheMessageThread, SixteenMovingNotes150, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The framework lives in main, as in a host: it shuts down before the program's static objects
// go (some of its own objects are deleted at shutdown and must still find their registry).
int main(int argc, char** argv)
{
    const kf::test::IsolatedUserFolders folders; // no stored window size, no user presets
    kf::test::prepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
