// A whole performance as any bytes: MIDI of every kind (notes, bends, controllers, RPN and NRPN
// fragments, pressure, MPE set-up, program changes, all-notes-off, data bytes without a status
// and system messages, as a host's buffer may hold them), parameter automation, tuning files and
// state restores at sample positions, and the host's block sizes (1 to 4096, changing between
// blocks).
//
// checkPerformance plays it twice, each time on an instrument brought back to a new instance's
// sound and controllers: once in the blocks the input chooses and once in blocks of a fixed size. Both are cut at the same moments for what a host
// does between blocks (automation, a tuning loaded, a state restored, the message thread taking a
// program change), as a host that automates sample-accurately cuts its blocks. The instrument
// promises that the block size changes nothing, so the two outputs must be equal bit for bit;
// every sample must be finite and within ±1.0, and the audio thread must allocate nothing.
#include "fuzz/FuzzChecks.h"
#include "plugin/KorvaFmProcessor.h"
#include "state/PluginState.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr int kMaxBlock = 4096;
constexpr int kReferenceBlock = 512;
constexpr int kMaxSamples = 48000;    // a second at 48 kHz: long enough for phrases and motion
constexpr int kTailSamples = 2048;    // played after the last event
constexpr int kMessageThreadTick = 2048; // the message thread takes program changes this often
constexpr size_t kMaxEvents = 4000;
constexpr std::array<double, 3> kRates{44100.0, 48000.0, 96000.0};

// Scales and mappings that read, so the input can reach tunings without spelling them out.
const std::array<const char*, 4> kTunings{
    "19 equal\n1\n63.157895\n",
    "Just\n12\n16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n3/2\n8/5\n5/3\n9/5\n15/8\n2/1\n",
    "Tritave\n13\n146.3\n292.6\n438.9\n585.2\n731.5\n877.8\n1024.1\n1170.4\n1316.7\n1463.0\n1609.3\n1755.6\n3/1\n",
    "12\n0\n127\n60\n69\n432.0\n12\n0\nx\n2\nx\n4\n5\nx\n7\nx\n9\nx\n11\n",
};

