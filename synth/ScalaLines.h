#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The plain-text layer shared by the scale (.scl) and keyboard-mapping (.kbm) readers: the
// admission check of a whole file, the walk over its lines with comments skipped, and the
// number readers both formats use. Runs on the message thread; allocation is allowed here.

namespace kf
{

// Files larger than this are refused before any line is read: a real scale or mapping of the
// largest size we accept is a few kilobytes, and the text is later kept in the plug-in state.
inline constexpr std::size_t kMaxScalaTextBytes = 64 * 1024;

// The reason `text` cannot be a Scala text file at all ("" when it may be one): too large, or
// binary (a NUL byte or a control character other than tab, carriage return, line feed,
// form feed). `what` names the file kind in the reason ("scale", "keyboard mapping").
std::string scalaTextProblem(std::string_view text, std::string_view what);

// Walks the lines of a Scala text, skipping comment lines (first character '!'). Lines end at
// "\n", "\r\n" or a lone "\r". Line numbers count from 1 and include comment lines, so a
// reason can point at the line as an editor shows it.
class ScalaLines
{
public:
    explicit ScalaLines(std::string_view text) : rest(text) {}

    // The next non-comment line, or nothing at the end of the text. With skipBlank, lines of
    // only spaces and tabs are skipped as well.
    std::optional<std::string_view> next(bool skipBlank);

    // Number of the line `next` returned last.
    int lineNumber() const { return number; }

private:
    std::string_view rest;
    int number = 0;
    bool atEnd = false;
};

// `line` without its leading spaces and tabs.
std::string_view trimLeft(std::string_view line);

// The first characters of `line` (trimmed, at most a short excerpt, never cut within a UTF-8
// sequence; tabs and form feeds as spaces) in quotes, for a one-line reason.
std::string quoteExcerpt(std::string_view line);

// `v` in at most six significant digits, without the locale ("701.955", "0.5", "-3").
std::string formatNumber(double v);

// Reads an optionally signed decimal integer at the start of `s` (after leading spaces and
// tabs); `s` advances past it. Nothing when there are no digits or the value leaves int64.
// `overflowed` (when given) tells the two failures apart.
std::optional<std::int64_t> readInteger(std::string_view& s, bool* overflowed = nullptr);

// Reads an optionally signed decimal number with an optional fraction ("-3", "701.955",
// "100.", ".5") at the start of `s` (after leading spaces and tabs); `s` advances past it.
// Nothing when there are no digits, the value is not finite, or an exponent follows ("1e9").
std::optional<double> readDecimal(std::string_view& s);

} // namespace kf
