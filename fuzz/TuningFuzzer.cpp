// Any bytes as a scale (.scl) and a keyboard mapping (.kbm): the text up to the first zero byte
// is the scale, the rest the mapping (neither reader accepts a zero byte, so the split loses
// nothing they could read). Without a zero byte the scale is played through the default mapping.
//
// A refusal is one readable line saying why; a scale or mapping taken holds only what the
// readers promise (a period above the smallest, pitches within ten octaves, keys within MIDI's,
// a reference frequency within range); a table built from both sounds every key within the
// audible range with its log-frequency matching its frequency, the reference key at exactly
// the reference frequency, and one period between keys one pattern apart. Reading is
// deterministic: the same texts read and build again to the same values.
#include "fuzz/FuzzChecks.h"
#include "synth/KeyboardMapping.h"
#include "synth/ScalaScale.h"
#include "synth/TuningTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

using kf::fuzz::require;

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte: how many bytes follow, the smallest value that needs them, its own bits.
        const int follow = c >= 0xC2 && c <= 0xDF   ? 1
                           : c >= 0xE0 && c <= 0xEF ? 2
                           : c >= 0xF0 && c <= 0xF4 ? 3
                                                    : 0;
        if (follow == 0)
            return false;
        const unsigned min = follow == 1 ? 0x80u : follow == 2 ? 0x800u : 0x10000u;
        unsigned v = c & (0x7Fu >> (follow + 1));
        if (i + static_cast<std::size_t>(follow) >= text.size())
            return false;
        for (int k = 1; k <= follow; ++k)
        {
            const auto f = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((f & 0xC0) != 0x80)
                return false;
            v = (v << 6) | (f & 0x3F);
        }
        if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// A reason shows in the info bar and on a command line's standard error: one line, never empty,
// no control characters, and readable text whenever the file it quotes was.
void checkReason(const std::string& reason, bool inputIsUtf8)
{
    require(!reason.empty(), "a refusal says why");
    for (const char ch : reason)
    {
        const auto c = static_cast<unsigned char>(ch);
        require(c >= 0x20 && c != 0x7F, "a refusal's reason is one line without control characters");
    }
    require(!inputIsUtf8 || isUtf8(reason), "a refusal quoting a UTF-8 file is UTF-8 itself");
}

void checkScale(const kf::ScaleReading& r, bool inputIsUtf8)
{
    if (!r.ok)
    {
        checkReason(r.error, inputIsUtf8);
        require(r.scale.cents.empty(), "a refused scale holds no pitches");
        return;
    }
    require(r.error.empty(), "a scale taken has no reason");
    const auto& s = r.scale;
    require(s.size() >= 1 && s.size() <= kf::kMaxScaleNotes, "a scale taken has 1 to the most notes");
    for (const double c : s.cents)
        require(std::isfinite(c) && std::abs(c) <= kf::kMaxScaleCents,
                "every pitch finite within ten octaves");
    require(s.periodCents() >= kf::kMinScalePeriodCents, "the period rises at least the smallest step");
    for (const char ch : s.description)
        require(ch != '\n' && ch != '\r', "the description is one line");
}

void checkMapping(const kf::MappingReading& r, bool inputIsUtf8)
{
    if (!r.ok)
    {
        checkReason(r.error, inputIsUtf8);
        return;
    }
    require(r.error.empty(), "a mapping taken has no reason");
    const auto& m = r.mapping;
    for (const int key : {m.firstKey, m.lastKey, m.middleKey, m.referenceKey})
        require(key >= 0 && key < kf::kNumMidiKeys, "every key of a mapping is a MIDI key");
    require(m.firstKey <= m.lastKey, "the first key lies at or below the last");
    require(m.referenceHz >= kf::kMinReferenceHz && m.referenceHz <= kf::kMaxReferenceHz,
            "the reference frequency within range");
    require(m.size() <= kf::kNumMidiKeys, "a pattern of at most 128 keys");
    require(m.octaveDegree >= 0 && m.octaveDegree <= kf::kMaxMappedDegree, "the formal octave is a degree");
    for (const int d : m.degrees)
        require(d == kf::KeyboardMapping::kUnmapped || (d >= 0 && d <= kf::kMaxMappedDegree),
                "every entry a degree or unmapped");
}

