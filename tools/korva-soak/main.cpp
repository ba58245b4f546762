// korva-soak: plays a long, dense, generated performance through the instrument as a host would
// and reports what a long session does to it: resident memory after the first minute and at the
// end, the slowest block against the median, and whether every sample stayed finite and within
// ±1.0. The performance is the same on every run (a fixed seed): every TYPE in turn, HOLD MOVE and
// SPLIT moving, chords and runs, wheel, bends, pressure, RPNs, MPE notes now and then, a program
// change every few seconds, and a state saved and restored every ten seconds.
//
//   korva-soak [--minutes N] [--rate HZ] [--block N]
//
// Exits 1 when a sample went wrong or the memory grew beyond the bound it reports, 2 for wrong usage.
#include "plugin/KorvaFmProcessor.h"
#include "synth/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

namespace
{

// Growth of resident memory from the end of minute 1 to the end allowed as noise: allocator
// pages and caches, far below what one leaked block per state restore would add over an hour.
constexpr double kGrowthBoundMiB = 16.0;

// CPU time of the calling thread: a block's own cost, without the time the system gave other
// programs meanwhile (this machine is shared), in microseconds.
double threadMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

double residentMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
    return 0.0;
}

struct Options
{
    int minutes = 60;
    double rate = 48000.0;
    int block = 512;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        const double v = std::atof(argv[++i]);
        if (a == "--minutes" && v >= 1 && v <= 1440)
            o.minutes = static_cast<int>(v);
        else if (a == "--rate" && v >= 8000 && v <= 384000)
            o.rate = v;
        else if (a == "--block" && v >= 1 && v <= 8192)
            o.block = static_cast<int>(v);
        else
            return false;
    }
    return true;
}

// The performance, block by block: what the player does in the block starting at `sample`.
class Player
{
    // 0 .. n-1 from the generator.
    int below(int n)
    {
        return static_cast<int>(static_cast<std::uint32_t>(generator.nextInt()) %
                                static_cast<std::uint32_t>(n));
    }

public:
    Player(kf::KorvaFmProcessor& p, double rateIn) : processor(p), rate(rateIn) {}

    void block(juce::int64 sample, int n, juce::MidiBuffer& midi)
    {
        const double t = static_cast<double>(sample) / rate;
        // Every 20 s a new TYPE with its motion, split and space; every 5 s a program change in
        // between (on a multiple of 4 s the message thread loads it).
        const int section = static_cast<int>(t / 20.0);
        if (section != lastSection)
        {
            lastSection = section;
            processor.applyValues({{"type", static_cast<float>(section % 8)},
                                   {"hold_move", static_cast<float>(section % 7)},
                                   {"split", static_cast<float>((section * 37) % 101)},
                                   {"notes_each", static_cast<float>(section % 2)},
                                   {"space", static_cast<float>((section * 23) % 101)},
                                   {"lfo_vibrato", static_cast<float>((section * 11) % 60)},
                                   {"lfo_timbre", static_cast<float>((section * 17) % 60)}});
            kf::InstrumentSettings s;
            s.mpe = section % 5 == 4;
            s.bendRange = 1 + section % 24;
            s.wheelTarget = static_cast<kf::WheelTarget>(section % 4);
            s.pressureTarget = static_cast<kf::PressureTarget>(section % 3);
            processor.setInstrumentSettings(s);
        }
        const int events = 1 + static_cast<int>(below(6));
        for (int e = 0; e < events; ++e)
        {
            const int at = static_cast<int>(below(n));
            const int channel = 1 + static_cast<int>(below(16));
            const int kind = static_cast<int>(below(100));
            if (kind < 30)
            {
                const int key = 28 + static_cast<int>(below(72));
                midi.addEvent(juce::MidiMessage::noteOn(channel, key, juce::uint8(1 + below(127))), at);
                held.push_back({key, channel});
            }
            else if (kind < 55 && !held.empty())
            {
                const size_t i = static_cast<size_t>(below(static_cast<int>(held.size())));
                midi.addEvent(juce::MidiMessage::noteOff(held[i].second, held[i].first), at);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            }
            else if (kind < 70)
                midi.addEvent(juce::MidiMessage::pitchWheel(channel, static_cast<int>(below(16384))), at);
            else if (kind < 78)
                midi.addEvent(juce::MidiMessage::channelPressureChange(channel, static_cast<int>(below(128))),
                              at);
            else if (kind < 84)
                midi.addEvent(juce::MidiMessage::controllerEvent(channel, 1, static_cast<int>(below(128))),
                              at);
            else if (kind < 88)
                midi.addEvent(juce::MidiMessage::controllerEvent(channel, 74, static_cast<int>(below(128))),
                              at);
            else if (kind < 92)
                midi.addEvent(juce::MidiMessage::controllerEvent(channel, 64, below(2) * 127), at);
            else if (kind < 95)
            {
                midi.addEvent(juce::MidiMessage::controllerEvent(channel, 101, 0), at);
                midi.addEvent(juce::MidiMessage::controllerEvent(channel, 100, 0), at);
                midi.addEvent(juce::MidiMessage::controllerEvent(channel, 6, static_cast<int>(below(25))),
                              at);
            }
            else if (kind < 97)
                midi.addEvent(juce::MidiMessage::aftertouchChange(channel, 28 + static_cast<int>(below(72)),
                                                                  static_cast<int>(below(128))),
                              at);
            else
                midi.addEvent(juce::MidiMessage::allNotesOff(channel), at), held.clear();
        }
        if (static_cast<int>(t / 5.0) != lastProgram)
        {
            lastProgram = static_cast<int>(t / 5.0);
            midi.addEvent(juce::MidiMessage::programChange(1, lastProgram % 24), 0);
        }
        if (held.size() > 48)
            held.erase(held.begin(), held.begin() + 16); // forgotten notes stay with the stealing
    }

private:
    kf::KorvaFmProcessor& processor;
    double rate;
    kf::Random generator{20261218};
    std::vector<std::pair<int, int>> held;
    int lastSection = -1;
    int lastProgram = -1;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: korva-soak [--minutes 1..1440] [--rate HZ] [--block 1..8192]\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    kf::KorvaFmProcessor processor{juce::File()};
    processor.setPlayConfigDetails(0, 2, options.rate, options.block);
    processor.prepareToPlay(options.rate, options.block);
    Player player(processor, options.rate);

