#pragma once

#include "engine/VoiceParams.h"

#include <array>

namespace kf
{

// Every parameter in the form the synthesizer, the voices and the placement code read it.
// The processor rebuilds it in full at the start of each block; a default-constructed record
// holds the values the synthesizer uses before the first block.
struct SynthSettings
{
    int typeIndex = 0;
    float tone = 50.0f, length = 50.0f, character = 50.0f;
    bool spatialOn = false;

    int noteKorvaRule = 0;
    float baseX = 0.0f, baseY = 0.3f;
    float width = 60.0f;
    int holdMove = 0;
    bool notesEach = false;
    double moveRate = 1.0; // motion speed: 2 / period in seconds
    float moveDepth = 100.0f, split = 0.0f;

    float modARatio = 50.0f, modAAmount = 50.0f, modBRatio = 50.0f, modBAmount = 50.0f;
    float feedback = 50.0f, modAttack = 50.0f, modDecay = 50.0f;
    float attack = 50.0f, sustain = 50.0f, release = 50.0f;

    double lfoHz = 4.0;
    float vibrato = 0.0f, timbre = 0.0f, lfoDelayMs = 0.0f;

    // The imported DX7 voice that was published when the block began, or null for none.
    // It points at the processor's per-block copy, which stays unchanged for the whole block.
    const VoiceParams* importedVoice = nullptr;

    int algorithm = -1; // 0..31, or -1 for the voice's own algorithm

    // Per-operator settings, index 0 = OP1 … 5 = OP6.
    std::array<bool, 6> opOn{{true, true, true, true, true, true}};
    std::array<int, 6> opWave{};
    std::array<int, 6> opFeedback{};
    std::array<float, 6> opPlace{};
};

} // namespace kf