void checkTable(const kf::TuningBuild& b, const kf::ScalaScale& scale, const kf::KeyboardMapping& m,
                bool inputIsUtf8)
{
    if (!b.ok)
    {
        checkReason(b.error, inputIsUtf8);
        return;
    }
    require(b.error.empty(), "a table built has no reason");
    const auto& t = b.table;
    for (int k = 0; k < kf::kNumMidiKeys; ++k)
    {
        const kf::TunedKey key = t.key(k);
        if (!key.sounding)
        {
            require(key.hz == 0.0 && key.logFreq == 0, "a silent key holds no pitch");
            continue;
        }
        require(k >= m.firstKey && k <= m.lastKey, "only keys of the mapping's range sound");
        require(std::isfinite(key.hz) && key.hz >= kf::kMinTunedHz && key.hz <= kf::kMaxTunedHz,
                "a sounding key's frequency is finite and audible");
        // The log-frequency is the nearest engine step to the frequency.
        const double exactLog = std::log2(key.hz) * kf::kLogFreqPerOctave;
        require(std::abs(static_cast<double>(key.logFreq) - exactLog) <= 0.5 + 1e-6,
                "a key's log-frequency matches its frequency");
    }
    if (m.referenceKey >= m.firstKey && m.referenceKey <= m.lastKey)
    {
        const kf::TunedKey ref = t.key(m.referenceKey);
        require(ref.sounding && ref.hz == m.referenceHz, "the reference key sounds the reference frequency");
    }

    // Keys one pattern apart lie one period apart when a pattern rises by the whole scale (the
    // linear mapping always does). Relative to the period, so huge periods do not hide errors.
    const int apart = m.isLinear() ? scale.size() : m.size();
    if (!m.isLinear() && m.octaveDegree != scale.size())
        return;
    const double period = scale.periodCents();
    for (int k = 0; k + apart < kf::kNumMidiKeys; ++k)
    {
        const kf::TunedKey low = t.key(k), high = t.key(k + apart);
        if (!low.sounding || !high.sounding)
            continue;
        const double cents = 1200.0 * std::log2(high.hz / low.hz);
        require(std::abs(cents - period) <= 1e-6 * std::max(1.0, period),
                "keys one pattern apart lie one period apart");
    }
}

bool sameScale(const kf::ScaleReading& a, const kf::ScaleReading& b)
{
    return a.ok == b.ok && a.error == b.error && a.scale.description == b.scale.description &&
           a.scale.cents == b.scale.cents;
}

bool sameMapping(const kf::MappingReading& a, const kf::MappingReading& b)
{
    const auto &x = a.mapping, &y = b.mapping;
    return a.ok == b.ok && a.error == b.error && x.firstKey == y.firstKey && x.lastKey == y.lastKey &&
           x.middleKey == y.middleKey && x.referenceKey == y.referenceKey && x.referenceHz == y.referenceHz &&
           x.octaveDegree == y.octaveDegree && x.degrees == y.degrees;
}

bool sameTable(const kf::TuningBuild& a, const kf::TuningBuild& b)
{
    if (a.ok != b.ok || a.error != b.error)
        return false;
    for (int k = 0; k < kf::kNumMidiKeys; ++k)
    {
        const kf::TunedKey x = a.table.key(k), y = b.table.key(k);
        if (x.sounding != y.sounding || x.hz != y.hz || x.logFreq != y.logFreq)
            return false;
    }
    return true;
}

} // namespace

void kf::fuzz::checkTuning(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view sclText = input.substr(0, split);
    const bool hasMapping = split != std::string_view::npos;
    const std::string_view kbmText = hasMapping ? input.substr(split + 1) : std::string_view();

    const auto scale = kf::readScalaScale(sclText);
    checkScale(scale, isUtf8(sclText));
    require(sameScale(scale, kf::readScalaScale(sclText)), "a scale reads the same every time");

    kf::MappingReading mapping;
    if (hasMapping)
    {
        mapping = kf::readKeyboardMapping(kbmText);
        checkMapping(mapping, isUtf8(kbmText));
        require(sameMapping(mapping, kf::readKeyboardMapping(kbmText)),
                "a mapping reads the same every time");
    }
    else
    {
        mapping.ok = true;
        mapping.mapping = kf::defaultKeyboardMapping();
    }

    if (!scale.ok || !mapping.ok)
        return;
    const auto table = kf::buildTuningTable(scale.scale, mapping.mapping);
    checkTable(table, scale.scale, mapping.mapping, true);
    require(sameTable(table, kf::buildTuningTable(scale.scale, mapping.mapping)),
            "a table builds the same every time");
}
