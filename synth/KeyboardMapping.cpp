/*
 * Reads a keyboard mapping from text in one forward pass, and supplies the default mapping. Each
 * header value is taken from the next line, parsed, range-checked and only then stored, so the
 * order of the blocks in the reader is the order of the file. The first problem ends the pass with
 * a message and no mapping. The degree pattern comes last, because its length was given by the
 * first value.
 */
#include "synth/KeyboardMapping.h"

#include "synth/ScalaLines.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace kf
{

namespace
{

// Starts from a fresh reading, so ok stays false and header values already parsed are dropped with
// the unfinished mapping.
MappingReading refuse(std::string reason)
{
    MappingReading r;
    r.error = std::move(reason);
    return r;
}

// Used where a line was read but its content is refused. Messages about text that ends too early
// carry no line number.
std::string onLine(int line)
{
    return "Keyboard mapping line " + std::to_string(line) + ": ";
}

} // namespace

// The defaults are the member initialisers of KeyboardMapping, so changing those changes the
// mapping in force without a file.
KeyboardMapping defaultKeyboardMapping()
{
    return {};
}

MappingReading readKeyboardMapping(std::string_view text)
{
    if (std::string problem = scalaTextProblem(text, "keyboard mapping"); !problem.empty())
        return refuse(std::move(problem));

    ScalaLines lines(text);

    // The key numbers of the header after the map size, each on its own line, in file order.
    struct KeyField
    {
        const char* name;
        // A pointer to member lets one loop parse, check and store all four keys.
        int KeyboardMapping::*member;
    };
    // The order here decides which line fills which member; swapping two entries would silently
    // swap their values.
    static constexpr KeyField kKeyFields[] = {{"first MIDI key", &KeyboardMapping::firstKey},
                                              {"last MIDI key", &KeyboardMapping::lastKey},
                                              {"middle key", &KeyboardMapping::middleKey},
                                              {"reference key", &KeyboardMapping::referenceKey}};

    MappingReading reading;
    KeyboardMapping& m = reading.mapping;

    const auto sizeLine = lines.next(true);
    if (!sizeLine)
        return refuse("The keyboard mapping has no map size.");
    // Parsing works on a copy of the view, so the message below can still quote the whole line.
    std::string_view sizeText = *sizeLine;
    const auto size = readInteger(sizeText);
    if (!size)
        return refuse(onLine(lines.lineNumber()) + "the map size " + quoteExcerpt(*sizeLine) +
                      " is not a number.");
    // Checked before the size is used to allocate the pattern, which therefore never exceeds 128
    // entries.
    if (*size < 0 || *size > kNumMidiKeys)
        return refuse(onLine(lines.lineNumber()) + "the map size must be 0 to " +
                      std::to_string(kNumMidiKeys) + " keys, not " + std::to_string(*size) + ".");

    for (const KeyField& field : kKeyFields)
    {
        const auto line = lines.next(true);
        if (!line)
            return refuse(std::string("The keyboard mapping ends before its ") + field.name + ".");
        std::string_view t = *line;
        const auto key = readInteger(t);
        if (!key)
            return refuse(onLine(lines.lineNumber()) + "the " + field.name + " " + quoteExcerpt(*line) +
                          " is not a number.");
        if (*key < 0 || *key >= kNumMidiKeys)
            return refuse(onLine(lines.lineNumber()) + "the " + field.name + " " + std::to_string(*key) +
                          " is outside the MIDI keys 0 to 127.");
        m.*field.member = static_cast<int>(*key);
    }
    // Equal keys pass and leave a range of one key. The middle and reference keys may lie outside
    // the range.
    if (m.firstKey > m.lastKey)
        return refuse("The keyboard mapping's first key " + std::to_string(m.firstKey) +
                      " lies above its last key " + std::to_string(m.lastKey) + ".");

    const auto hzLine = lines.next(true);
    if (!hzLine)
        return refuse("The keyboard mapping ends before its reference frequency.");
    std::string_view hzText = *hzLine;
    const auto hz = readDecimal(hzText);
    if (!hz)
        return refuse(onLine(lines.lineNumber()) + "the reference frequency " + quoteExcerpt(*hzLine) +
                      " is not a number.");
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!(*hz >= kMinReferenceHz && *hz <= kMaxReferenceHz))
        return refuse(onLine(lines.lineNumber()) + "the reference frequency " + formatNumber(*hz) +
                      " Hz is outside 1 Hz to 30 kHz.");
    m.referenceHz = *hz;

    const auto octaveLine = lines.next(true);
    if (!octaveLine)
        return refuse("The keyboard mapping ends before its formal octave degree.");
    std::string_view octaveText = *octaveLine;
    const auto octave = readInteger(octaveText);
    if (!octave)
        return refuse(onLine(lines.lineNumber()) + "the formal octave degree " + quoteExcerpt(*octaveLine) +
                      " is not a number.");
    // A degree beyond any scale we accept is refused here already; whether it exists in the
    // scale at hand is checked with the scale.
    if (*octave < 0 || *octave > kMaxMappedDegree)
        return refuse(onLine(lines.lineNumber()) + "the formal octave degree " + std::to_string(*octave) +
                      " is not a scale degree.");
    m.octaveDegree = static_cast<int>(*octave);

    // Every slot starts unmapped, so the loop only writes real degrees. With size 3 and the
    // entries 0 and x, the pattern becomes 0, -1, -1. Size 0 leaves it empty, which means linear,
    // and the loop does not run.
    m.degrees.assign(static_cast<std::size_t>(*size), KeyboardMapping::kUnmapped);
    for (std::size_t i = 0; i < m.degrees.size(); ++i)
    {
        const auto line = lines.next(true);
        if (!line)
            break; // entries left out at the end are unmapped keys
        const std::string_view entry = trimLeft(*line);
        // Only the first character decides, so an x followed by other text also counts. The slot
        // keeps its unmapped value.
        if (entry.front() == 'x' || entry.front() == 'X')
            continue;
        std::string_view t = entry;
        const auto degree = readInteger(t);
        if (!degree)
            return refuse(onLine(lines.lineNumber()) + "the entry " + quoteExcerpt(*line) +
                          " is neither a scale degree nor x.");
        if (*degree < 0 || *degree > kMaxMappedDegree)
            return refuse(onLine(lines.lineNumber()) + "the entry " + std::to_string(*degree) +
                          " is not a scale degree.");
        m.degrees[i] = static_cast<int>(*degree);
    }
    // Reached only when all checks have passed; lines after the last expected entry are not read.
    reading.ok = true;
    return reading;
}

} // namespace kf
