/*
 * Turns the text of a scale file into a list of pitches in cents, or into a one-line reason why it
 * cannot. One walk over the lines supplies the description, the note count and the pitches in that
 * order, and each pitch line is converted on its own before its range is checked. The period is
 * tested last, because it is simply the final pitch. The first failure ends the reading, so a
 * caller gets either a complete scale or none of it.
 */
#include "synth/ScalaScale.h"

#include "synth/ScalaLines.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace kf
{

namespace
{

ScaleReading refuse(std::string reason)
{
    ScaleReading r;
    r.error = std::move(reason);
    return r;
}

std::string onLine(int line)
{
    return "Scale line " + std::to_string(line) + ": ";
}

// One pitch line: the value in cents, or the reason it is not one.
struct Pitch
{
    // Empty exactly when `error` is set; the caller tests this and puts the line number in front
    // of the error.
    std::optional<double> cents;
    std::string error;
};

Pitch readPitch(std::string_view line)
{
    const std::string_view value = trimLeft(line);
    // The value is the leading run of number characters; whatever follows it (a name, a comment
    // written without a space) is ignored, so a '.' there does not make the value cents.
    const std::string_view token = value.substr(0, value.find_first_not_of("0123456789+-./"));
    // The dot alone decides the kind: "2.0" is two cents, while "2" is the ratio 2/1, 1200 cents.
    if (token.find('.') != std::string_view::npos)
    {
        if (token.find('/') != std::string_view::npos)
            return {std::nullopt, quoteExcerpt(line) + " mixes cents and a ratio."};
        // Reads from `value`, not `token`, so that readDecimal still sees an exponent: "1.5e3" has
        // the token "1.5" but must be refused.
        std::string_view rest = value;
        const auto cents = readDecimal(rest);
        if (!cents)
            return {std::nullopt, quoteExcerpt(line) + " is not a pitch in cents."};
        return {cents, {}};
    }

    std::string_view rest = value;
    // Caught before readInteger, which accepts a sign; the logarithm below needs a positive
    // number. "-5.0" has already returned as cents.
    if (!rest.empty() && rest.front() == '-')
        return {std::nullopt, quoteExcerpt(line) + " is a negative ratio."};
    bool overflowed = false;
    const auto numerator = readInteger(rest, &overflowed);
    // Tested first, since an overflow also leaves `numerator` empty and would otherwise be
    // reported as not a pitch.
    if (overflowed)
        return {std::nullopt, quoteExcerpt(line) + " has a ratio number too large to read."};
    if (!numerator)
        return {std::nullopt, quoteExcerpt(line) + " is not a pitch (cents need a '.', ratios are n/d)."};
    std::int64_t denominator = 1;
    if (!rest.empty() && rest.front() == '/')
    {
        rest.remove_prefix(1);
        const auto d = readInteger(rest, &overflowed);
        if (overflowed)
            return {std::nullopt, quoteExcerpt(line) + " has a ratio number too large to read."};
        if (!d)
            return {std::nullopt, quoteExcerpt(line) + " has no valid denominator."};
        if (*d < 0)
            return {std::nullopt, quoteExcerpt(line) + " has a negative denominator."};
        denominator = *d;
    }
    if (denominator == 0)
        return {std::nullopt, quoteExcerpt(line) + " has a zero denominator."};
    if (*numerator == 0)
        return {std::nullopt, quoteExcerpt(line) + " is a zero ratio."};
    // Each part in logarithms on its own: n / d in double would round large ratios twice.
    const double cents =
        1200.0 * (std::log2(static_cast<double>(*numerator)) - std::log2(static_cast<double>(denominator)));
    // "3/2" gives 1200 * (1.58496 - 1) = 701.955. A ratio below one, such as 1/2, gives negative
    // cents (-1200), which the period check refuses only for the last pitch.
    return {cents, {}};
}

} // namespace

ScaleReading readScalaScale(std::string_view text)
{
    if (std::string problem = scalaTextProblem(text, "scale"); !problem.empty())
        return refuse(std::move(problem));

    ScalaLines lines(text);
    // A blank line counts as an empty description here; skipping it would make the count line the
    // description.
    const auto description = lines.next(false);
    if (!description)
        return refuse("The scale file has no description line.");

    const auto countLine = lines.next(true);
    if (!countLine)
        return refuse("The scale file has no note count.");
    std::string_view countText = *countLine;
    bool overflowed = false;
    const auto count = readInteger(countText, &overflowed);
    const int countLineNumber = lines.lineNumber();
    if (!count && !overflowed)
        return refuse(onLine(countLineNumber) + "the note count " + quoteExcerpt(*countLine) +
                      " is not a number.");
    // `count` is empty here only after an overflow, so testing `overflowed` first keeps the
    // dereference valid.
    if (overflowed || *count > kMaxScaleNotes)
        return refuse(onLine(countLineNumber) + "the note count " + quoteExcerpt(*countLine) +
                      " is too large (at most " + std::to_string(kMaxScaleNotes) + ").");
    if (*count <= 0)
        return refuse(onLine(countLineNumber) + "the note count must be at least 1, not " +
                      std::to_string(*count) + ".");

    ScaleReading reading;
    reading.scale.description = std::string(trimLeft(*description));
    reading.scale.cents.reserve(static_cast<std::size_t>(*count));
    for (std::int64_t i = 0; i < *count; ++i)
    {
        const auto line = lines.next(true);
        if (!line)
            return refuse("The scale declares " + std::to_string(*count) + " notes but has only " +
                          std::to_string(i) + " pitch lines.");
        const Pitch pitch = readPitch(*line);
        if (!pitch.cents)
            return refuse(onLine(lines.lineNumber()) + pitch.error);
        if (std::abs(*pitch.cents) > kMaxScaleCents)
            return refuse(onLine(lines.lineNumber()) + "the pitch " + quoteExcerpt(*line) +
                          " lies beyond ten octaves.");
        reading.scale.cents.push_back(*pitch.cents);
    }
    // Lines after the declared pitches are not part of the scale; they are ignored.

    const double period = reading.scale.periodCents();
    // periodCents() had a last pitch to read because the count is at least 1.
    if (period <= 0.0)
        return refuse("The scale's period (its last pitch) must rise above 1/1; it is " +
                      formatNumber(period) + " cents.");
    if (period < kMinScalePeriodCents)
        return refuse("The scale's period (its last pitch) is too small: " + formatNumber(period) +
                      " cents.");
    reading.ok = true;
    return reading;
}

// Degree 0 is not stored, so the list runs from 100 to 1200 cents and its last entry is the octave
// period.
ScalaScale twelveToneEqualScale()
{
    ScalaScale s;
    s.description = "12-tone equal temperament";
    constexpr int kSteps = 12;
    constexpr double kStepCents = 100.0;
    for (int i = 1; i <= kSteps; ++i)
        s.cents.push_back(i * kStepCents);
    return s;
}

} // namespace kf
