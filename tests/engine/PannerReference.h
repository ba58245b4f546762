#pragma once

// The note panner's recipe evaluated plainly in double precision, one sample at a time, with
// the maths library's functions: the reference that the panner's faster arithmetic (shadow
// filters from a table, delay glides as polynomials, block-wise filters and delay lines) is
// measured against.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kf::test
{

constexpr double kRefPi = 3.14159265358979323846;

// The head-shadow filter for angle theta: a Hann-windowed sinc around tap 16 whose cutoff is
// (1500 / b)^|sin θ| × b / fs with b = 0.499 fs, normalised to unity gain at DC when its sum
// exceeds 1e-8.
inline std::array<double, 32> referenceShadow(double theta, double rate)
{
    const double b = 0.499 * rate;
    const double fc = std::pow(1500.0 / b, std::fabs(std::sin(theta))) * b / rate;
    std::array<double, 32> taps{};
    double sum = 0.0;
    for (int i = 0; i < 32; ++i)
    {
        const int k = i - 16;
        const double h = k == 0 ? 2.0 * fc : std::sin(2.0 * kRefPi * fc * k) / (kRefPi * k);
        taps[static_cast<size_t>(i)] = h * (std::cos(kRefPi * k / 16.0) + 1.0) * 0.5;
        sum += taps[static_cast<size_t>(i)];
    }
    if (sum > 1e-8)
        for (double& t : taps)
            t /= sum;
    return taps;
}

// The interaural delay in samples at angle theta: (sin θ + θ) × 0.00026239068 × rate.
inline double referenceDelay(double theta, double rate)
{
    return (std::sin(theta) + theta) * 0.00026239068 * rate;
}

class ReferencePanner
{
public:
    explicit ReferencePanner(double sampleRate)
        : rate(sampleRate), n(static_cast<int>(std::ceil(sampleRate * 0.002)) + 4),
          lineL(static_cast<size_t>(n), 0.0), lineR(static_cast<size_t>(n), 0.0)
    {
    }

    void process(const float* in, double* outL, double* outR, float xIn, float dIn)
    {
        const double x = xIn, d = dIn;
        if (!started)
        {
            prevX = x;
            prevD = d;
            choose(x, oldL, oldR);
            oldLIdentity = x < 0.0;
            oldRIdentity = x >= 0.0;
            started = true;
        }
        Taps newL, newR;
        choose(x, newL, newR);
        const double gA = 1.0 / (prevD + 2.0), gB = 1.0 / (d + 2.0);
        for (int j = 0; j < 32; ++j)
        {
            const double f = (j + 1) / 32.0;
            const double t = referenceDelay((prevX + f * (x - prevX)) * kRefPi / 2.0, rate);
            const double delayL = std::clamp(t, 1.0, n - 2.0);
            const double delayR = std::clamp(-t, 1.0, n - 2.0);
            history[w] = history[w + 32] = (gA + f * (gB - gA)) * in[j];
            const double centre = history[w + 16];
            const auto fir = [&](const Taps& taps)
            {
                double acc = 0.0;
                for (int k = 0; k < 32; ++k)
                    acc += taps[static_cast<size_t>(k)] * history[w + 32 - k];
                return acc;
            };
            const double oL = oldLIdentity ? centre : fir(oldL);
            const double nL = x >= 0.0 ? fir(newL) : centre;
            const double oR = oldRIdentity ? centre : fir(oldR);
            const double nR = x < 0.0 ? fir(newR) : centre;
            w = (w + 1) % 32;
            outL[j] = tap(lineL, posL, delayL, nL * f + (1.0 - f) * oL);
            outR[j] = tap(lineR, posR, delayR, nR * f + (1.0 - f) * oR);
        }
        oldL = newL;
        oldR = newR;
        oldLIdentity = x < 0.0;
        oldRIdentity = x >= 0.0;
        prevX = x;
        prevD = d;
    }

private:
    using Taps = std::array<double, 32>;

    // Reads the circular line D samples behind its write index p (linear interpolation; the
    // slot at p still holds the sample n steps back), then writes v at p.
    static double tap(std::vector<double>& line, int& p, double delay, double v)
    {
        const int size = static_cast<int>(line.size());
        const double rp = p - delay;
        const double r = std::floor(rp);
        const double frac = rp - r;
        const int i0 = ((static_cast<int>(r) % size) + size) % size;
        const double a0 = line[static_cast<size_t>(i0)];
        const double a1 = line[static_cast<size_t>((i0 + 1) % size)];
        line[static_cast<size_t>(p)] = v;
        p = (p + 1) % size;
        return (1.0 - frac) * a0 + frac * a1;
    }

    void choose(double x, Taps& l, Taps& r) const
    {
        Taps identity{};
        identity[16] = 1.0;
        l = x >= 0.0 ? referenceShadow(x * kRefPi / 2.0, rate) : identity;
        r = x < 0.0 ? referenceShadow(-x * kRefPi / 2.0, rate) : identity;
    }

    double rate;
    int n;
    double prevX = 0.0, prevD = 0.0;
    bool started = false;
    Taps oldL{}, oldR{};
    bool oldLIdentity = false, oldRIdentity = true;
    double history[64] = {};
    int w = 0;
    std::vector<double> lineL, lineR;
    int posL = 0, posR = 0;
};

} // namespace kf::test
