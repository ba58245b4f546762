#include "engine/NotePanner.h"

#include "engine/PannerDesignCache.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KF_PANNER_SSE 1
#else
#define KF_PANNER_SSE 0
#endif

// The filters use AVX where the processor has it, chosen at run time.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define KF_PANNER_AVX 1
#else
#define KF_PANNER_AVX 0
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

// An interaural delay in samples, kept within the delay line: 1 .. maxDelay.
float limitDelay(double t, int maxDelay)
{
    return static_cast<float>(std::clamp(t, 1.0, static_cast<double>(maxDelay)));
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

// FIR outputs over the block, vectorised across the outputs: the accumulators stay in
// registers while the taps stream past. Each output sums its products in tap order 0..31,
// starting from zero, tap 0 multiplying the newest sample; multiply and add stay separate
// operations, so every path below gives the bits of the plain loop.
//
// A moving source needs two filters on the same history (the old and the new one), so they
// run together: each history load serves both, and twice the independent sums keep the adder
// busy.
struct FirJob
{
    const NotePanner::Taps* taps;
    float* out;
};

constexpr int kFirOutputs = NotePanner::kBlockSize;

#if !KF_PANNER_SSE
void runFirsPlain(const FirJob* jobs, int count, const float* history)
{
    for (int f = 0; f < count; ++f)
    {
        float acc[kFirOutputs] = {};
        for (int k = 0; k < NotePanner::kTaps; ++k)
        {
            const float c = (*jobs[f].taps)[static_cast<size_t>(k)];
            const float* src = history + kFirOutputs - k;
            for (int j = 0; j < kFirOutputs; ++j)
                acc[j] += c * src[j];
        }
        std::copy(acc, acc + kFirOutputs, jobs[f].out);
    }
}
#endif

#if KF_PANNER_SSE
// `outputs` consecutive outputs from `first`, for one or two filters (count 1 or 2).
template <int count, int outputs> inline void firSse(const FirJob* jobs, const float* history, int first)
{
    constexpr int lanes = 4;
    constexpr int vectors = outputs / lanes;
    __m128 acc[count][vectors];
    for (int f = 0; f < count; ++f)
        for (int q = 0; q < vectors; ++q)
            acc[f][q] = _mm_setzero_ps();
    for (int k = 0; k < NotePanner::kTaps; ++k)
    {
        __m128 c[count];
        for (int f = 0; f < count; ++f)
            c[f] = _mm_set1_ps((*jobs[f].taps)[static_cast<size_t>(k)]);
        const float* src = history + kFirOutputs - k + first;
        for (int q = 0; q < vectors; ++q)
        {
            const __m128 x = _mm_loadu_ps(src + lanes * q);
            for (int f = 0; f < count; ++f)
                acc[f][q] = _mm_add_ps(acc[f][q], _mm_mul_ps(c[f], x));
        }
    }
    for (int f = 0; f < count; ++f)
        for (int q = 0; q < vectors; ++q)
            _mm_storeu_ps(jobs[f].out + first + lanes * q, acc[f][q]);
}

void runFirsSse(const FirJob* jobs, int count, const float* history)
{
    if (count == 2)
    {
        // Sixteen accumulators would not fit the registers: two halves of the block.
        firSse<2, kFirOutputs / 2>(jobs, history, 0);
        firSse<2, kFirOutputs / 2>(jobs, history, kFirOutputs / 2);
    }
    else if (count == 1)
        firSse<1, kFirOutputs>(jobs, history, 0);
}
#endif

#if KF_PANNER_AVX
template <int count>
__attribute__((target("avx"))) inline void firAvx(const FirJob* jobs, const float* history)
{
    constexpr int lanes = 8;
    constexpr int vectors = kFirOutputs / lanes;
    __m256 acc[count][vectors];
    for (int f = 0; f < count; ++f)
        for (int q = 0; q < vectors; ++q)
            acc[f][q] = _mm256_setzero_ps();
    for (int k = 0; k < NotePanner::kTaps; ++k)
    {
        __m256 c[count];
        for (int f = 0; f < count; ++f)
            c[f] = _mm256_set1_ps((*jobs[f].taps)[static_cast<size_t>(k)]);
        const float* src = history + kFirOutputs - k;
        for (int q = 0; q < vectors; ++q)
        {
            const __m256 x = _mm256_loadu_ps(src + lanes * q);
            for (int f = 0; f < count; ++f)
                acc[f][q] = _mm256_add_ps(acc[f][q], _mm256_mul_ps(c[f], x));
        }
    }
    for (int f = 0; f < count; ++f)
        for (int q = 0; q < vectors; ++q)
            _mm256_storeu_ps(jobs[f].out + lanes * q, acc[f][q]);
}

__attribute__((target("avx"))) void runFirsAvx(const FirJob* jobs, int count, const float* history)
{
    if (count == 2)
        firAvx<2>(jobs, history);
    else if (count == 1)
        firAvx<1>(jobs, history);
}

bool cpuHasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}

