#include "synth/FmSynth.h"

#include "engine/FmTables.h"
#include "synth/MacroMapping.h"
#include "synth/Placement.h"

#include <algorithm>
#include <cmath>

namespace kf
{

FmSynth::FmSynth() : typeVoices(std::make_unique<TypeVoices>(makeTypeVoices()))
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
    waiting.count = 0;
    shadowTable.prepare(sampleRate);
    for (auto& v : voices)
        v->prepare(sampleRate);
}

void FmSynth::resetVoices()
{
    waiting.count = 0; // nothing rendered ahead is left to mix
    for (auto& v : voices)
        v->reset();
    noteStarts = 0;
    phraseClock = 0;
    phases = MotionPhases{};
    phraseRandom.setSeed(kPhraseRandomSeedAtReset);
    firstPhrase = true;
    pitchBend = 8192;
    sustain = false;
    omni.resetControllers();
    perChannel.resetControllers();
    omni.takeChanged();
    perChannel.takeChanged();
}

void FmSynth::setInstrumentSettings(const InstrumentSettings& s)
{
    if (s == instrument)
        return;
    instrument = s;
    for (MidiControllerState* c : {&omni, &perChannel})
        c->setBendRangeSetting(s.bendRange);
    perChannel.setMpeEnabled(s.mpe);
    omni.takeChanged();
    perChannel.takeChanged();
    updateExpressions();
}

FmVoice::Expression FmSynth::expressionFor(const FmVoice& v) const
{
    const bool mpe = isMpeActive();
    const MidiControllerState& c = mpe ? perChannel : omni;
    const int ch = mpe ? v.getChannel() : 0;
    FmVoice::Expression e;
    if (!legacyBend())
        e.bend = static_cast<int32_t>(std::lround(static_cast<double>(c.noteBendSemitones(ch)) *
                                                  (static_cast<double>(kLogOctave) / 12.0)));
    const float wheel = c.modWheel(ch);
    if (instrument.wheelTarget == WheelTarget::Vibrato || instrument.wheelTarget == WheelTarget::Both)
        e.vibratoDepth += wheel * expression::kWheelDepth;
    if (instrument.wheelTarget == WheelTarget::Timbre || instrument.wheelTarget == WheelTarget::Both)
        e.timbreDepth += wheel * expression::kWheelDepth;
    const float pressure = std::max(c.pressure(ch), v.getKeyPressure());
    if (instrument.pressureTarget == PressureTarget::Brightness)
        e.brightness = pressure;
    else if (instrument.pressureTarget == PressureTarget::Vibrato)
        e.vibratoDepth += pressure * expression::kWheelDepth;
    if (mpe && c.isMpeMember(ch))
        e.slide = c.slide(ch);
    return e;
}

void FmSynth::updateExpressions(int channel)
{
    // In MPE a member channel's message moves only that channel's notes; anything else (a
    // master channel, a channel outside the zones, the folded channels) may move every note.
    const bool onlyChannel = channel >= 0 && isMpeActive() && perChannel.isMpeMember(channel);
    for (auto& v : voices)
        if (v->isActive() && (!onlyChannel || v->getChannel() == channel))
            v->setExpression(expressionFor(*v));
}

void FmSynth::controllerMessage(const uint8_t* data, int size)
{
    const bool mpeBefore = isMpeActive();
    // The folded copy hears every channel as channel 1.
    if (size >= 1 && size <= 3)
    {
        uint8_t folded[3] = {static_cast<uint8_t>(data[0] & 0xF0), size > 1 ? data[1] : uint8_t{0},
                             size > 2 ? data[2] : uint8_t{0}};
        omni.handleMessage(folded, size);
    }
    perChannel.handleMessage(data, size);
    // A message that turned a zone on or off moves every note; otherwise its channel's.
    const bool omniMoved = omni.takeChanged();
    const bool channelsMoved = perChannel.takeChanged();
    if (omniMoved || channelsMoved)
        updateExpressions(mpeBefore == isMpeActive() ? data[0] & 0x0F : -1);
}

void FmSynth::keyPressure(int key, int channel, int value)
{
    const bool mpe = isMpeActive();
    bool moved = false;
    for (auto& v : voices)
        if (v->isActive() && v->getKey() == key && (!mpe || v->getChannel() == channel))
        {
            v->setKeyPressure(static_cast<float>(value) / 127.0f);
            moved = true;
        }
    if (moved)
        updateExpressions(channel);
}

int FmSynth::activeVoiceCount() const
{
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const auto& v) { return v->isActive(); }));
}

int FmSynth::soundingVoiceCount() const
{
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [](const auto& v) { return v->isActive() && !v->isFading(); }));
}

