#include "synth/TuningTable.h"

#include "engine/FmTables.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace kf
{

namespace
{

static_assert(kLogFreqPerOctave == static_cast<double>(kLogOctave), "the engine's log-frequency unit");

constexpr double kCentsPerOctave = 1200.0;

// Floor division and its non-negative remainder, for keys and degrees below the pattern's start.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// The degree key `k` plays, counted on the unbounded scale from degree 0 at the middle key, or
// nothing when the pattern leaves it unmapped. The key range is not applied here.
std::optional<int64_t> degreeOfKey(const KeyboardMapping& m, int k)
{
    const int64_t fromMiddle = k - m.middleKey;
    if (m.isLinear())
        return fromMiddle;
    const int64_t repeat = floorDiv(fromMiddle, m.size());
    const int entry = m.degrees[static_cast<std::size_t>(floorMod(fromMiddle, m.size()))];
    if (entry == KeyboardMapping::kUnmapped)
        return std::nullopt;
    return entry + repeat * m.octaveDegree;
}

// Cents of degree `d` of the unbounded scale above degree 0: whole periods plus the degree's
// pitch within one.
double centsOfDegree(const ScalaScale& s, int64_t d)
{
    const int64_t periods = floorDiv(d, s.size());
    const int64_t step = floorMod(d, s.size());
    const double within = step == 0 ? 0.0 : s.cents[static_cast<std::size_t>(step - 1)];
    return static_cast<double>(periods) * s.periodCents() + within;
}

TuningBuild refuse(std::string reason)
{
    TuningBuild b;
    b.error = std::move(reason);
    return b;
}

} // namespace

TuningTable equalTemperamentTable()
{
    TuningTable t;
    for (int k = 0; k < kNumMidiKeys; ++k)
    {
        TunedKey& key = t.keys[static_cast<std::size_t>(k)];
        key.sounding = true;
        key.logFreq = k * kLogSemitone + kLogKey0;
        key.hz = std::exp2(key.logFreq / kLogFreqPerOctave);
    }
    return t;
}

TuningBuild buildTuningTable(const ScalaScale& scale, const KeyboardMapping& mapping)
{
    if (scale.size() < 1)
        return refuse("No scale is loaded.");
    const int n = scale.size();
    for (const int d : mapping.degrees)
        if (d > n)
            return refuse("The keyboard mapping names degree " + std::to_string(d) + ", beyond the " +
                          std::to_string(n) + "-note scale.");
    if (!mapping.isLinear() && mapping.octaveDegree > n)
        return refuse("The keyboard mapping's formal octave is degree " +
                      std::to_string(mapping.octaveDegree) + ", beyond the " + std::to_string(n) +
                      "-note scale.");

    const auto referenceDegree = degreeOfKey(mapping, mapping.referenceKey);
    if (!referenceDegree)
        return refuse("The keyboard mapping leaves its reference key " +
                      std::to_string(mapping.referenceKey) + " unmapped.");
    const double referenceCents = centsOfDegree(scale, *referenceDegree);

    TuningBuild build;
    for (int k = mapping.firstKey; k <= mapping.lastKey; ++k)
    {
        const auto degree = degreeOfKey(mapping, k);
        if (!degree)
            continue;
        // The reference key's difference is exactly 0, so it sounds referenceHz exactly.
        const double cents = centsOfDegree(scale, *degree) - referenceCents;
        const double hz = mapping.referenceHz * std::exp2(cents / kCentsPerOctave);
        if (!(hz >= kMinTunedHz && hz <= kMaxTunedHz))
            continue;
        TunedKey& key = build.table.keys[static_cast<std::size_t>(k)];
        key.sounding = true;
        key.hz = hz;
        key.logFreq = static_cast<int32_t>(std::llround(std::log2(hz) * kLogFreqPerOctave));
    }
    build.ok = true;
    return build;
}

} // namespace kf
