#pragma once

namespace kf::math
{

// Pi and its multiples, each rounded once from the long double value to its own type. The
// float ones feed the echo's cross-fade and the motion phases, whose bits the sound depends on.
inline constexpr long double kPiLong = 3.141592653589793238L;
inline constexpr double kPi = static_cast<double>(kPiLong);
inline constexpr float kHalfPiF = static_cast<float>(kPiLong / 2);
inline constexpr float kTwoPiF = static_cast<float>(2 * kPiLong);

} // namespace kf::math