const bool kHasAvx = cpuHasAvx();
#endif

// Runs one or two filters (count 0..2) over the block's history.
void runFirs(const FirJob* jobs, int count, const float* history)
{
#if KF_PANNER_AVX
    if (kHasAvx)
    {
        runFirsAvx(jobs, count, history);
        return;
    }
#endif
#if KF_PANNER_SSE
    runFirsSse(jobs, count, history);
#else
    runFirsPlain(jobs, count, history);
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

    const int n = static_cast<int>(std::ceil(rate * kDelayLineSeconds)) + kDelayLineMargin;
    for (DelayLine* d : {&left, &right})
    {
        d->resize(n);
        d->delay = 1.0f;
    }
    reset();
}

void NotePanner::reset()
{
    history.fill(0.0f);
    left.clear();
    right.clear();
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
        if (i != kCentreTap) // the centre tap is set apart below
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

void NotePanner::glideDelays(float fromX, float toX, double sampleRate, int maxDelay, float* left,
                             float* right)
{
    // Three passes, so the sine calls run back to back and the rest vectorises.
    float theta[kBlockSize], sines[kBlockSize];
    for (int j = 0; j < kBlockSize; ++j)
    {
        const float f = static_cast<float>(j + 1) / static_cast<float>(kBlockSize);
        theta[j] = (fromX + f * (toX - fromX)) * kHalfPi;
    }
    for (int j = 0; j < kBlockSize; ++j)
        sines[j] = std::sin(theta[j]);
    for (int j = 0; j < kBlockSize; ++j)
    {
        const double t = (sines[j] + theta[j]) * kItdSeconds * sampleRate;
        left[j] = limitDelay(t, maxDelay);
        right[j] = limitDelay(-t, maxDelay);
    }
}

void NotePanner::shadowFor(float theta, Taps& taps) const
{
    const auto fs = static_cast<float>(rate);
    if (designCache != nullptr)
        taps = designCache->shadow(theta, fs);
    else
        taps = designShadow(theta, fs);
}

void NotePanner::chooseFilters(float x, Taps& leftTaps, Taps& rightTaps) const
{
    if (x >= 0.0f)
        shadowFor(x * kHalfPi, leftTaps);
    else
        leftTaps = identityTaps();
    if (x < 0.0f)
        shadowFor(-x * kHalfPi, rightTaps);
    else
        rightTaps = identityTaps();
}

void NotePanner::DelayLine::resize(int length)
{
    n = length;
    buffer.assign(static_cast<size_t>(n + kBlocksPerMove * kBlockSize), 0.0f);
    clear();
}

void NotePanner::DelayLine::clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    now = n;
    pos = 0;
}

