#include "synth/FmVoice.h"

#include "engine/AlgorithmTable.h"
#include "engine/ClearByCopy.h"
#include "engine/EngineToFloat.h"
#include "engine/LevelGlide.h"
#include "synth/Limit.h"

#include <algorithm>
#include <cmath>

namespace kf
{

namespace
{
constexpr int32_t kQuietPeak = 900;              // a released block below this counts as quiet
constexpr double kPlaceOctaves = 1.5;            // PLACE 100 at the far side: 1.5 octaves of level
constexpr double kLogUnit = 16777216.0;          // 2^24
constexpr double kStealFadeSeconds = 0.005;

template <typename T, std::size_t n> void clearBlock(std::array<T, n>& b)
{
    clearByCopy<T, n>(b.data());
}

} // namespace

void FmVoice::prepare(double sampleRate)
{
    panner.prepare(sampleRate);
    for (auto& p : carrierPanner)
        p.prepare(sampleRate);
}

void FmVoice::useShadowTable(const PannerShadowTable* table)
{
    panner.useShadowTable(table);
    for (auto& p : carrierPanner)
        p.useShadowTable(table);
}

void FmVoice::reset()
{
    active = keyReleased = released = releaseRequested = fading = false;
    fadeGain = 1.0f;
    note = -1;
    startNumber = 0;
    readPos = kBlock;
    queueCount = 0;
    quietBlocks = 0;
    quietPending = false;
    blockPos = kFmBlockSize;
    channel = 0;
    keyPressure = 0.0f;
    expression = Expression{};
    brightnessLevel = 0.0;
    displayNote.store(-1, std::memory_order_relaxed);
}

void FmVoice::start(const Start& pool, const VoiceParams& record, const NoteStart& noteStart,
                    const SynthSettings& settings)
{
    active = true;
    keyReleased = released = releaseRequested = fading = false;
    fadeGain = 1.0f;
    note = pool.key;
    velocity = pool.velocity;
    startNumber = pool.startNumber;
    readPos = kBlock;
    queueCount = 0;
    quietBlocks = 0;
    quietPending = false;
    channel = pool.channel;
    keyPressure = 0.0f;
    brightnessLevel = 0.0;

    offset = pool.offset;
    base = basePlace(settings, offset);
    place = base;
    startIndex = pool.startIndex;
    motionTime0 = pool.motionTime0;
    samplesDone = 0;
    placeStarted = false;
    displayX.store(base.x, std::memory_order_relaxed);
    displayY.store(base.y, std::memory_order_relaxed);
    displayVelocity.store(velocity, std::memory_order_relaxed);
    displayNote.store(note, std::memory_order_relaxed);

    fmNote.start(record, noteStart);
    lfo.start();
    blockPos = kFmBlockSize;

    // Carriers in placement order, OP1 first; each gets its own buffer for SPLIT.
    carrierCount = 0;
    columnDest.fill(nullptr);
    for (int c = 5; c >= 0; --c)
    {
        if (!AlgorithmTable::isCarrier(fmNote.algorithm(), c))
            continue;
        carrierColumn[static_cast<size_t>(carrierCount)] = c;
        columnDest[static_cast<size_t>(c)] = carrierBuf[static_cast<size_t>(carrierCount)].data();
        ++carrierCount;
    }
    spread = splitActive(settings, carrierCount);

    panner.reset();
    if (spread)
        for (auto& p : carrierPanner)
            p.reset();
}

void FmVoice::keyUp(bool sustainDown)
{
    if (!active || fading || keyReleased)
        return;
    keyReleased = true;
    if (!sustainDown)
        releaseRequested = true;
}

void FmVoice::pedalUp()
{
    if (active && !fading && keyReleased && !released)
        releaseRequested = true;
}

void FmVoice::releaseNow()
{
    if (active && !released)
        keyReleased = releaseRequested = true;
}

void FmVoice::steal(double sampleRate)
{
    fading = true;
    fadeGain = 1.0f;
    fadeLength = static_cast<int>(std::lround(sampleRate * kStealFadeSeconds));
    fadeStep = 1.0f / static_cast<float>(std::max(fadeLength, 1));
}

void FmVoice::end()
{
    active = false;
    displayNote.store(-1, std::memory_order_relaxed);
}

OperatorPass FmVoice::beginEngineBlock(const SynthSettings& settings, int32_t pitchWord, double sampleRate,
                                       int j)
{
    if (releaseRequested && !released)
    {
        fmNote.keyOff();
        released = true;
        releaseRequested = false;
    }

    // The LFO, deepened by the wheel or pressure (through the same rate, sync and delay), and
    // the note's bend beyond the pool's pitch word. At rest none of these adds anything.
    LfoSettings lfoSettings{settings.lfoHz, settings.vibrato, settings.timbre, settings.lfoDelayMs};
    if (expression.vibratoDepth > 0.0f)
        lfoSettings.vibrato += expression.vibratoDepth;
    if (expression.timbreDepth > 0.0f)
        lfoSettings.timbre += expression.timbreDepth;
    const LfoValues lfoValues =
        lfo.step(static_cast<double>(samplesDone + j) / sampleRate, sampleRate, lfoSettings);
    fmNote.vibrato = lfoValues.vibrato + expression.bend;
    fmNote.timbre = lfoValues.timbre;
    fmNote.brightness = brightnessStep();

    // PLACE: a modulator's level follows the note's side of the field.
    for (int c = 0; c < 6; ++c)
    {
        const float placeKnob = settings.opPlace[static_cast<size_t>(5 - c)]; // column 0 is OP6
        int32_t offsetLevel = 0;
        if (placeKnob > 0.0f && fmNote.isModulator(c))
        {
            const double amount = limitTo(static_cast<double>(placeKnob), 0.0, 100.0) / 100.0 *
                                  kPlaceOctaves * static_cast<double>(place.x) * kLogUnit;
            offsetLevel = static_cast<int32_t>(std::nearbyint(amount));
        }
        fmNote.placeOffset[static_cast<size_t>(c)] = offsetLevel;
    }

    clearBlock(blockOut);
    fmNote.stepBlock(pitchWord);
    if (spread)
    {
        for (int n = 0; n < carrierCount; ++n)
            clearBlock(carrierBuf[static_cast<size_t>(n)]);
        return fmNote.operatorPass(blockOut.data(), columnDest.data());
    }
    return fmNote.operatorPass(blockOut.data());
}

int32_t FmVoice::brightnessStep()
{
    // Pressure raises the sounding modulators' level (FmNote::brightness), moving a
    // fixed part of the way to its target every engine block: smooth whatever the message rate,
    // and the same at every host block size.
    const double target = static_cast<double>(limitTo(expression.brightness, 0.0f, 1.0f)) *
                          expression::kPressureOctaves * kLogUnit;
    if (brightnessLevel == target)
        return static_cast<int32_t>(std::lround(brightnessLevel));
    brightnessLevel += (target - brightnessLevel) * expression::kPressureGlidePerBlock;
    if (std::abs(target - brightnessLevel) < 1.0)
        brightnessLevel = target;
    return static_cast<int32_t>(std::lround(brightnessLevel));
}

void FmVoice::sumCarriers()
{
    for (int n = 0; n < carrierCount; ++n)
        for (int i = 0; i < kFmBlockSize; ++i)
            blockOut[static_cast<size_t>(i)] += carrierBuf[static_cast<size_t>(n)][static_cast<size_t>(i)];
    carriersSummed = true;
}

void FmVoice::finishEngineBlock()
{
    // A spread voice's carriers each go through their own panner; their sum is read only by the
    // quiet test and when placement is switched off.
    carriersSummed = !spread;
    quietPending = released;
    if (released)
    {
        if (!carriersSummed)
            sumCarriers();
        int32_t peak = 0;
        for (int32_t s : blockOut)
            peak = std::max(peak, s == INT32_MIN ? INT32_MAX : std::abs(s));
        blockQuiet = peak < kQuietPeak;
    }
    blockPos = 0;
}

void FmVoice::countQuietBlock()
{
    if (!quietPending)
        return;
    quietBlocks = blockQuiet ? quietBlocks + 1 : 0;
    quietPending = false;
}

void FmVoice::startEngineBlock(const SynthSettings& settings, int32_t pitchWord, double sampleRate, int j)
{
    renderOperators(beginEngineBlock(settings, pitchWord, sampleRate, j));
    finishEngineBlock();
}

LaneCount FmVoice::startEngineBlocks(FmVoice* const* voices, int count, const SynthSettings& settings,
                                     int32_t pitchWord, double sampleRate)
{
    OperatorPass passes[kMaxLaneNotes];
    LaneCount counted;
    for (int first = 0; first < count; first += kMaxLaneNotes)
    {
        const int n = std::min(kMaxLaneNotes, count - first);
        for (int i = 0; i < n; ++i)
            passes[i] = voices[first + i]->beginEngineBlock(settings, pitchWord, sampleRate, 0);
        const LaneCount c = renderOperatorLanes(passes, n);
        counted.chains += c.chains;
        counted.inLanes += c.inLanes;
        for (int i = 0; i < n; ++i)
            voices[first + i]->finishEngineBlock();
    }
    return counted;
}

void FmVoice::renderBlock32(const SynthSettings& settings, const MotionPhases& phases, int32_t pitchWord,
                            double sampleRate)
{
    // The engine renders 64 samples at a time: take them in runs up to the next engine block.
    for (int j = 0; j < kBlock;)
    {
        if (blockPos >= kFmBlockSize)
            startEngineBlock(settings, pitchWord, sampleRate, j);
        countQuietBlock(); // of the block just started, here or ahead of this call
        const int run = std::min(kBlock - j, kFmBlockSize - blockPos);
        if (spread)
            for (int n = 0; n < carrierCount; ++n)
                engineToFloat(carrierBuf[static_cast<size_t>(n)].data() + blockPos,
                        carrierMono[static_cast<size_t>(n)].data() + j, run);
        // The whole voice in one signal: placed as one, or not placed at all.
        if (!spread || !settings.spatialOn)
        {
            if (!carriersSummed)
                sumCarriers();
            engineToFloat(blockOut.data() + blockPos, mono.data() + j, run);
        }
        blockPos += run;
        j += run;
    }
    StereoBlock& out = queue[static_cast<size_t>((queueHead + queueCount) % kQueuedBlocks)];
    ++queueCount;
    placeBlock(settings, phases, sampleRate, out);
    samplesDone += kBlock;
}

void FmVoice::dropFrontBlock()
{
    if (queueCount == 0)
        return;
    queueHead = (queueHead + 1) % kQueuedBlocks;
    --queueCount;
}

Place FmVoice::slid(Place p) const
{
    // An MPE note's slide moves it nearer (below the centre) or farther (above it).
    if (expression.slide != 0.5f)
        p.y = limitTo(p.y + (expression.slide - 0.5f) * expression::kSlideDepth, 0.0f, 1.0f);
    return p;
}

void FmVoice::placeBlock(const SynthSettings& settings, const MotionPhases& phases, double sampleRate,
                         StereoBlock& out)
{
    auto& left = out.left;
    auto& right = out.right;
    out.silent = false;
    base = basePlace(settings, offset);
    if (!settings.spatialOn)
    {
        left = mono;
        right = mono;
        place = slid(base);
    }
    else
    {
        place = slid(settings.holdMove != 0
                         ? holdMotion(settings, phases,
                                      MotionClock::fromSamples(motionTime0, samplesDone, sampleRate), base,
                                      startIndex, velocity)
                         : base);
        const float distance = 2.0f * place.y - 1.0f;
        if (!spread)
        {
            if (!placeStarted)
            {
                prevX = place.x;
                placeStarted = true;
            }
            // A silent block stays +0 under the level glide's positive gains.
            out.silent = !panner.process(mono.data(), left.data(), right.data(), place.x, distance);
            if (!out.silent)
                levelglide::apply(prevX, place.x, left.data(), right.data());
            prevX = place.x;
        }
        else
        {
            clearBlock(left);
            clearBlock(right);
            bool sounding = false;
            for (int n = 0; n < carrierCount; ++n)
            {
                const auto sn = static_cast<size_t>(n);
                const float cx = splitCarrierX(place.x, n, carrierCount, settings.split);
                if (!placeStarted)
                    carrierPrevX[sn] = cx;
                // A silent carrier would add +0 to every sample: nothing.
                if (carrierPanner[sn].process(carrierMono[sn].data(), tmpLeft.data(), tmpRight.data(), cx,
                                              distance))
                {
                    sounding = true;
                    levelglide::addInto(carrierPrevX[sn], cx, tmpLeft.data(), tmpRight.data(), left.data(),
                                        right.data());
                }
                carrierPrevX[sn] = cx;
            }
            out.silent = !sounding;
            placeStarted = true;
        }
    }
    displayX.store(place.x, std::memory_order_relaxed);
    displayY.store(place.y, std::memory_order_relaxed);
}

namespace
{

// One sample of a voice into the output and, when there is one, the echo send.
inline void mixSample(int i, float l, float r, const FmVoice::Destinations& to)
{
    to.out0[i] += l;
    if (to.out1 != nullptr)
        to.out1[i] += r;
    if (to.send0 != nullptr)
    {
        to.send0[i] += l;
        to.send1[i] += r;
    }
}

} // namespace

void FmVoice::mix(int count, const Destinations& to, const SynthSettings& settings,
                  const MotionPhases& phases, int32_t pitchWord, double sampleRate)
{
    int i = 0;
    while (i < count && active)
    {
        if (readPos >= kBlock)
        {
            // The next block, rendered ahead or now. (A block rendered ahead was only rendered if
            // the voice does not end here.)
            if (queueCount == 0)
            {
                if (endsAtBlockBoundary())
                {
                    end();
                    break;
                }
                renderBlock32(settings, phases, pitchWord, sampleRate);
            }
            readPos = 0;
        }
        // The rest of the voice's block that this range takes.
        const int run = std::min(kBlock - readPos, count - i);
        const float* l = frontBlock().left.data() + readPos;
        const float* r = frontBlock().right.data() + readPos;
        if (fading)
        {
            int j = 0;
            for (; j < run; ++j)
            {
                fadeGain -= fadeStep;
                const bool ended = fadeGain <= 0.0f;
                if (ended)
                    fadeGain = 0.0f;
                mixSample(i + j, l[j] * fadeGain, r[j] * fadeGain, to);
                if (ended)
                {
                    end();
                    break;
                }
            }
            // A fade that ended at sample j used j + 1 samples of the run.
            readPos += j < run ? j + 1 : run;
        }
        else if (!frontBlock().silent)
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
            readPos += run;
        }
        else
        {
            // Adding +0 would change no sample: a sum that starts at +0 (as the buffers the pool
            // mixes into do) never becomes -0, the one value it would turn.
            readPos += run;
        }
        if (readPos >= kBlock)
            dropFrontBlock();
        i += run;
    }
}

} // namespace kf