void FmSynth::handleMidiEvent(const uint8_t* data, int size)
{
    if (data == nullptr || size < 1)
        return;
    if (waiting.count > 0 && !movesOnlyExpression(data, size))
        mixWaiting();
    const int status = data[0] & 0xF0;
    const int channel = data[0] & 0x0F;
    const int d1 = size > 1 ? (data[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7F) : 0;
    if (status >= 0xA0 && status < 0xF0)
        controllerMessage(data, size);
    switch (status)
    {
    case 0x90:
        if (size < 3)
            return;
        if (d2 > 0)
            noteOn(d1, d2, channel);
        else
            noteOff(d1, channel);
        break;
    case 0x80:
        if (size >= 2)
            noteOff(d1, channel);
        break;
    case 0xA0:
        if (size >= 3)
            keyPressure(d1, channel, d2);
        break;
    case 0xE0:
        if (size >= 3)
            pitchBend = d2 * 128 + d1;
        break;
    case 0xB0:
        if (size < 3)
            return;
        if (d1 == 64)
        {
            if (isMpeActive())
            {
                // Each note follows its own zone's pedal.
                sustain = d2 >= 64;
                for (auto& v : voices)
                    if (v->isActive() && !perChannel.sustain(v->getChannel()))
                        v->pedalUp();
            }
            else
                sustainChanged(d2 >= 64);
        }
        else if (d1 == 120 || d1 == 123)
            releaseAll();
        break;
    default:
        break; // program changes are the processor's (takeProgramRequest); system messages are ignored
    }
}

void FmSynth::sustainChanged(bool down)
{
    if (sustain && !down)
        for (auto& v : voices)
            v->pedalUp();
    sustain = down;
}

void FmSynth::releaseAll()
{
    for (auto& v : voices)
        v->releaseNow();
}

void FmSynth::noteOff(int key, int channel)
{
    mixWaiting(); // the voices' mix up to here has not seen the release
    if (isMpeActive())
    {
        // In MPE a note-off releases only its own channel's note.
        for (auto& v : voices)
            if (v->isActive() && v->getKey() == key && v->getChannel() == channel)
                v->keyUp(perChannel.sustain(channel));
        return;
    }
    for (auto& v : voices)
        if (v->isActive() && v->getKey() == key)
            v->keyUp(sustain);
}

void FmSynth::noteOn(int key, int velocity, int channel)
{
    mixWaiting(); // stealing and the new voice's slot go by the voices as mixed up to here
    key = std::clamp(key, 0, 127);
    velocity = std::clamp(velocity, 0, 127);
    channel = std::clamp(channel, 0, MidiControllerState::kNumChannels - 1);
    // A key the tuning leaves unmapped plays nothing at all (and steals nothing).
    if (tuning.isSilent(key))
        return;

    // 1. Stealing: at 16 sounding notes the oldest one fades out.
    if (soundingVoiceCount() >= kMaxSounding)
    {
        FmVoice* oldest = nullptr;
        for (auto& v : voices)
            if (v->isActive() && !v->isFading() &&
                (oldest == nullptr || v->getStartNumber() < oldest->getStartNumber()))
                oldest = v.get();
        if (oldest != nullptr)
            oldest->steal(sampleRate);
    }

    // 2. Allocation: the first free slot, else the oldest slot whatever its state.
    FmVoice* slot = nullptr;
    for (auto& v : voices)
        if (!v->isActive())
        {
            slot = v.get();
            break;
        }
    if (slot == nullptr)
        for (auto& v : voices)
            if (slot == nullptr || v->getStartNumber() < slot->getStartNumber())
                slot = v.get();

    // 3. Group count: a note that finds no other held note starts a phrase.
    int held = 0;
    for (auto& v : voices)
        if (v.get() != slot && v->isHeld())
            ++held;
    if (held == 0)
    {
        phraseClock = 0;
        counters.startPhrase();
        startMotionPhrase(firstPhrase, phases, phraseRandom);
    }

    // 4.-5. The note's place follows the NOTE KORVA rule.
    FmVoice::Start pool;
    pool.key = key;
    pool.velocity = velocity;
    pool.startNumber = ++noteStarts;
    pool.startIndex = held;
    pool.motionTime0 = phraseClock;
    pool.offset = noteKorvaOffset(settings.noteKorvaRule, key, counters);
    pool.channel = channel;

    // 6. The voice record and operator settings from the TYPE or the imported voice.
    prepareVoice(settings, *typeVoices, prepared);

    // 7. The slot starts the note.
    NoteStart start;
    start.key = std::clamp(key + prepared.transpose, 0, 127);
    start.velocity = velocity;
    start.pitchOffset = prepared.pitchOffset;
    start.wave = prepared.wave;
    start.feedback = prepared.feedback;
    start.lengthScale = lengthScale(settings.length);
    start.rateRatio = rateRatioFor(sampleRate);
    // A tuning moves the key's pitch by its step from equal temperament; a transpose stays a
    // number of equal semitones on top of it.
    start.keyPitchOffset = tuning.offsetOf(key);
    slot->start(pool, prepared.params, start, settings);
    slot->setExpression(expressionFor(*slot));
}

void FmSynth::renderAhead(int from, int count, int32_t pitchWord)
{
    // Every voice that renders ahead renders the blocks it will start within the next `count`
    // samples, in time order across the voices: a window of one block at a time, in which each
    // voice starts at most one block. Such a voice plays on until the block boundary where it
    // ends, which it knows when that boundary comes; nothing else it reads changes within a
    // range. So the blocks are those the mix would render, and the voices due for an engine
    // block in a window can run their operator passes together, which lets the feedback chains of
    // the notes run side by side.
    int nextStart[kNumSlots]; // sample of each voice's next block start
    bool rendering[kNumSlots];
    for (int s = 0; s < kNumSlots; ++s)
    {
        const FmVoice& v = *voices[static_cast<size_t>(s)];
        nextStart[s] = v.samplesToNextBlock() - from;
        rendering[s] = v.rendersAhead();
        if (v.isActive() && v.isFading())
            engineBlockCounts.fadingBlocks += (count + FmVoice::kBlock - 1) / FmVoice::kBlock;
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
            if (v.endsAtBlockBoundary())
            {
                rendering[s] = false; // the voice ends there as it is mixed
                continue;
            }
            due[dueCount++] = &v;
            nextStart[s] += FmVoice::kBlock;
        }
        FmVoice* starting[kNumSlots];
        int startingCount = 0;
        for (int i = 0; i < dueCount; ++i)
            if (due[i]->needsEngineBlock())
                starting[startingCount++] = due[i];
        if (startingCount > 0)
        {
            const LaneCount lanes =
                FmVoice::startEngineBlocks(starting, startingCount, settings, pitchWord, sampleRate);
            engineBlockCounts.together += startingCount;
            engineBlockCounts.chains += lanes.chains;
            engineBlockCounts.inLanes += lanes.inLanes;
        }
        for (int i = 0; i < dueCount; ++i)
            due[i]->renderBlock32(settings, phases, pitchWord, sampleRate);
    }
}

