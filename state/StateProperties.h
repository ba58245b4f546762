#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kf::stateprops
{

// Root properties the instrument keeps on its state tree beside the parameters; they are saved
// and restored with the host project.
inline const juce::Identifier syxVoice{"syxVoice"};        // imported voice as 312 hex digits, or empty
inline const juce::Identifier voiceType{"voiceType"};      // the loaded preset had a voice and a TYPE category
inline const juce::Identifier presetRef{"kpPresetRef"};    // ref of the current preset ("none" after deleting it)
inline const juce::Identifier presetName{"kpPresetName"};  // its name when it was loaded or saved

// The player's instrument settings and tuning (state/InstrumentState): absent at their defaults.
inline const juce::Identifier bendRange{"kfBendRange"};           // 1..24 semitones
inline const juce::Identifier mpe{"kfMpe"};                       // 1 when on
inline const juce::Identifier wheelTarget{"kfWheelTarget"};       // VIBRATO, TIMBRE, BOTH or OFF
inline const juce::Identifier pressureTarget{"kfPressureTarget"}; // BRIGHTNESS, VIBRATO or OFF
inline const juce::Identifier programChange{"kfProgramChange"};   // 0 when program changes are ignored
inline const juce::Identifier scaleText{"kfScale"};               // the text of the loaded .scl
inline const juce::Identifier scaleFile{"kfScaleFile"};           // its file name
inline const juce::Identifier mappingText{"kfKeyboardMapping"};   // the text of the loaded .kbm
inline const juce::Identifier mappingFile{"kfKeyboardMappingFile"};

} // namespace kf::stateprops
