#include "synth/FmSynth.h"

#include "engine/FmTables.h"
#include "synth/MacroMapping.h"
#include "synth/Placement.h"

#include <algorithm>
#include <cmath>

namespace kf
{

namespace
{
constexpr double kStealFadeSeconds = 0.005;

// A released voice ends at the first block boundary that finds four quiet engine blocks.
bool endsAtBlockStart(const FmVoice& v)
{
    return v.released && v.quietBlocks >= 4;
}
} // namespace

FmSynth::FmSynth()
    : typeVoices(std::make_unique<TypeVoices>(makeTypeVoices()))
{
    buildFmTables();
    for (auto& v : voices)
    {
        v = std::make_unique<FmVoice>();
        v->useShadowTable(&shadowTable);
    }
    prepare(48000.0);
    resetVoices();
    // Construction seeds the phrase generator differently from a reset.
    phraseRandom.setSeed(kPhraseRandomSeedAtConstruction);
}

void FmSynth::prepare(double sr)
{
    sampleRate = sr > 0.0 ? sr : 48000.0;
    shadowTable.prepare(sampleRate);
    for (auto& v : voices)
        v->prepare(sampleRate);
}

void FmSynth::resetVoices()
{
    for (auto& v : voices)
        v->reset();
    noteStarts = 0;
    phraseClock = 0;
    phases = MotionPhases{};
    phraseRandom.setSeed(kPhraseRandomSeedAtReset);
    firstPhrase = true;
    pitchBend = 8192;
    sustain = false;
}

int FmSynth::activeVoiceCount() const
{
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const auto& v) { return v->active; }));
}

int FmSynth::soundingVoiceCount() const
{
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const auto& v) { return v->active && !v->fading; }));
}

