#pragma once

#include "formats/Dx7Import.h"
#include "formats/PresetDocument.h"

#include <vector>

namespace kf
{

// How an imported DX7 voice becomes a preset: named after the voice, or "Voice " and its
// 1-based position (at least two digits) when the name is empty; category "SYX"; no
// parameter values; the voice record as hex text.
PresetData presetFromDx7Voice(const Dx7Voice& voice, int position);

// All voices of a parsed file as one document (not marked as a pack; a bank is still listed
// as a pack because it holds more than one preset).
PresetDocument documentFromDx7Voices(const std::vector<Dx7Voice>& voices);

} // namespace kf
