#pragma once

namespace kf
{

// v limited to lo..hi. Written so that a NaN comes out as lo: settings and knob values that
// reach the macro and placement code through a host or a damaged preset always give a
// finite, in-range result instead of propagating into the voice.
template <typename T> constexpr T limitTo(T v, T lo, T hi)
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

} // namespace kf
