#pragma once

#include "engine/FmNote.h"
#include "engine/NoteLfo.h"
#include "engine/NotePanner.h"
#include "synth/MotionPhases.h"
#include "synth/Placement.h"
#include "synth/SynthSettings.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace kf
{

// One voice slot of the pool: an engine note with its LFO, its place in the field and its
// panners, rendered as 32-sample stereo float blocks. The pool's bookkeeping fields are public
// plain data; the rendering state is private.
class FmVoice
{
public:
    static constexpr int kBlock = 32;

    // Pool state (the voice pool reads and writes these).
    bool active = false;
    bool keyReleased = false;
    bool released = false;
    bool releaseRequested = false;
    bool fading = false;
    int note = -1;
    int velocity = 0;
    int64_t startNumber = 0;
    int fadeLength = 0;
    float fadeGain = 1.0f;
    float fadeStep = 0.0f;
    int readPos = kBlock; // in the current block; kBlock: the next block is due
    int quietBlocks = 0;

    // Placement state.
    Place offset;       // NOTE KORVA offset, fixed for the note's life
    Place base;         // base place, recomputed every 32 samples
    Place place;        // place of the current 32-sample block
    int startIndex = 0; // other held notes at note start
    int64_t motionTime0 = 0;
    int64_t samplesDone = 0;

    // Rendered blocks wait in a short queue until the pool has mixed them: the current block
    // (while readPos < kBlock) and blocks rendered ahead of it.
    struct StereoBlock
    {
        std::array<float, kBlock> left{}, right{};
    };
    static constexpr int kQueuedBlocks = 9;
    int queuedBlocks() const { return queueCount; }
    // The oldest queued block: the current one while readPos < kBlock, else the next one due.
    const StereoBlock& frontBlock() const { return queue[static_cast<size_t>(queueHead)]; }
    // The pool is done with the front block.
    void dropFrontBlock();

    // Display fields for the editor: written once per block, read without locks.
    std::atomic<float> displayX{0.0f}, displayY{0.0f};
    std::atomic<int> displayNote{-1}, displayVelocity{0};

    // Message thread: prepares the panners for a sample rate.
    void prepare(double sampleRate);
    // Lets the voice's panners take their shadow filters from the synth's table.
    void useShadowTable(const PannerShadowTable* table);
    // Slot back to free (pool reset).
    void reset();

    // Starts the engine note and the voice's rendering state. The pool sets its own fields and
    // the placement fields (offset, base, startIndex, motionTime0) before calling this.
    void startNote(const VoiceParams& record, const NoteStart& noteStart, const SynthSettings& settings,
                   double sampleRate);

    // Renders the next 32 samples into a new block at the back of the queue (which must have
    // room).
    void renderBlock32(const SynthSettings& settings, const MotionPhases& phases, int32_t pitchWord,
                       double sampleRate);

    // Whether the next renderBlock32 starts an engine block.
    bool needsEngineBlock() const { return blockPos >= kFmBlockSize; }
    // Starts that engine block ahead of renderBlock32, for two voices at once: their operator
    // passes run side by side (renderOperatorPair). The same bits as renderBlock32 starting each
    // itself, provided nothing the voices read changes in between (settings, pitch word, a
    // release request).
    static void startEngineBlocks(FmVoice& a, FmVoice& b, const SynthSettings& settings, int32_t pitchWord,
                                  double sampleRate);

    bool isSpread() const { return spread; }
    int getCarrierCount() const { return carrierCount; }
    const FmNote& getNote() const { return fmNote; }

private:
    // An engine block in its three parts: everything up to the operator pass (returned), the
    // pass, everything after it. j is the sample of the 32-sample block it starts at.
    OperatorPass beginEngineBlock(const SynthSettings& settings, int32_t pitchWord, double sampleRate, int j);
    void finishEngineBlock();
    void startEngineBlock(const SynthSettings& settings, int32_t pitchWord, double sampleRate, int j);
    // The note output of a spread voice is the sum of its carriers, formed only when read.
    void sumCarriers();
    // Counts a released engine block as quiet or not once the voice renders it: the pool looks
    // at the count before each block, so a block started ahead must not count before that.
    void countQuietBlock();
    void place32(const SynthSettings& settings, const MotionPhases& phases, double sampleRate, StereoBlock& out);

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
