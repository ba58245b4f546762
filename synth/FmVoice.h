#pragma once

#include "engine/FmNote.h"
#include "engine/LevelGlide.h"
#include "engine/NoteLfo.h"
#include "engine/NotePanner.h"
#include "engine/OperatorLanes.h"
#include "synth/InstrumentSettings.h"
#include "synth/MotionPhases.h"
#include "synth/Placement.h"
#include "synth/SynthSettings.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace kf
{

// One voice slot of the pool: an engine note with its LFO, its place in the field and its
// panners, rendered as 32-sample stereo float blocks. The voice keeps its own life cycle: a
// note starts, its key goes up (or the sustain pedal lets it go), its release starts at the
// next engine block, and it ends by itself once released and quiet, or at the end of the fade
// when the pool steals it. The pool decides which slot plays what and asks the voice the rest.
class FmVoice
{
public:
    static constexpr int kBlock = 32;
    static_assert(kBlock == NotePanner::kBlockSize && kBlock == levelglide::kBlock);

    // What the pool decides for a starting note.
    struct Start
    {
        int key = 60;                 // received key (before any transpose), also the display note
        int velocity = 0;             // 0..127
        std::int64_t startNumber = 0; // the pool's count of note starts: smaller is older
        int startIndex = 0;           // other held notes at note start
        std::int64_t motionTime0 = 0; // the phrase clock at note start
        Place offset;                 // NOTE KORVA offset, fixed for the note's life
        int channel = 0;              // MIDI channel 0..15 the note came on
    };

    // The player's expression on the note, as the pool reads it from the controllers. At rest
    // (the default) it changes nothing the voice renders.
    struct Expression
    {
        int32_t bend = 0;          // log-frequency added to every operator (wheel beyond ±2, MPE)
        float vibratoDepth = 0.0f; // added to VIBRATO's depth (mod wheel, pressure)
        float timbreDepth = 0.0f;  // added to TIMBRE's depth (mod wheel)
        float brightness = 0.0f;   // pressure on the modulators' level, 0..1
        float slide = 0.5f;        // MPE slide, 0..1, 0.5 at rest: the note's distance

        bool operator==(const Expression& o) const
        {
            return bend == o.bend && vibratoDepth == o.vibratoDepth && timbreDepth == o.timbreDepth &&
                   brightness == o.brightness && slide == o.slide;
        }
    };

    // Display fields for the editor: written by the voice once per block, read without locks.
    std::atomic<float> displayX{0.0f}, displayY{0.0f};
    std::atomic<int> displayNote{-1}, displayVelocity{0};

    // Message thread: prepares the panners for a sample rate.
    void prepare(double sampleRate);
    // Lets the voice's panners take their shadow filters from the synth's table.
    void useShadowTable(const PannerShadowTable* table);
    // Slot back to free (pool reset).
    void reset();

    // The slot sounds a new note from here (whatever it played before is cut): the pool's
    // decisions, the prepared voice record and the engine note's start.
    void start(const Start& pool, const VoiceParams& record, const NoteStart& noteStart,
               const SynthSettings& settings);

    // The note's key went up. With the sustain pedal down the note sounds on until pedalUp.
    void keyUp(bool sustainDown);
    // The sustain pedal went up: a note whose key is up is released.
    void pedalUp();
    // All notes off: the note is released whatever the pedal, as a key-up would.
    void releaseNow();
    // The pool needs the slot's place among the sounding notes: the note fades out over 5 ms.
    void steal(double sampleRate);

    bool isActive() const { return active; }
    bool isFading() const { return fading; }
    // Active, not fading, key down or held by the pedal: the notes a new note joins.
    bool isHeld() const { return active && !fading && !released && !releaseRequested; }
    bool isKeyReleased() const { return keyReleased; }
    bool isReleaseRequested() const { return releaseRequested; }
    bool isReleased() const { return released; }
    int getKey() const { return note; }
    std::int64_t getStartNumber() const { return startNumber; }
    int getStartIndex() const { return startIndex; }
    std::int64_t getMotionTime0() const { return motionTime0; }
    int getFadeLength() const { return fadeLength; }

    // A released note ends after this many quiet engine blocks.
    static constexpr int kQuietBlocksToEnd = 4;
    // Rendered blocks wait in a short queue until the pool has mixed them: the current block
    // and blocks rendered ahead of it.
    static constexpr int kQueuedBlocks = 9;

    // For rendering ahead of the mix. A voice that is active and not fading plays on through
    // each 32-sample boundary until the one where it ends (endsAtBlockBoundary), which is known
    // only when that boundary comes; a fading voice renders as it is mixed.
    bool rendersAhead() const { return active && !fading; }
    // Samples from the mix's position to the start of the next block the voice will render: the
    // rest of the front block and the blocks queued behind it.
    int samplesToNextBlock() const { return kBlock - readPos + kBlock * (queueCount - (readPos < kBlock ? 1 : 0)); }
    // The end of a released note: four quiet engine blocks seen at a block boundary.
    bool endsAtBlockBoundary() const { return released && quietBlocks >= kQuietBlocksToEnd; }

    // Whether the next renderBlock32 starts an engine block.
    bool needsEngineBlock() const { return blockPos >= kFmBlockSize; }
    // Starts that engine block ahead of renderBlock32, for `count` voices at once: their operator
    // passes run together (renderOperatorLanes, the feedback chains side by side). The same bits
    // as renderBlock32 starting each itself, provided nothing the voices read changes in between
    // (settings, pitch word, a release request). Returns what the lanes did.
    static LaneCount startEngineBlocks(FmVoice* const* voices, int count, const SynthSettings& settings,
                                       int32_t pitchWord, double sampleRate);
    // Renders the next 32 samples into a new block at the back of the queue (which must have
    // room).
    void renderBlock32(const SynthSettings& settings, const MotionPhases& phases, int32_t pitchWord,
                       double sampleRate);

    // Where the pool mixes a range: the output channels and the echo send (null when absent).
    struct Destinations
    {
        float* out0;
        float* out1;
        float* send0;
        float* send1;
    };
    // Adds the voice's next `count` samples to the destinations, rendering the blocks not
    // rendered ahead, and ends the voice where it ends.
    void mix(int count, const Destinations& to, const SynthSettings& settings, const MotionPhases& phases,
             int32_t pitchWord, double sampleRate);

    // Expression: set by the pool whenever a controller moves (between ranges, never inside one).
    void setExpression(const Expression& e) { expression = e; }
    const Expression& getExpression() const { return expression; }
    int getChannel() const { return channel; }
    // Polyphonic key pressure for this note, 0..1.
    void setKeyPressure(float p) { keyPressure = p; }
    float getKeyPressure() const { return keyPressure; }

    bool isSpread() const { return spread; }
    int getCarrierCount() const { return carrierCount; }
    const FmNote& getNote() const { return fmNote; }

private:
    struct StereoBlock
    {
        std::array<float, kBlock> left{}, right{};
        bool silent = false; // every sample is +0: mixing it changes nothing
    };

    // The slot is free again.
    void end();
    // The oldest queued block: the current one while readPos < kBlock, else the next one due.
    const StereoBlock& frontBlock() const { return queue[static_cast<size_t>(queueHead)]; }
    // The mix is done with the front block.
    void dropFrontBlock();

    // An engine block in its three parts: everything up to the operator pass (returned), the
    // pass, everything after it. j is the sample of the 32-sample block it starts at.
    OperatorPass beginEngineBlock(const SynthSettings& settings, int32_t pitchWord, double sampleRate, int j);
    void finishEngineBlock();
    void startEngineBlock(const SynthSettings& settings, int32_t pitchWord, double sampleRate, int j);
    // The pressure offset of the modulators' level for the next engine block.
    int32_t brightnessStep();
    // The place moved by the note's slide.
    Place slid(Place p) const;
    // The note output of a spread voice is the sum of its carriers, formed only when read.
    void sumCarriers();
    // Counts a released engine block as quiet or not once the voice renders it: the pool looks
    // at the count before each block, so a block started ahead must not count before that.
    void countQuietBlock();
    // Places the 32-sample block in the field (HOLD MOVE, the panners, the level glide) into `out`
    // and publishes the place for the editor.
    void placeBlock(const SynthSettings& settings, const MotionPhases& phases, double sampleRate,
                    StereoBlock& out);

    // Life cycle.
    bool active = false;
    bool keyReleased = false;      // the key went up (the pedal may still hold the note)
    bool released = false;         // the envelopes are in their release stage
    bool releaseRequested = false; // the release starts at the next engine block
    bool fading = false;           // stolen: fading out
    int note = -1;
    int velocity = 0;
    std::int64_t startNumber = 0;
    int fadeLength = 0;
    float fadeGain = 1.0f;
    float fadeStep = 0.0f;
    int readPos = kBlock; // in the current block; kBlock: the next block is due
    int quietBlocks = 0;

    // Expression.
    int channel = 0;
    float keyPressure = 0.0f;
    Expression expression;
    double brightnessLevel = 0.0; // the modulators' pressure offset in log-level, gliding to its target

    // Placement.
    Place offset;       // NOTE KORVA offset, fixed for the note's life
    Place base;         // base place, recomputed every 32 samples
    Place place;        // place of the current 32-sample block
    int startIndex = 0; // other held notes at note start
    std::int64_t motionTime0 = 0;
    std::int64_t samplesDone = 0;

    std::array<StereoBlock, kQueuedBlocks> queue{};
    int queueHead = 0;
    int queueCount = 0;

    FmNote fmNote;
    NoteLfo lfo;
    FmBlock blockOut{};
    int blockPos = kFmBlockSize;
    bool spread = false;
    bool carriersSummed = true;
    bool quietPending = false; // the block's verdict waits for countQuietBlock
    bool blockQuiet = false;
    int carrierCount = 0;
    std::array<int, 6> carrierColumn{};
    std::array<FmBlock, 6> carrierBuf{};
    std::array<int32_t*, 6> columnDest{};
    std::array<float, kBlock> mono{};
    std::array<std::array<float, kBlock>, 6> carrierMono{};
    std::array<float, kBlock> tmpLeft{}, tmpRight{};
    float prevX = 0.0f;
    std::array<float, 6> carrierPrevX{};
    bool placeStarted = false;
    NotePanner panner;
    std::array<NotePanner, 6> carrierPanner;
};

} // namespace kf
