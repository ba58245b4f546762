#pragma once

#include <array>

namespace kf
{

// What the editor shows of the audio and of the sound, gathered by the processor on the
// message thread (KorvaFmProcessor::readEditorSnapshot) from what the audio thread publishes
// and from the parameters, without a lock. The editor reads this record and parameter values
// only; it never looks into the synthesizer.
struct EditorSnapshot
{
    static constexpr int kNumSlots = 20; // one per voice slot of the synthesizer
    static constexpr int kNumOperators = 6;

    // One voice slot as it was last published: its place, and the key and velocity of the note
    // it plays (note −1: the slot shows nothing). Each field is read on its own, so a note that
    // changes between two reads may mix two blocks for one frame.
    struct Slot
    {
        float x = 0.0f; // −1 left … +1 right
        float y = 0.0f; // 0 near … 1 far
        int note = -1;
        int velocity = 0;
    };

    // The voice a new note would play and which macro knobs can change it.
    struct Voice
    {
        bool imported = false;          // an imported DX7 voice plays instead of the TYPE record
        int typeIndex = 0;              // 0..7
        int baseAlgorithm = 0;          // the voice's own algorithm (byte of the imported voice, or TYPE − 1)
        int effectiveAlgorithm = 0;     // 0..31, what plays
        bool algorithmChanged = false;  // an ALGORITHM choice overrides the voice's own
        bool modAEnabled = false;       // some sounding modulator (any depth, connected or not)
        bool modBEnabled = false;       // some sounding MOD B operator (depth 2)
        bool toneEnabled = true;
        bool characterFaded = false;    // CHARACTER has no effect
        int importedAlgorithmNumber = 0; // 1..32 of the imported voice, 0 without one
        int typeAlgorithmNumber = 1;     // 1..32 the TYPE brings
        // The operators as the synthesizer reads them, OP1 first.
        std::array<bool, kNumOperators> opOn{{true, true, true, true, true, true}};
        std::array<int, kNumOperators> opWave{};
        std::array<int, kNumOperators> opFeedback{};
    };

    float meterDb = -120.0f; // the output peak the last block published
    std::array<Slot, kNumSlots> slots{};
    Voice voice;
};

} // namespace kf
