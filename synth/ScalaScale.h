#pragma once

#include <string>
#include <string_view>
#include <vector>

// A tuning scale as the Scala program's scale file (.scl) describes it: a description and the
// pitches of degrees 1..N above the unison 1/1 (degree 0, never written). The last pitch is the
// period (usually 2/1); the scale repeats at every multiple of it.

namespace kf
{

// The most pitches a scale may have. Scales in use rarely exceed a few hundred degrees.
inline constexpr int kMaxScaleNotes = 1024;

// Every pitch (and so the period) lies within this many cents of the unison: ten octaves, the
// whole audible range. A period must also be at least kMinScalePeriodCents; a smaller one would
// pile 128 keys into a fraction of a semitone.
inline constexpr double kMaxScaleCents = 12000.0;
inline constexpr double kMinScalePeriodCents = 1.0;

struct ScalaScale
{
    std::string description;
    // Degrees 1..N in cents above the unison; cents.back() is the period.
    std::vector<double> cents;

    int size() const { return static_cast<int>(cents.size()); }
    double periodCents() const { return cents.back(); }
};

// A scale read from text, or the one-line reason it was refused (then `scale` is empty).
struct ScaleReading
{
    bool ok = false;
    std::string error;
    ScalaScale scale;
};

// Reads the text of a .scl file: '!' comment lines anywhere, the description line (possibly
// empty), the note count, then that many pitch lines. A pitch with a '.' is in cents; otherwise
// it is a ratio "n/d" or a whole number "n" (n/1). Leading whitespace and anything after the
// value on its line are ignored. Never throws; every refusal comes back as `error`.
ScaleReading readScalaScale(std::string_view text);

// Twelve equal steps to the 2/1 octave: the scale a keyboard mapping applies to when no scale
// is loaded.
ScalaScale twelveToneEqualScale();

} // namespace kf
