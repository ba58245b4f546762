#pragma once

#include "engine/SimdDispatch.h"

#include <array>
#include <cstddef>
#include <vector>

namespace kf
{

// The note panners' head-shadow filters for one sample rate, tabulated over the position so a
// moving source needs no filter design per block. Row r holds the filter of position
// (r - 1) / rows (rows of 16 floats: the centre tap 16 and taps 17..31; the filter is symmetric
// about its centre and its tap 0 is zero, see NotePanner::designShadow); a position in
// between is interpolated with a cubic through the four nearest rows. Rows are computed in
// double precision with plain arithmetic, so every system builds the same table.
//
// Interpolated taps lie within 1e-6 of the double-precision design (tested). Built by
// prepare (message thread; allocates 1027 rows, 65 728 bytes, or above 200 kHz 2051 rows,
// 131 264 bytes); read-only after, shared by all panners of a synth.
class PannerShadowTable
{
public:
    static constexpr int kTaps = 16;
    using Half = std::array<float, kTaps>;

    // Builds the table for the rate (limited like NotePanner::prepare does). Nothing is done
    // when it is already built for that rate.
    void prepare(double sampleRate);

    // The rate the table was built for; 0 before prepare.
    double sampleRate() const { return rate; }
    int rows() const { return rowCount; }
    std::size_t bytes() const { return data.size() * sizeof(float); }

    // The shadow filter for position x in -1..1 (angle |x| × π/2): taps 16..31 into `half`.
    KF_FORCE_INLINE void taps(float x, float* half) const
    {
        const float u = (x < 0.0f ? -x : x) * static_cast<float>(rowCount);
        int i = static_cast<int>(u);
        i = i < rowCount ? i : rowCount - 1;
        const float t = u - static_cast<float>(i);
        // Cubic through the rows at -1, 0, 1, 2 (relative to i + 1), evaluated at t.
        const float tp = t + 1.0f, tm = t - 1.0f, tm2 = t - 2.0f;
        const float w0 = -(t * tm * tm2) * (1.0f / 6.0f);
        const float w1 = (tp * tm * tm2) * 0.5f;
        const float w2 = -(tp * t * tm2) * 0.5f;
        const float w3 = (tp * t * tm) * (1.0f / 6.0f);
        const float* r = data.data() + static_cast<std::size_t>(i) * kTaps;
        for (int k = 0; k < kTaps; ++k)
            half[k] = (w0 * r[k] + w1 * r[k + kTaps]) + (w2 * r[k + 2 * kTaps] + w3 * r[k + 3 * kTaps]);
    }

    // The double-precision design of taps 16..31 for the position sine s = sin θ, with the
    // cutoff (1500 / b)^s × b / fs continued smoothly to s < 0 (the table's first row).
    static std::array<double, kTaps> designRow(double s, double sampleRate);

private:
    double rate = 0.0;
    int rowCount = 0;
    std::vector<float> data; // (rowCount + 3) rows of kTaps
};

} // namespace kf