// Reads the input front to back; past its end every read gives zero.
struct Bytes
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int word() { return byte() << 8 | byte(); }
    std::string text(size_t n)
    {
        n = std::min(n, size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

enum class Kind
{
    Midi,
    Automation,
    BlockSize,
    Scale,
    Mapping,
    StateRoundTrip,
    StateBytes,
};

struct Event
{
    int sample = 0;
    Kind kind = Kind::Midi;
    std::array<uint8_t, 3> midi{};
    int midiSize = 0;
    int parameter = 0;
    float value = 0.0f; // 0..1
    int blockSize = 0;
    std::string text;
};

struct Performance
{
    int rateIndex = 1; // of kRates
    kf::InstrumentSettings settings;
    int firstBlock = kReferenceBlock;
    std::vector<Event> events; // in time order
    int length = 0;
};

Performance decode(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    Performance p;
    p.rateIndex = in.byte() % static_cast<int>(kRates.size());
    p.settings = kf::InstrumentSettings::unpack(static_cast<uint32_t>(in.word()));
    p.firstBlock = 1 + in.word() % kMaxBlock;
    int t = 0;
    while (in.more() && p.events.size() < kMaxEvents && t < kMaxSamples)
    {
        const uint8_t op = in.byte();
        t += (op >> 4) * (op >> 4) * 4; // 0 .. 900 samples later
        Event e;
        e.sample = std::min(t, kMaxSamples);
        switch (op % 16)
        {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
            e.kind = Kind::Midi;
            e.midiSize = 1 + in.byte() % 3;
            // Mostly channel messages; any byte at all now and then.
            e.midi[0] = (op % 16) < 8 ? static_cast<uint8_t>(0x80 | in.byte()) : in.byte();
            e.midi[1] = in.byte() & 0x7F;
            e.midi[2] = in.byte() & 0x7F;
            break;
        case 10: case 11:
            e.kind = Kind::Automation;
            e.parameter = in.byte() % kf::params::count;
            e.value = static_cast<float>(in.word()) / 65535.0f;
            break;
        case 12:
            e.kind = Kind::BlockSize;
            e.blockSize = 1 + in.word() % kMaxBlock;
            break;
        case 13:
        case 14:
        {
            const uint8_t pick = in.byte();
            e.kind = op % 16 == 13 ? Kind::Scale : Kind::Mapping;
            e.text = pick < kTunings.size() * 32 ? kTunings[pick % kTunings.size()] : in.text(pick % 96);
            break;
        }
        default:
        {
            const uint8_t pick = in.byte();
            e.kind = pick < 192 ? Kind::StateRoundTrip : Kind::StateBytes;
            if (e.kind == Kind::StateBytes)
                e.text = in.text(pick % 64);
            break;
        }
        }
        p.events.push_back(e);
    }
    p.length = std::min(t, kMaxSamples) + kTailSamples;
    return p;
}

// Does what a host does between blocks at `sample`: automation, tunings, states, and the message
// thread's turn for a waiting program change.
void betweenBlocks(kf::KorvaFmProcessor& p, const Performance& perf, size_t& next, int sample)
{
    for (; next < perf.events.size() && perf.events[next].sample <= sample; ++next)
    {
        const Event& e = perf.events[next];
        switch (e.kind)
        {
        case Kind::Automation:
            p.getParameters()[e.parameter]->setValueNotifyingHost(e.value);
            break;
        case Kind::Scale:
            p.loadScale(juce::String::fromUTF8(e.text.data(), static_cast<int>(e.text.size())), "fuzz.scl");
            break;
        case Kind::Mapping:
            p.loadKeyboardMapping(juce::String::fromUTF8(e.text.data(), static_cast<int>(e.text.size())), "fuzz.kbm");
            break;
        case Kind::StateRoundTrip:
        {
            juce::MemoryBlock state;
            p.getStateInformation(state);
            p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            break;
        }
        case Kind::StateBytes:
            p.setStateInformation(e.text.data(), static_cast<int>(e.text.size()));
            break;
        case Kind::Midi:
        case Kind::BlockSize:
            break;
        }
    }
    if (sample % kMessageThreadTick == 0)
        p.loadRequestedProgram();
}

bool cutsBlocks(Kind k) { return k != Kind::Midi && k != Kind::BlockSize; }

// One processor per rate for every input (building one per input would leave a few runs a second), brought
// back before each input to a new instance's state, tuning, controllers and counters, so an input
// plays the same whatever ran before it.
struct Instrument
{
    kf::KorvaFmProcessor processor{juce::File()};
    juce::ValueTree newInstanceState; // read once: parsing it before every play cost a tenth of the time

    Instrument()
    {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        newInstanceState = kf::readStateBinary(state.getData(), static_cast<int>(state.getSize()),
                                               kf::KorvaFmProcessor::kStateType);
    }

    kf::KorvaFmProcessor& startOver(const Performance& perf)
    {
        processor.loadRequestedProgram(); // a request the last input left goes first
        processor.restoreStateTree(newInstanceState.createCopy());
        processor.useEqualTemperament();
        processor.getSynth().restartControllers();
        processor.getSynth().restartPlacementCounters();
        processor.setInstrumentSettings(perf.settings);
        const double rate = kRates[static_cast<size_t>(perf.rateIndex)];
        processor.setPlayConfigDetails(0, 2, rate, kMaxBlock);
        processor.prepareToPlay(rate, kMaxBlock);
        return processor;
    }
};

// Plays the performance; `fixedBlock` > 0 plays it in blocks of that size, otherwise in the blocks
// the performance chooses.
std::vector<float> play(Instrument& instrument, const Performance& perf, int fixedBlock)
{
    kf::KorvaFmProcessor& p = instrument.startOver(perf);

    std::vector<float> out(static_cast<size_t>(perf.length) * 2);
    juce::AudioBuffer<float> buffer(2, kMaxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(kMaxEvents * 8);
    int block = fixedBlock > 0 ? fixedBlock : perf.firstBlock;
    size_t nextMidi = 0, nextBetween = 0, nextSize = 0;
    for (int pos = 0; pos < perf.length;)
    {
        betweenBlocks(p, perf, nextBetween, pos);
        if (fixedBlock <= 0)
            for (; nextSize < perf.events.size() && perf.events[nextSize].sample <= pos; ++nextSize)
                if (perf.events[nextSize].kind == Kind::BlockSize)
                    block = perf.events[nextSize].blockSize;

        // The block ends at the next cut: the next thing a host does between blocks, or the
        // message thread's next turn.
        int end = std::min(perf.length, pos + block);
        end = std::min(end, (pos / kMessageThreadTick + 1) * kMessageThreadTick);
        for (size_t i = nextBetween; i < perf.events.size(); ++i)
            if (cutsBlocks(perf.events[i].kind))
            {
                end = std::min(end, std::max(perf.events[i].sample, pos + 1));
                break;
            }
        const int n = end - pos;

        midi.clear();
        for (; nextMidi < perf.events.size() && perf.events[nextMidi].sample < end; ++nextMidi)
        {
            const Event& e = perf.events[nextMidi];
            if (e.kind == Kind::Midi)
                midi.addEvent(e.midi.data(), e.midiSize, std::max(e.sample - pos, 0));
        }
        buffer.setSize(2, n, false, false, true);
        {
            kf::test::AllocationScope scope;
            p.processBlock(buffer, midi);
            kf::fuzz::require(scope.count() == 0, "the audio thread allocates nothing");
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float s = buffer.getSample(ch, i);
                kf::fuzz::require(std::isfinite(s) && std::abs(s) <= 1.0f, "every sample is finite and within 1.0");
                out[static_cast<size_t>(ch * perf.length + pos + i)] = s;
            }
        pos = end;
    }
    return out;
}

} // namespace

void kf::fuzz::checkPerformance(const uint8_t* data, size_t size)
{
    // One instrument per sample rate: a change of rate makes an instrument lay out its echo lines
    // and panner tables anew, which took a tenth of the time when inputs of every rate shared one.
    static std::array<Instrument, kRates.size()> instruments;
    const Performance perf = decode(data, size);
    Instrument& instrument = instruments[static_cast<size_t>(perf.rateIndex)];
    const auto chosen = play(instrument, perf, 0);
    const auto fixed = play(instrument, perf, kReferenceBlock);
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i] != fixed[i])
        {
            std::fprintf(stderr, "sample %zu of channel %zu: %.9g in the chosen blocks, %.9g in blocks of %d\n",
                         i % static_cast<size_t>(perf.length), i / static_cast<size_t>(perf.length),
                         static_cast<double>(chosen[i]), static_cast<double>(fixed[i]), kReferenceBlock);
            fail("the block size changes nothing");
        }
}
