#pragma once

#include "synth/ScalaScale.h"

#include <string>
#include <string_view>
#include <vector>

// Which scale degree each MIDI key plays, and where the scale is anchored in frequency, as the
// Scala program's keyboard mapping file (.kbm) describes it.
//
// The mapping is a pattern of `size` keys that starts at `middleKey` and repeats up and down the
// keyboard; each repetition moves `octaveDegree` degrees up the scale (the formal octave). The
// pattern's entries are scale degrees or unmapped keys, which stay silent. A pattern of size 0 is
// the linear mapping: every key plays the next degree, middleKey playing degree 0. Keys outside
// firstKey..lastKey are silent. `referenceKey` sounds `referenceHz`.

namespace kf
{

inline constexpr int kNumMidiKeys = 128;

// A reference frequency outside this range cannot be a musical anchor (a typing slip, or a
// file that is not a keyboard mapping).
inline constexpr double kMinReferenceHz = 1.0;
inline constexpr double kMaxReferenceHz = 30000.0;

// The largest degree a mapping entry or its formal octave may name: degree N of an N-note scale
// is its period, and no scale has more than kMaxScaleNotes notes.
inline constexpr int kMaxMappedDegree = kMaxScaleNotes;

struct KeyboardMapping
{
    // An entry of `degrees` that leaves its key silent (an 'x' in the file).
    static constexpr int kUnmapped = -1;

    int firstKey = 0;
    int lastKey = kNumMidiKeys - 1;
    int middleKey = 60;
    int referenceKey = 69;
    double referenceHz = 440.0;
    // Degrees one repetition of the pattern rises by; unused by the linear mapping.
    int octaveDegree = 0;
    // The pattern (empty: linear). Entries the file leaves out at its end are kUnmapped.
    std::vector<int> degrees;

    int size() const { return static_cast<int>(degrees.size()); }
    bool isLinear() const { return degrees.empty(); }
};

// The mapping in force without a .kbm: linear, degree 0 on key 60, key 69 at 440 Hz.
KeyboardMapping defaultKeyboardMapping();

// A mapping read from text, or the one-line reason it was refused.
struct MappingReading
{
    bool ok = false;
    std::string error;
    KeyboardMapping mapping;
};

// Reads the text of a .kbm file: '!' comment lines anywhere, then map size, first key, last key,
// middle key, reference key, reference frequency, formal-octave degree, and up to `map size`
// entries (a degree, or 'x' for an unmapped key; entries left out at the end are unmapped).
// Whether the degrees exist in a scale is checked when a table is built from both. Never throws.
MappingReading readKeyboardMapping(std::string_view text);

} // namespace kf
