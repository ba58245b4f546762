#pragma once

namespace kf
{

// The digits of the numbers and hex texts the files hold. The C library's character classes
// follow the process locale, which a host may set to anything; these never do.
constexpr bool isAsciiDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// The value of a hex digit of either letter case, or -1 for anything else.
constexpr int hexDigitValue(char32_t c)
{
    if (isAsciiDigit(c))
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A') + 10;
    return -1;
}

} // namespace kf
