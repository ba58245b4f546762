#include "engine/PannerShadowTable.h"

#include "engine/NotePanner.h"
#include "engine/PlainMath.h"

namespace kf
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kOpenCutoffFraction = 0.499; // cutoff straight ahead: 0.499 × fs
constexpr double kSideCutoffHz = 1500.0;      // cutoff at the side
constexpr double kMinTapSum = 1e-8;

// Rows over the positions 0..1: enough that the cubic stays within 1e-6 of the design; the
// cutoff sweeps faster in the position at high rates, which need twice as many.
constexpr int kRows = 1024;
constexpr int kRowsAboveHighRate = 2048;
constexpr double kHighRate = 200000.0;

} // namespace

std::array<double, PannerShadowTable::kTaps> PannerShadowTable::designRow(double s, double sampleRate)
{
    const double b = kOpenCutoffFraction * sampleRate;
    const double fc = plainmath::exp(s * plainmath::log(kSideCutoffHz / b)) * b / sampleRate;
    std::array<double, kTaps> half{};
    half[0] = 2.0 * fc;
    double sum = half[0];
    for (int k = 1; k < kTaps; ++k)
    {
        const double window = (plainmath::cos(kPi * k / 16.0) + 1.0) * 0.5;
        half[static_cast<std::size_t>(k)] = plainmath::sin(2.0 * kPi * fc * k) / (kPi * k) * window;
        sum += 2.0 * half[static_cast<std::size_t>(k)]; // tap 16 - k equals tap 16 + k
    }
    // Tap 0 (k = -16) has window (cos(-π) + 1) / 2 = 0 and adds nothing.
    if (sum > kMinTapSum)
        for (double& t : half)
            t /= sum;
    return half;
}

void PannerShadowTable::prepare(double sampleRate)
{
    const double r = NotePanner::usableRate(sampleRate);
    if (r == rate && !data.empty())
        return;
    rate = r;
    rowCount = rate > kHighRate ? kRowsAboveHighRate : kRows;
    data.assign(static_cast<std::size_t>(rowCount + 3) * kTaps, 0.0f);
    for (int row = 0; row < rowCount + 3; ++row)
    {
        const double x = static_cast<double>(row - 1) / rowCount;
        // The sine runs on past both ends (negative below 0, falling again above 1), so the
        // rows beyond them continue the smooth curve the cubic follows.
        const auto half = designRow(plainmath::sin(x * kPi * 0.5), rate);
        for (int k = 0; k < kTaps; ++k)
            data[static_cast<std::size_t>(row * kTaps + k)] = static_cast<float>(half[static_cast<std::size_t>(k)]);
    }
}

} // namespace kf