void FmSynth::renderRange(const AudioChannels& output, int start, int count, const AudioChannels& send)
{
    playRange(output, start, count, send);
    mixWaiting();
}

void FmSynth::playRange(const AudioChannels& output, int start, int count, const AudioChannels& send)
{
    if (count <= 0 || output.numChannels == 0)
        return;
    if (waiting.count > 0 && (output.channels != waiting.output.channels || send.channels != waiting.send.channels ||
                              start != waiting.start + waiting.count))
        mixWaiting();
    const int32_t pitchWord = enginePitchWord();
    // The word of this range, for a voice that renders as it is mixed: such a voice (a fading
    // one) never lets the mix wait past the range, so whatever waits is of this range then.
    waiting.pitchWord = pitchWord;
    // In chunks that the voices' block queues can hold.
    for (int first = 0; first < count;)
    {
        if (waiting.count == kChunk)
            mixWaiting();
        if (waiting.count == 0)
        {
            waiting.output = output;
            waiting.send = send;
            waiting.start = start + first;
        }
        const int n = std::min(kChunk - waiting.count, count - first);
        renderAhead(waiting.count, n, pitchWord);
        waiting.count += n;
        first += n;
    }
    phraseClock += count;
    for (const auto& slot : voices)
        if (slot->isActive() && slot->isFading())
        {
            mixWaiting();
            break;
        }
}

void FmSynth::mixWaiting()
{
    if (waiting.count == 0)
        return;
    const AudioChannels& output = waiting.output;
    const AudioChannels& send = waiting.send;
    const bool useSend = settings.spatialOn && send.numChannels >= 2;
    const int at = waiting.start;
    // Every output sample receives the voices in slot order.
    const FmVoice::Destinations to{
        output.channels[0] + at, output.numChannels > 1 ? output.channels[1] + at : nullptr,
        useSend ? send.channels[0] + at : nullptr, useSend ? send.channels[1] + at : nullptr};
    const int n = waiting.count;
    waiting.count = 0;
    for (auto& slot : voices)
        slot->mix(n, to, settings, phases, waiting.pitchWord, sampleRate);
}

bool FmSynth::movesOnlyExpression(const uint8_t* data, int size)
{
    const int status = data[0] & 0xF0;
    if (status == 0xE0 || status == 0xD0 || status == 0xA0)
        return true;
    // The wheel and the slide; every other controller may release notes, reset them or change
    // the zones.
    return status == 0xB0 && size >= 2 && ((data[1] & 0x7F) == 1 || (data[1] & 0x7F) == 74);
}

} // namespace kf
