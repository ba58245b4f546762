#include "synth/ScalaLines.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kf
{

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Longest excerpt of a line quoted in a reason, so the reason stays one short line.
constexpr std::size_t kExcerptChars = 24;
} // namespace

std::string scalaTextProblem(std::string_view text, std::string_view what)
{
    if (text.size() > kMaxScalaTextBytes)
        return "The " + std::string(what) + " file is too large (" + std::to_string(text.size()) +
               " bytes; at most " + std::to_string(kMaxScalaTextBytes) + ").";
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        // Tab, line feed, form feed, carriage return are text; any other control byte (NUL
        // included) and DEL mean this is not a text file. Bytes from 0x80 up are allowed: the
        // description may be written in any 8-bit encoding or UTF-8.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F)
            return "The " + std::string(what) + " file holds binary data, not text.";
    }
    if (text.find_first_not_of(" \t\r\n\f") == std::string_view::npos)
        return "The " + std::string(what) + " file is empty.";
    return {};
}

std::optional<std::string_view> ScalaLines::next(bool skipBlank)
{
    while (!atEnd)
    {
        // Lines end at "\n", "\r\n" or a lone "\r" (files saved by old Mac editors).
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (end == std::string_view::npos)
        {
            atEnd = true;
            rest = {};
        }
        else
        {
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            rest.remove_prefix(end + (crlf ? 2 : 1));
        }
        ++number;
        if (!line.empty() && line.front() == '!')
            continue;
        if (skipBlank && trimLeft(line).empty())
            continue;
        // What follows the last line feed is a line only when it holds something.
        if (atEnd && line.empty())
            return std::nullopt;
        return line;
    }
    return std::nullopt;
}

std::string_view trimLeft(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return line.substr(i);
}

std::string quoteExcerpt(std::string_view line)
{
    std::string_view t = trimLeft(line);
    while (!t.empty() && (isBlank(t.back()) || t.back() == '\f'))
        t.remove_suffix(1);
    const bool cut = t.size() > kExcerptChars;
    std::size_t n = cut ? kExcerptChars : t.size();
    // Never cut a UTF-8 sequence in two: the reason would not be text any more.
    while (cut && n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
        --n;
    std::string excerpt(t.substr(0, n));
    // A tab or form feed within the line would break the reason's single line apart.
    for (char& c : excerpt)
        if (c == '\t' || c == '\f')
            c = ' ';
    return "\"" + excerpt + (cut ? "...\"" : "\"");
}

std::string formatNumber(double v)
{
    constexpr int kDigits = 6;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, kDigits);
    return std::string(buffer, result.ptr);
}

std::optional<std::int64_t> readInteger(std::string_view& s, bool* overflowed)
{
    if (overflowed != nullptr)
        *overflowed = false;
    std::string_view t = trimLeft(s);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+'))
    {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || !isDigit(t.front()))
        return std::nullopt;
    // Accumulated as a negative number, whose range includes int64's minimum.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t v = 0;
    while (!t.empty() && isDigit(t.front()))
    {
        const int digit = t.front() - '0';
        if (v < (kMin + digit) / 10)
        {
            if (overflowed != nullptr)
                *overflowed = true;
            return std::nullopt;
        }
        v = v * 10 - digit;
        t.remove_prefix(1);
    }
    if (!negative)
    {
        if (v == kMin)
        {
            if (overflowed != nullptr)
                *overflowed = true;
            return std::nullopt;
        }
        v = -v;
    }
    s = t;
    return v;
}

std::optional<double> readDecimal(std::string_view& s)
{
    std::string_view t = trimLeft(s);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+'))
    {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // Only digits and one point belong to the number; from_chars then reads exactly that span
    // ("100." and ".5" included), independent of the locale and without exponents.
    std::size_t n = 0;
    bool point = false;
    bool digit = false;
    while (n < t.size() && (isDigit(t[n]) || (t[n] == '.' && !point)))
    {
        point = point || t[n] == '.';
        digit = digit || isDigit(t[n]);
        ++n;
    }
    if (!digit)
        return std::nullopt;
    // An exponent ("1e9") is not part of these files' numbers; reading its mantissa alone would
    // turn an absurd value into a plausible one, so such a number is no number at all.
    if (n < t.size() && (t[n] == 'e' || t[n] == 'E'))
    {
        std::size_t m = n + 1;
        if (m < t.size() && (t[m] == '-' || t[m] == '+'))
            ++m;
        if (m < t.size() && isDigit(t[m]))
            return std::nullopt;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + n, v, std::chars_format::fixed);
    if (ec != std::errc() || end != t.data() + n || !std::isfinite(v))
        return std::nullopt;
    s = t.substr(n);
    return negative ? -v : v;
}

} // namespace kf
