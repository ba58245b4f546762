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

} // namespace kf::stateprops