void FmSynth::handleMidiEvent(const uint8_t* data, int size)
{
    if (data == nullptr || size < 1)
        return;
    const int status = data[0] & 0xF0;
    const int d1 = size > 1 ? (data[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7F) : 0;
    switch (status)
    {
    case 0x90:
        if (size < 3)
            return;
        if (d2 > 0)
            noteOn(d1, d2);
        else
            noteOff(d1);
        break;
    case 0x80:
        if (size >= 2)
            noteOff(d1);
        break;
    case 0xE0:
        if (size >= 3)
            pitchBend = d2 * 128 + d1;
        break;
    case 0xB0:
        if (size < 3)
            return;
        if (d1 == 64)
            sustainChanged(d2 >= 64);
        else if (d1 == 120 || d1 == 123)
            releaseAll();
        break;
    default:
        break; // other controllers, program changes, aftertouch and system messages
    }
}

void FmSynth::sustainChanged(bool down)
{
    if (sustain && !down)
        for (auto& v : voices)
            if (v->active && !v->fading && v->keyReleased && !v->released)
                v->releaseRequested = true;
    sustain = down;
}

void FmSynth::releaseAll()
{
    for (auto& v : voices)
        if (v->active && !v->released)
        {
            v->keyReleased = true;
            v->releaseRequested = true;
        }
}

void FmSynth::noteOff(int key)
{
    for (auto& v : voices)
        if (v->active && !v->fading && v->note == key && !v->keyReleased)
        {
            v->keyReleased = true;
            if (!sustain)
                v->releaseRequested = true;
        }
}

void FmSynth::noteOn(int key, int velocity)
{
    key = std::clamp(key, 0, 127);
    velocity = std::clamp(velocity, 0, 127);

    // 1. Stealing: at 16 sounding notes the oldest one fades out.
    if (soundingVoiceCount() >= kMaxSounding)
    {
        FmVoice* oldest = nullptr;
        for (auto& v : voices)
            if (v->active && !v->fading && (oldest == nullptr || v->startNumber < oldest->startNumber))
                oldest = v.get();
        if (oldest != nullptr)
        {
            oldest->fading = true;
            oldest->fadeGain = 1.0f;
            oldest->fadeLength = static_cast<int>(std::lround(sampleRate * kStealFadeSeconds));
            oldest->fadeStep = 1.0f / static_cast<float>(std::max(oldest->fadeLength, 1));
        }
    }

    // 2. Allocation: the first free slot, else the oldest slot whatever its state.
    FmVoice* slot = nullptr;
    for (auto& v : voices)
        if (!v->active)
        {
            slot = v.get();
            break;
        }
    if (slot == nullptr)
        for (auto& v : voices)
            if (slot == nullptr || v->startNumber < slot->startNumber)
                slot = v.get();

    // 3. Group count: a note that finds no other held note starts a phrase.
    int held = 0;
    for (auto& v : voices)
        if (v.get() != slot && v->active && !v->fading && !v->released && !v->releaseRequested)
            ++held;
    if (held == 0)
    {
        phraseClock = 0;
        counters.startPhrase();
        startMotionPhrase(firstPhrase, phases, phraseRandom);
    }

    // 4.-5. The slot sounds from here; its place follows the NOTE KORVA rule.
    FmVoice& v = *slot;
    v.active = true;
    v.offset = noteKorvaOffset(settings.noteKorvaRule, key, counters);
    v.base = basePlace(settings, v.offset);

    // 6. Slot fields.
    v.velocity = velocity;
    v.startIndex = held;
    v.motionTime0 = phraseClock;
    v.samplesDone = 0;
    v.displayX.store(v.base.x, std::memory_order_relaxed);
    v.displayY.store(v.base.y, std::memory_order_relaxed);
    v.displayVelocity.store(velocity, std::memory_order_relaxed);
    v.displayNote.store(key, std::memory_order_relaxed);
    v.keyReleased = v.released = v.releaseRequested = v.fading = false;
    v.fadeGain = 1.0f;
    v.note = key;
    v.startNumber = ++noteStarts;
    v.readPos = FmVoice::kBlock;
    v.quietBlocks = 0;

    // 7. The voice record and operator settings from the TYPE or the imported voice.
    prepareVoice(settings, *typeVoices, prepared);

    // 8. The engine note.
    NoteStart start;
    start.key = std::clamp(key + prepared.transpose, 0, 127);
    start.velocity = velocity;
    start.pitchOffset = prepared.pitchOffset;
    start.wave = prepared.wave;
    start.feedback = prepared.feedback;
    start.lengthScale = lengthScale(settings.length);
    start.rateRatio = rateRatioFor(sampleRate);
    v.startNote(prepared.params, start, settings, sampleRate);
}

void FmSynth::endSlot(FmVoice& v)
{
    v.active = false;
    v.displayNote.store(-1, std::memory_order_relaxed);
}

namespace
{

// One sample of a voice into the output and, when there is one, the echo send.
inline void mixSample(int i, float l, float r, float* out0, float* out1, float* send0, float* send1)
{
    out0[i] += l;
    if (out1 != nullptr)
        out1[i] += r;
    if (send0 != nullptr)
    {
        send0[i] += l;
        send1[i] += r;
    }
}

} // namespace

void FmSynth::renderAhead(int count, int32_t pitchWord)
{
    // Every voice that is not fading renders the blocks it will start within the next `count`
    // samples, in time order across the voices: a window of one block at a time, in which each
    // voice starts at most one block. A voice that is not fading plays on until a block boundary
    // where it is released and quiet, which is known when that boundary comes; nothing else it
    // reads changes within a range. So the blocks are those the mix would render, and the voices
    // due for an engine block in a window can run their operator passes two at a time, which
    // lets the feedback chains of two notes overlap. Fading voices render as they are mixed.
    int nextStart[kNumSlots]; // sample of each voice's next block start
    bool rendering[kNumSlots];
    for (int s = 0; s < kNumSlots; ++s)
    {
        const FmVoice& v = *voices[static_cast<size_t>(s)];
        nextStart[s] = FmVoice::kBlock - v.readPos;
        rendering[s] = v.active && !v.fading;
    }
    for (int window = 0; window < count; window += FmVoice::kBlock)
    {
        const int windowEnd = std::min(window + FmVoice::kBlock, count);
        FmVoice* due[kNumSlots];
        int dueCount = 0;
        for (int s = 0; s < kNumSlots; ++s)
        {
            FmVoice& v = *voices[static_cast<size_t>(s)];
            if (!rendering[s] || nextStart[s] >= windowEnd)
                continue;
            if (endsAtBlockStart(v))
            {
                rendering[s] = false; // the mix ends the voice there
                continue;
            }
            due[dueCount++] = &v;
            nextStart[s] += FmVoice::kBlock;
        }
        FmVoice* pending = nullptr;
        for (int i = 0; i < dueCount; ++i)
        {
            if (!due[i]->needsEngineBlock())
                continue;
            if (pending == nullptr)
                pending = due[i];
            else
            {
                FmVoice::startEngineBlocks(*pending, *due[i], settings, pitchWord, sampleRate);
                pending = nullptr;
            }
        }
        // (An odd one out starts its engine block as it renders.)
        for (int i = 0; i < dueCount; ++i)
            due[i]->renderBlock32(settings, phases, pitchWord, sampleRate);
    }
}

void FmSynth::mixVoice(FmVoice& v, int count, int32_t pitchWord, const Destinations& to)
{
    int i = 0;
    const int end = count;
    while (i < end && v.active)
    {
        if (v.readPos >= FmVoice::kBlock)
        {
            // The next block, rendered ahead or now. (A block rendered ahead was only rendered if
            // the voice does not end here.)
            if (v.queuedBlocks() == 0)
            {
                if (endsAtBlockStart(v))
                {
                    endSlot(v);
                    break;
                }
                v.renderBlock32(settings, phases, pitchWord, sampleRate);
            }
            v.readPos = 0;
        }
        // The rest of the voice's block that this range takes.
        const int run = std::min(FmVoice::kBlock - v.readPos, end - i);
        const float* l = v.frontBlock().left.data() + v.readPos;
        const float* r = v.frontBlock().right.data() + v.readPos;
        if (v.fading)
        {
            int j = 0;
            for (; j < run; ++j)
            {
                v.fadeGain -= v.fadeStep;
                const bool ended = v.fadeGain <= 0.0f;
                if (ended)
                    v.fadeGain = 0.0f;
                mixSample(i + j, l[j] * v.fadeGain, r[j] * v.fadeGain, to.out0, to.out1, to.send0, to.send1);
                if (ended)
                {
                    endSlot(v);
                    break;
                }
            }
            // A fade that ended at sample j used j + 1 samples of the run.
            v.readPos += j < run ? j + 1 : run;
        }
        else
        {
            for (int j = 0; j < run; ++j)
                to.out0[i + j] += l[j];
            if (to.out1 != nullptr)
                for (int j = 0; j < run; ++j)
                    to.out1[i + j] += r[j];
            if (to.send0 != nullptr)
                for (int j = 0; j < run; ++j)
                {
                    to.send0[i + j] += l[j];
                    to.send1[i + j] += r[j];
                }
            v.readPos += run;
        }
        if (v.readPos >= FmVoice::kBlock)
            v.dropFrontBlock();
        i += run;
    }
}

void FmSynth::renderRange(juce::AudioBuffer<float>& output, int start, int count,
                          juce::AudioBuffer<float>& send)
{
    if (count <= 0 || output.getNumChannels() == 0)
        return;
    const bool useSend = settings.spatialOn && send.getNumChannels() >= 2;
    const int32_t pitchWord = enginePitchWord();

    // In chunks that the voices' block queues can hold. Within a chunk every output sample
    // still receives the voices in slot order.
    for (int first = 0; first < count; first += kChunk)
    {
        const int n = std::min(kChunk, count - first);
        const int at = start + first;
        const Destinations to{output.getWritePointer(0, at),
                              output.getNumChannels() > 1 ? output.getWritePointer(1, at) : nullptr,
                              useSend ? send.getWritePointer(0, at) : nullptr,
                              useSend ? send.getWritePointer(1, at) : nullptr};
        renderAhead(n, pitchWord);
        for (auto& slot : voices)
            mixVoice(*slot, n, pitchWord, to);
    }
    phraseClock += count;
}

} // namespace kf
