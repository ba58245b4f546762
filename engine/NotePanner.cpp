#include "engine/NotePanner.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KF_PANNER_SSE 1
#else
#define KF_PANNER_SSE 0
#endif

namespace kf
{

namespace
{

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;

// Spherical-head interaural time difference: (theta + sin theta) × head radius / speed of
// sound, in seconds.
constexpr double kItdSeconds = 0.00026239068;
// Delay lines hold 2 ms plus a small margin for the interpolation.
constexpr double kDelayLineSeconds = 0.002;
constexpr int kDelayLineMargin = 4;

// Shadow cutoff: from 0.499 × fs straight ahead down to 1500 Hz at the side.
constexpr float kOpenCutoffFraction = 0.499f;
constexpr float kSideCutoffHz = 1500.0f;
constexpr float kMinTapSum = 1e-8f;

constexpr double kDefaultRate = 48000.0;
constexpr double kMinRate = 1000.0;
constexpr double kMaxRate = 768000.0;

// Positions and distances arrive from placement maths; anything out of range is limited so
// the gains and delays stay defined.
float limitUnit(float v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? 0.0f : (v > 0.0f ? 1.0f : -1.0f);
    return std::clamp(v, -1.0f, 1.0f);
}

const std::array<float, NotePanner::kTaps>& hannWindow()
{
    static const std::array<float, NotePanner::kTaps> window = []
    {
        std::array<float, NotePanner::kTaps> w{};
        for (int i = 0; i < NotePanner::kTaps; ++i)
        {
            const int k = i - NotePanner::kCentreTap;
            w[static_cast<size_t>(i)] = (std::cos(kPi * static_cast<float>(k) / 16.0f) + 1.0f) * 0.5f;
        }
        return w;
    }();
    return window;
}

// π k for tap i (k = i - 16), the sinc's denominators; 1 at the centre, whose tap is set apart.
const std::array<float, NotePanner::kTaps>& sincDenominators()
{
    static const std::array<float, NotePanner::kTaps> d = []
    {
        std::array<float, NotePanner::kTaps> v{};
        for (int i = 0; i < NotePanner::kTaps; ++i)
        {
            const int k = i - NotePanner::kCentreTap;
            v[static_cast<size_t>(i)] = k == 0 ? 1.0f : kPi * static_cast<float>(k);
        }
        return v;
    }();
    return d;
}

NotePanner::Taps identityTaps()
{
    NotePanner::Taps t{};
    t[NotePanner::kCentreTap] = 1.0f;
    return t;
}

// 32 outputs of one FIR over the block, vectorised across the outputs: the 32 accumulators
// stay in registers while the taps stream past. Each output sums its products in tap order
// 0..31, tap 0 multiplying the newest sample; multiply and add stay separate operations, so
// the SSE path and the plain loop give the same bits.
inline void runFir(const NotePanner::Taps& taps, const float* history, float* out)
{
    constexpr int n = NotePanner::kBlockSize;
#if KF_PANNER_SSE
    constexpr int lanes = 4;
    constexpr int vectors = n / lanes;
    __m128 acc[vectors];
    for (int q = 0; q < vectors; ++q)
        acc[q] = _mm_setzero_ps();
    for (int k = 0; k < NotePanner::kTaps; ++k)
    {
        const __m128 c = _mm_set1_ps(taps[static_cast<size_t>(k)]);
        const float* src = history + n - k;
        for (int q = 0; q < vectors; ++q)
            acc[q] = _mm_add_ps(acc[q], _mm_mul_ps(c, _mm_loadu_ps(src + lanes * q)));
    }
    for (int q = 0; q < vectors; ++q)
        _mm_storeu_ps(out + lanes * q, acc[q]);
#else
    float acc[n] = {};
    for (int k = 0; k < NotePanner::kTaps; ++k)
    {
        const float c = taps[static_cast<size_t>(k)];
        const float* src = history + n - k;
        for (int j = 0; j < n; ++j)
            acc[j] += c * src[j];
    }
    for (int j = 0; j < n; ++j)
        out[j] = acc[j];
#endif
}

} // namespace

NotePanner::NotePanner()
{
    prepare(kDefaultRate);
}

void NotePanner::prepare(double sampleRate)
{
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        sampleRate = kDefaultRate;
    rate = std::clamp(sampleRate, kMinRate, kMaxRate);

    const auto n = static_cast<size_t>(std::ceil(rate * kDelayLineSeconds)) + kDelayLineMargin;
    for (DelayLine* d : {&left, &right})
    {
        d->line.assign(n, 0.0f);
        d->pos = 0;
        d->delay = 1.0f;
    }
    reset();
}

void NotePanner::reset()
{
    history.fill(0.0f);
    for (DelayLine* d : {&left, &right})
    {
        std::fill(d->line.begin(), d->line.end(), 0.0f);
        d->pos = 0;
    }
    started = false;
}

NotePanner::Taps NotePanner::designShadow(float theta, float sampleRate)
{
    const float fs = sampleRate;
    const float b = kOpenCutoffFraction * fs;
    const float fc = std::pow(kSideCutoffHz / b, std::fabs(std::sin(theta))) * b / fs;

    // Windowed sinc: h = sin(2π fc k) / (π k), 2 fc at k = 0. The sines are the only calls;
    // the divisions and window products then run as plain array loops.
    const float w = 2.0f * kPi * fc;
    const auto& window = hannWindow();
    const auto& piK = sincDenominators();
    Taps taps{};
    for (int i = 0; i < kTaps; ++i)
        taps[static_cast<size_t>(i)] = std::sin(w * static_cast<float>(i - kCentreTap));
    for (size_t i = 0; i < taps.size(); ++i)
        taps[i] = taps[i] / piK[i] * window[i];
    taps[kCentreTap] = 2.0f * fc * window[kCentreTap];

    float sum = 0.0f;
    for (float t : taps)
        sum += t;
    if (sum > kMinTapSum)
        for (float& t : taps)
            t /= sum;
    return taps;
}

void NotePanner::chooseFilters(float x, Taps& leftTaps, Taps& rightTaps) const
{
    const auto fs = static_cast<float>(rate);
    leftTaps = x >= 0.0f ? designShadow(x * kHalfPi, fs) : identityTaps();
    rightTaps = x < 0.0f ? designShadow(-x * kHalfPi, fs) : identityTaps();
}

void NotePanner::DelayLine::run(const float* v, const float* delays, float* out)
{
    const int n = static_cast<int>(line.size());
    float* buf = line.data();

    // Read positions p - D for the whole block, interpolated between two neighbours. D lies
    // in 1 .. n - 2, so a position lies in -(n - 2) .. n - 2 and one wrap suffices.
    int writeAt[kBlockSize], i0[kBlockSize], i1[kBlockSize];
    float frac[kBlockSize], a0[kBlockSize], a1[kBlockSize];
    // Write positions first: at low sample rates the line is shorter than a block.
    for (int j = 0, p = pos; j < kBlockSize; ++j, p = p + 1 == n ? 0 : p + 1)
        writeAt[j] = p;
    for (int j = 0; j < kBlockSize; ++j)
    {
        const int p = writeAt[j];
        const float readPos = static_cast<float>(p) - delays[j];
        int whole = static_cast<int>(readPos);
        whole -= static_cast<float>(whole) > readPos ? 1 : 0; // round down below zero
        frac[j] = readPos - static_cast<float>(whole);
        const int first = whole < 0 ? whole + n : whole;
        i0[j] = first;
        i1[j] = first + 1 == n ? 0 : first + 1;
    }
    // Each sample reads its neighbours before it is written, in sample order, so a read may
    // see samples written earlier in this block.
    for (int j = 0; j < kBlockSize; ++j)
    {
        a0[j] = buf[i0[j]];
        a1[j] = buf[i1[j]];
        buf[writeAt[j]] = v[j];
    }
    for (int j = 0; j < kBlockSize; ++j)
        out[j] = (1.0f - frac[j]) * a0[j] + frac[j] * a1[j];

    pos = writeAt[kBlockSize - 1] + 1 == n ? 0 : writeAt[kBlockSize - 1] + 1;
    delay = delays[kBlockSize - 1];
}

void NotePanner::process(const float* in, float* outLeft, float* outRight, float x, float d)
{
    x = limitUnit(x);
    d = limitUnit(d);

    if (!started)
    {
        prevX = x;
        prevD = d;
        chooseFilters(x, leftOld, rightOld);
        leftOldIdentity = x < 0.0f;
        rightOldIdentity = x >= 0.0f;
        started = true;
    }

    // The new filters for x. The shadow filter depends on x alone, so an unmoved source
    // reuses the old one rather than designing it again.
    const bool leftShadow = x >= 0.0f;
    const bool sameLeft = leftShadow && !leftOldIdentity && x == prevX;
    const bool sameRight = !leftShadow && !rightOldIdentity && x == prevX;
    const auto fs = static_cast<float>(rate);
    if (leftShadow)
    {
        leftNew = sameLeft ? leftOld : designShadow(x * kHalfPi, fs);
        rightNew = identityTaps();
    }
    else
    {
        leftNew = identityTaps();
        rightNew = sameRight ? rightOld : designShadow(-x * kHalfPi, fs);
    }

    // Distance gain, gliding from the previous block's value, applied before the filters.
    const float gA = 1.0f / (prevD + 2.0f);
    const float gB = 1.0f / (d + 2.0f);
    float* cur = history.data() + kBlockSize;
    for (int j = 0; j < kBlockSize; ++j)
    {
        const float f = static_cast<float>(j + 1) / static_cast<float>(kBlockSize);
        cur[j] = (gA + f * (gB - gA)) * in[j];
    }

    // Filter outputs for the whole block. Identity filters need no pass: their output is
    // the sample kCentreTap back; an unchanged shadow filter is run once for old and new.
    const float* centre = history.data() + kBlockSize - kCentreTap;
    const float* leftOldOut = centre;
    const float* leftNewOut = centre;
    const float* rightOldOut = centre;
    const float* rightNewOut = centre;
    if (!leftOldIdentity)
    {
        runFir(leftOld, history.data(), firA.data());
        leftOldOut = firA.data();
    }
    if (leftShadow)
    {
        if (sameLeft)
            leftNewOut = leftOldOut;
        else
        {
            runFir(leftNew, history.data(), firB.data());
            leftNewOut = firB.data();
        }
    }
    if (!rightOldIdentity)
    {
        runFir(rightOld, history.data(), firC.data());
        rightOldOut = firC.data();
    }
    if (!leftShadow)
    {
        if (sameRight)
            rightNewOut = rightOldOut;
        else
        {
            runFir(rightNew, history.data(), firD.data());
            rightNewOut = firD.data();
        }
    }

    // Cross-fade old → new filter and glide the interaural delay along the position.
    const int maxDelay = static_cast<int>(left.line.size()) - 2;
    const auto delayFor = [&](float pos)
    {
        const float theta = pos * kHalfPi;
        return (std::sin(theta) + theta) * kItdSeconds * rate;
    };
    float* vL = mixLeft.data();
    float* vR = mixRight.data();
    float* dL = delayLeft.data();
    float* dR = delayRight.data();
    const auto limitDelay = [maxDelay](double t)
    { return static_cast<float>(std::clamp(t, 1.0, static_cast<double>(maxDelay))); };
    if (x == prevX)
    {
        // An unmoved source: every sample of the glide has the same angle.
        const double t = delayFor(prevX);
        std::fill(dL, dL + kBlockSize, limitDelay(t));
        std::fill(dR, dR + kBlockSize, limitDelay(-t));
    }
    else
    {
        // The same arithmetic as delayFor, in three passes so the sine calls run back to
        // back and the rest vectorises.
        float theta[kBlockSize], sines[kBlockSize];
        for (int j = 0; j < kBlockSize; ++j)
        {
            const float f = static_cast<float>(j + 1) / static_cast<float>(kBlockSize);
            theta[j] = (prevX + f * (x - prevX)) * kHalfPi;
        }
        for (int j = 0; j < kBlockSize; ++j)
            sines[j] = std::sin(theta[j]);
        for (int j = 0; j < kBlockSize; ++j)
        {
            const double t = (sines[j] + theta[j]) * kItdSeconds * rate;
            dL[j] = limitDelay(t);
            dR[j] = limitDelay(-t);
        }
    }
    for (int j = 0; j < kBlockSize; ++j)
    {
        const float f = static_cast<float>(j + 1) / static_cast<float>(kBlockSize);
        vL[j] = leftNewOut[j] * f + (1.0f - f) * leftOldOut[j];
        vR[j] = rightNewOut[j] * f + (1.0f - f) * rightOldOut[j];
    }
    left.run(vL, dL, outLeft);
    right.run(vR, dR, outRight);

    std::copy(history.begin() + kBlockSize, history.end(), history.begin());
    leftOld = leftNew;
    rightOld = rightNew;
    leftOldIdentity = x < 0.0f;
    rightOldIdentity = x >= 0.0f;
    prevX = x;
    prevD = d;
}

} // namespace kf