void NotePanner::DelayLine::run(const float* v, const float* delays, float* out)
{
    if (now + kBlockSize > static_cast<int>(buffer.size()))
    {
        std::copy(buffer.begin() + (now - n), buffer.begin() + now, buffer.begin());
        now = n;
    }
    // Sample j of the block lives at block[j]; the circular line's slot for it is p_j.
    float* block = buffer.data() + now;

    // Sample j reads p_j - D: slots back[j] and back[j] - 1 behind its own slot, which hold the
    // samples that many steps earlier, except that the slot right at p_j still holds the sample
    // n steps earlier (it is read before it is overwritten). D lies in 1 .. n - 2, so back[j]
    // lies in 1 .. n - 1 and every read reaches an earlier sample: the whole block can be
    // written before it is read.
    std::copy(v, v + kBlockSize, block);

    int writeAt[kBlockSize], back[kBlockSize];
    float frac[kBlockSize];
    if (pos + kBlockSize <= n)
        for (int j = 0; j < kBlockSize; ++j)
            writeAt[j] = pos + j;
    else // the write index wraps within the block (more than once at low sample rates)
        for (int j = 0, p = pos; j < kBlockSize; ++j, p = p + 1 == n ? 0 : p + 1)
            writeAt[j] = p;
    for (int j = 0; j < kBlockSize; ++j)
    {
        const float readPos = static_cast<float>(writeAt[j]) - delays[j];
        int whole = static_cast<int>(readPos);
        whole -= static_cast<float>(whole) > readPos ? 1 : 0; // round down below zero
        frac[j] = readPos - static_cast<float>(whole);
        back[j] = writeAt[j] - whole;
    }

    // The second neighbour of a read right behind the write slot is the sample n steps back.
    const auto secondBack = [this](int b) { return b == 1 ? n : b - 1; };
    bool steady = true;
    for (int j = 1; j < kBlockSize; ++j)
        steady &= back[j] == back[0];
    if (steady)
    {
        // One distance back for the whole block (an unmoved source, and the near ear at its
        // one-sample delay): both neighbours are contiguous runs.
        const float* first = block - back[0];
        const float* second = block - secondBack(back[0]);
        for (int j = 0; j < kBlockSize; ++j)
            out[j] = (1.0f - frac[j]) * first[j] + frac[j] * second[j];
    }
    else
    {
        float a0[kBlockSize], a1[kBlockSize];
        for (int j = 0; j < kBlockSize; ++j)
        {
            a0[j] = block[j - back[j]];
            a1[j] = block[j - secondBack(back[j])];
        }
        for (int j = 0; j < kBlockSize; ++j)
            out[j] = (1.0f - frac[j]) * a0[j] + frac[j] * a1[j];
    }

    now += kBlockSize;
    pos = (pos + kBlockSize) % n;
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
    if (leftShadow)
    {
        if (sameLeft)
            leftNew = leftOld;
        else
            shadowFor(x * kHalfPi, leftNew);
        rightNew = identityTaps();
    }
    else
    {
        leftNew = identityTaps();
        if (sameRight)
            rightNew = rightOld;
        else
            shadowFor(-x * kHalfPi, rightNew);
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
    FirJob jobs[4];
    int jobCount = 0;
    if (!leftOldIdentity)
    {
        jobs[jobCount++] = {&leftOld, firA.data()};
        leftOldOut = firA.data();
    }
    if (leftShadow)
    {
        if (sameLeft)
            leftNewOut = leftOldOut;
        else
        {
            jobs[jobCount++] = {&leftNew, firB.data()};
            leftNewOut = firB.data();
        }
    }
    if (!rightOldIdentity)
    {
        jobs[jobCount++] = {&rightOld, firC.data()};
        rightOldOut = firC.data();
    }
    if (!leftShadow)
    {
        if (sameRight)
            rightNewOut = rightOldOut;
        else
        {
            jobs[jobCount++] = {&rightNew, firD.data()};
            rightNewOut = firD.data();
        }
    }
    for (int first = 0; first < jobCount; first += 2)
        runFirs(jobs + first, std::min(2, jobCount - first), history.data());

    // Cross-fade old → new filter and glide the interaural delay along the position. The
    // delays depend on prevX, x and the rate alone, so panners gliding alike share them
    // through the cache.
    const int maxDelay = left.n - 2;
    float* vL = mixLeft.data();
    float* vR = mixRight.data();
    const float* dL = delayLeft.data();
    const float* dR = delayRight.data();
    if (x == prevX)
    {
        // An unmoved source: every sample of the glide has the same angle.
        const float theta = prevX * kHalfPi;
        const double t = (std::sin(theta) + theta) * kItdSeconds * rate;
        std::fill(delayLeft.begin(), delayLeft.end(), limitDelay(t, maxDelay));
        std::fill(delayRight.begin(), delayRight.end(), limitDelay(-t, maxDelay));
    }
    else if (designCache != nullptr)
    {
        const DelayGlide& glide = designCache->glideDelays(prevX, x, rate, maxDelay);
        dL = glide.left.data();
        dR = glide.right.data();
    }
    else
        glideDelays(prevX, x, rate, maxDelay, delayLeft.data(), delayRight.data());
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