    const auto total = static_cast<juce::int64>(options.minutes * 60.0 * options.rate);
    const auto minute = static_cast<juce::int64>(60.0 * options.rate);
    const auto stateEvery = static_cast<juce::int64>(10.0 * options.rate);
    const auto loadEvery = static_cast<juce::int64>(4.0 * options.rate);
    juce::AudioBuffer<float> buffer(2, options.block);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    std::vector<float> blockMicros;
    blockMicros.reserve(static_cast<size_t>(total / options.block + 1));
    juce::int64 badSamples = 0, restores = 0, loads = 0;
    double rssAfterMinute1 = 0.0;
    const auto started = std::chrono::steady_clock::now();
    for (juce::int64 pos = 0; pos < total; pos += options.block)
    {
        const int n = static_cast<int>(std::min<juce::int64>(options.block, total - pos));
        buffer.setSize(2, n, false, false, true);
        midi.clear();
        player.block(pos, n, midi);
        const double before = threadMicros();
        processor.processBlock(buffer, midi);
        blockMicros.push_back(static_cast<float>(threadMicros() - before));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                if (const float s = buffer.getSample(ch, i); !std::isfinite(s) || std::abs(s) > 1.0f)
                    ++badSamples;

        // The message thread's part, between blocks.
        const juce::int64 end = pos + n;
        if (end / loadEvery != pos / loadEvery && processor.loadRequestedProgram())
            ++loads;
        if (end / stateEvery != pos / stateEvery)
        {
            juce::MemoryBlock state;
            processor.getStateInformation(state);
            processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            ++restores;
        }
        if (end / minute != pos / minute)
        {
            const juce::int64 m = end / minute;
            if (m == 1)
                rssAfterMinute1 = residentMiB("VmRSS:");
            std::fprintf(stderr, "minute %lld: resident %.1f MiB\n", static_cast<long long>(m),
                         residentMiB("VmRSS:"));
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double rssAtEnd = residentMiB("VmRSS:");
    // Where the slowest block lies: the performance is the same on every run, so a slow-down of
    // the instrument's own comes back at the same place, while the machine's (a shared or virtual
    // core taken away) falls anywhere.
    const auto slowestAt =
        static_cast<double>(std::max_element(blockMicros.begin(), blockMicros.end()) - blockMicros.begin()) *
        options.block / options.rate;
    std::vector<float> sorted = blockMicros;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double q)
    { return static_cast<double>(sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]); };
    const double median = at(0.5);
    const double slowest = sorted.back();
    const double growth = rssAtEnd - rssAfterMinute1;

    std::printf(
        "korva-soak: %d minutes of audio at %.0f Hz in blocks of %d, rendered in %.0f s (%.1fx real time)\n",
        options.minutes, options.rate, options.block, wall, options.minutes * 60.0 / wall);
    std::printf(
        "resident memory: %.1f MiB after minute 1, %.1f MiB at the end (growth %.1f MiB, bound %.0f MiB), "
        "peak %.1f MiB\n",
        rssAfterMinute1, rssAtEnd, growth, kGrowthBoundMiB, residentMiB("VmHWM:"));
    std::printf(
        "blocks (CPU time of the audio thread): %zu, median %.1f us, 99.9th percentile %.1f us (%.1fx the "
        "median), slowest %.1f us (%.1fx the median) at %.1f s\n",
        blockMicros.size(), median, at(0.999), at(0.999) / median, slowest, slowest / median, slowestAt);
    std::printf(
        "state restores: %lld, program changes loaded: %lld, samples not finite or beyond 1.0: %lld\n",
        static_cast<long long>(restores), static_cast<long long>(loads), static_cast<long long>(badSamples));
    const bool ok = badSamples == 0 && (options.minutes < 2 || growth <= kGrowthBoundMiB);
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
