#include "engine/NotePanner.h"

#include "engine/BlockSine.h"
#include "engine/ClearByCopy.h"
#include "engine/PannerShadowTable.h"
#include "engine/PlainMath.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kf
{

namespace
{

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr double kHalfPiD = 1.57079632679489661923;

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

constexpr int kBlock = NotePanner::kBlockSize;
constexpr int kTapCount = NotePanner::kTaps;
constexpr int kCentre = NotePanner::kCentreTap;

// Positions and distances arrive from placement maths; anything out of range is limited so
// the gains and delays stay defined.
float limitUnit(float v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? 0.0f : (v > 0.0f ? 1.0f : -1.0f);
    return std::clamp(v, -1.0f, 1.0f);
}

// An interaural delay in samples, kept within the delay line: 1 .. maxDelay.
KF_FORCE_INLINE float limitDelay(double t, double maxDelay)
{
    return static_cast<float>(std::min(std::max(t, 1.0), maxDelay));
}

// Per tap, the Hann window over the sinc's denominator π k (k = i - 16): a tap is
// sin(2π fc k) times this weight. The centre tap is set apart (2 fc there).
std::array<float, kTapCount> makeSincWeights()
{
    // Built for k > 0 and mirrored (the weight is odd in k), so the taps come out exactly
    // symmetric, which the filter passes rely on.
    std::array<float, kTapCount> w{};
    w[kCentre] = 1.0f;
    for (int k = 1; k <= kCentre; ++k)
    {
        const double window = (std::cos(3.14159265358979323846 * k / 16.0) + 1.0) * 0.5;
        const auto weight = static_cast<float>(window / (3.14159265358979323846 * k));
        if (kCentre + k < kTapCount)
            w[static_cast<size_t>(kCentre + k)] = weight;
        w[static_cast<size_t>(kCentre - k)] = -weight;
    }
    return w;
}
const std::array<float, kTapCount> kSincWeights = makeSincWeights();

// The head-shadow design, compiled into both instruction-set copies.
KF_FORCE_INLINE void designInto(float theta, float fs, NotePanner::Taps& taps)
{
    const float b = kOpenCutoffFraction * fs;
    const float fc = std::pow(kSideCutoffHz / b, std::fabs(blockSine(theta))) * b / fs;

    // Windowed sinc. The sine is odd and w × (-k) = -(w × k) exactly, so the sines for
    // k = 1 .. 16 give every tap.
    const float w = 2.0f * kPi * fc;
    float sines[kCentre];
    for (int k = 1; k <= kCentre; ++k)
        sines[k - 1] = w * static_cast<float>(k);
    blockSine(sines, sines, kCentre);
    for (int k = 1; k < kTapCount - kCentre; ++k)
        taps[static_cast<size_t>(kCentre + k)] = sines[k - 1];
    for (int k = 1; k <= kCentre; ++k)
        taps[static_cast<size_t>(kCentre - k)] = -sines[k - 1];
    for (size_t i = 0; i < taps.size(); ++i)
        taps[i] *= kSincWeights[i];
    taps[kCentre] = 2.0f * fc;

    // Unity gain at DC. The sum runs as eight interleaved partial sums, added pairwise.
    float part[8] = {};
    for (int q = 0; q < kTapCount; q += 8)
        for (int l = 0; l < 8; ++l)
            part[l] += taps[static_cast<size_t>(q + l)];
    const float sum =
        ((part[0] + part[4]) + (part[2] + part[6])) + ((part[1] + part[5]) + (part[3] + part[7]));
    if (sum > kMinTapSum)
    {
        const float scale = 1.0f / sum;
        for (float& t : taps)
            t *= scale;
    }
}

// sin θ and cos θ for |θ| <= π/2, to about 1e-11: enough for a delay at a block start (a
// thousandth of the tolerance of the delays). From the half angle, whose short series run side
// by side, so the pair costs about as much as one longer series.
KF_FORCE_INLINE void sinCosOfAngle(double theta, double& s, double& c)
{
    const double r = 0.5 * theta; // |r| <= π/4: the series to r^11 and r^12 leave < 1e-11
    const double z = r * r;
    double ps = -1.0 / 39916800.0;
    ps = ps * z + 1.0 / 362880.0;
    ps = ps * z - 1.0 / 5040.0;
    ps = ps * z + 1.0 / 120.0;
    ps = ps * z - 1.0 / 6.0;
    double pc = 1.0 / 479001600.0;
    pc = pc * z - 1.0 / 3628800.0;
    pc = pc * z + 1.0 / 40320.0;
    pc = pc * z - 1.0 / 720.0;
    pc = pc * z + 1.0 / 24.0;
    const double sh = r + r * z * ps;
    const double ch = (1.0 - 0.5 * z) + z * z * pc;
    s = 2.0 * sh * ch;
    c = 1.0 - 2.0 * sh * sh;
}

// A glide moving the angle by at most this much in a block is evaluated as a polynomial around
// its start; the series' first dropped term, k |Δ|^6 / 720, stays below 2e-7 samples at 96 kHz.
constexpr double kPolynomialGlide = 0.125;

// The interaural delays along a glide, compiled into both instruction-set copies. Sample j of
// the block sits at the angle θ0 + f Δ with f = (j + 1) / 32. Its delay is the delay at θ0 in
// double precision (split into a float and the float of its remainder) plus a float polynomial
// in f for the change since θ0: Taylor's series of k (sin θ + θ) around θ0, whose terms need
// only sin θ0 and cos θ0. The change is small, so its float rounding is too, and the sum lies
// within half a float step (plus about 1e-6 samples) of the exact delay. Blocks that move the
// angle farther (jumps) evaluate the sine per sample instead.
KF_FORCE_INLINE void glideInto(float fromX, float toX, double sampleRate, int maxDelay, float* left,
                               float* right)
{
    const double k = kItdSeconds * sampleRate;
    const double theta0 = static_cast<double>(fromX) * kHalfPiD;
    const double delta = (static_cast<double>(toX) - static_cast<double>(fromX)) * kHalfPiD;
    const auto hi = static_cast<float>(maxDelay);
    if (std::fabs(delta) <= kPolynomialGlide)
    {
        double s0, c0;
        sinCosOfAngle(theta0, s0, c0);
        const double base = k * (s0 + theta0);
        const auto baseHi = static_cast<float>(base);
        const auto baseLo = static_cast<float>(base - static_cast<double>(baseHi));
        // k × the n-th derivative of sin θ + θ at θ0 × Δ^n / n!
        const double ks = k * s0, kc = k * c0, d2 = delta * delta;
        const auto p1 = static_cast<float>((kc + k) * delta);
        const auto p2 = static_cast<float>(ks * d2 * -0.5);
        const auto p3 = static_cast<float>(kc * (d2 * delta) * (-1.0 / 6.0));
        const auto p4 = static_cast<float>(ks * (d2 * d2) * (1.0 / 24.0));
        const auto p5 = static_cast<float>(kc * (d2 * d2 * delta) * (1.0 / 120.0));
        for (int j = 0; j < kBlock; ++j)
        {
            const float f = static_cast<float>(j + 1) / static_cast<float>(kBlock);
            const float change = f * (p1 + f * (p2 + f * (p3 + f * (p4 + f * p5))));
            const float t = baseHi + (baseLo + change);
            left[j] = std::min(std::max(t, 1.0f), hi);
            right[j] = std::min(std::max(-t, 1.0f), hi);
        }
        return;
    }
    for (int j = 0; j < kBlock; ++j)
    {
        const double f = static_cast<double>(j + 1) / kBlock;
        const double theta = theta0 + f * delta; // within ±π/2
        const double t = k * (plainmath::sinNear(theta) + theta);
        left[j] = limitDelay(t, maxDelay);
        right[j] = limitDelay(-t, maxDelay);
    }
}

void designNarrow(float theta, float fs, NotePanner::Taps& taps)
{
    designInto(theta, fs, taps);
}
void glideNarrow(float fromX, float toX, double rate, int maxDelay, float* left, float* right)
{
    glideInto(fromX, toX, rate, maxDelay, left, right);
}
#if KF_HAS_AVX2_PATH
KF_TARGET_AVX2 void designWide(float theta, float fs, NotePanner::Taps& taps)
{
    designInto(theta, fs, taps);
}
KF_TARGET_AVX2 void glideWide(float fromX, float toX, double rate, int maxDelay, float* left, float* right)
{
    glideInto(fromX, toX, rate, maxDelay, left, right);
}
#endif

// FIR outputs over the block. Every shadow filter is symmetric about its centre tap
// (tap 16 - m equals tap 16 + m) and its tap 0 is zero, so each output is
//   tap[16] x[c] + sum over m = 1..15 of tap[16 + m] (x[c - m] + x[c + m])
// with c the sample at the centre, summed in that order. The sums of sample pairs serve both
// filters of a moving source (old and new), which run together over the same history.
//
// Vectorised across the outputs: the accumulators stay in registers while the taps stream
// past. Multiply and add stay separate operations, so every instruction set gives the bits of
// the plain loop.
struct FirJob
{
    const float* taps; // tap 16 .. 31
    float* out;
};

constexpr int kFirOutputs = kBlock;
constexpr int kHalfTaps = kTapCount / 2;

#if defined(__GNUC__) || defined(__clang__)
// Four or eight floats as one value; plain arithmetic on them compiles to vector instructions
// of the instruction set the surrounding function is built for.
typedef float Lane4 __attribute__((vector_size(16)));
typedef float Lane8 __attribute__((vector_size(32)));
typedef float Lane16 __attribute__((vector_size(64)));

// (Vectors pass by reference: wide vector values would change the calling convention between
// the baseline and the AVX2 code.)
template <typename V> KF_FORCE_INLINE void loadLanes(V& v, const float* p)
{
    std::memcpy(&v, p, sizeof v);
}

// `outputs` consecutive outputs from `first` for `count` filters (1 or 2), `history` holding the
// previous and the current block.
template <typename V, int count, int outputs>
KF_FORCE_INLINE void firPass(const FirJob* jobs, const float* history, int first)
{
    constexpr int lanes = static_cast<int>(sizeof(V) / sizeof(float));
    constexpr int vectors = outputs / lanes;
    // Output j's centre sample is history[kCentre + j].
    const float* centre = history + kCentre + first;
    V acc[count][vectors];
    for (int f = 0; f < count; ++f)
    {
        const float c = jobs[f].taps[0];
        for (int q = 0; q < vectors; ++q)
        {
            V x;
            loadLanes(x, centre + lanes * q);
            acc[f][q] = x * c;
        }
    }
    for (int m = 1; m < kHalfTaps; ++m)
    {
        float c[count];
        for (int f = 0; f < count; ++f)
            c[f] = jobs[f].taps[m];
        for (int q = 0; q < vectors; ++q)
        {
            V pair, right;
            loadLanes(pair, centre + lanes * q - m);
            loadLanes(right, centre + lanes * q + m);
            pair += right;
            for (int f = 0; f < count; ++f)
                acc[f][q] += pair * c[f];
        }
    }
    for (int f = 0; f < count; ++f)
        for (int q = 0; q < vectors; ++q)
            std::memcpy(jobs[f].out + first + lanes * q, &acc[f][q], sizeof(V));
}

void runFirsNarrow(const FirJob* jobs, int count, const float* history)
{
    if (count == 2)
    {
        // Sixteen accumulators would not fit the registers: two halves of the block.
        firPass<Lane4, 2, kFirOutputs / 2>(jobs, history, 0);
        firPass<Lane4, 2, kFirOutputs / 2>(jobs, history, kFirOutputs / 2);
    }
    else if (count == 1)
        firPass<Lane4, 1, kFirOutputs>(jobs, history, 0);
}
#else
void runFirsNarrow(const FirJob* jobs, int count, const float* history)
{
    for (int f = 0; f < count; ++f)
    {
        const float* taps = jobs[f].taps;
        for (int j = 0; j < kFirOutputs; ++j)
        {
            const float* centre = history + kCentre + j;
            float acc = centre[0] * taps[0];
            for (int m = 1; m < kHalfTaps; ++m)
                acc += (centre[-m] + centre[m]) * taps[m];
            jobs[f].out[j] = acc;
        }
    }
}
#endif

#if KF_HAS_AVX2_PATH
KF_TARGET_AVX2 void runFirsWide(const FirJob* jobs, int count, const float* history)
{
    if (count == 2)
        firPass<Lane8, 2, kFirOutputs>(jobs, history, 0);
    else if (count == 1)
        firPass<Lane8, 1, kFirOutputs>(jobs, history, 0);
}

KF_TARGET_AVX512 void runFirsWider(const FirJob* jobs, int count, const float* history)
{
    if (count == 2)
        firPass<Lane16, 2, kFirOutputs>(jobs, history, 0);
    else if (count == 1)
        firPass<Lane16, 1, kFirOutputs>(jobs, history, 0);
}
#endif

} // namespace

NotePanner::NotePanner()
{
    prepare(kDefaultRate);
}

double NotePanner::usableRate(double sampleRate)
{
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        return kDefaultRate;
    return std::clamp(sampleRate, kMinRate, kMaxRate);
}

void NotePanner::prepare(double sampleRate)
{
    rate = usableRate(sampleRate);

    const int n = static_cast<int>(std::ceil(rate * kDelayLineSeconds)) + kDelayLineMargin;
    const bool resized = n != left.n;
    // A block's reads reach at most n samples behind it, and the first +0 block still filters
    // the sound before it: after 1 + ceil(n / 32) blocks of +0 the lines hold only +0.
    quietAfterBlocks = 1 + (n + kBlock - 1) / kBlock;
    for (DelayLine* d : {&left, &right})
    {
        d->resize(n);
        d->delay = 1.0f;
    }
    if (resized)
        started = true; // the lines' samples are stale: reset clears them
    reset();
}

void NotePanner::reset()
{
    history.fill(0.0f);
    // Only a block run through the lines writes them (and moves their indices): lines that ran
    // nothing since they were last cleared are clear already.
    if (started)
    {
        left.clear();
        right.clear();
    }
    started = false;
    steadyKnown = false;
    silentBlocks = quietAfterBlocks; // nothing but +0 is left
    quietFilter = QuietFilter::none;
    quietDelays = false;
}

NotePanner::Taps NotePanner::designShadow(float theta, float sampleRate)
{
    Taps taps{};
#if KF_HAS_AVX2_PATH
    if (simdLevel() >= SimdLevel::avx2)
    {
        designWide(theta, sampleRate, taps);
        return taps;
    }
#endif
    designNarrow(theta, sampleRate, taps);
    return taps;
}

void NotePanner::glideDelays(float fromX, float toX, double sampleRate, int maxDelay, float* left,
                             float* right)
{
#if KF_HAS_AVX2_PATH
    if (simdLevel() >= SimdLevel::avx2)
    {
        glideWide(fromX, toX, sampleRate, maxDelay, left, right);
        return;
    }
#endif
    glideNarrow(fromX, toX, sampleRate, maxDelay, left, right);
}

void NotePanner::designFor(float x, Half& taps) const
{
    const Taps full = designShadow(std::fabs(x) * kHalfPi, static_cast<float>(rate));
    std::copy(full.begin() + kCentre, full.end(), taps.begin());
}

void NotePanner::steadyDelays(float x, float& leftDelay, float& rightDelay) const
{
    const int maxDelay = left.n - 2;
    const float theta = x * kHalfPi;
    const double t = (blockSine(theta) + theta) * kItdSeconds * rate;
    leftDelay = limitDelay(t, maxDelay);
    rightDelay = limitDelay(-t, maxDelay);
}

float NotePanner::lastDelay(int ear) const
{
    if (!quietDelays)
        return ear == 0 ? left.delay : right.delay;
    float l, r;
    if (quietFromX == prevX)
        steadyDelays(prevX, l, r);
    else
    {
        float glideLeft[kBlock], glideRight[kBlock];
        glideDelays(quietFromX, prevX, rate, left.n - 2, glideLeft, glideRight);
        l = glideLeft[kBlock - 1];
        r = glideRight[kBlock - 1];
    }
    return ear == 0 ? l : r;
}

float NotePanner::leftDelaySamples() const
{
    return lastDelay(0);
}

float NotePanner::rightDelaySamples() const
{
    return lastDelay(1);
}

void NotePanner::passQuietBlock(float x, float d, float* outLeft, float* outRight)
{
    if (!started)
    {
        // The first block: its filter is designed when a block first needs it.
        prevX = x;
        started = true;
        quietFilter = QuietFilter::designed;
    }
    else if (x != prevX)
        quietFilter = QuietFilter::fromTable; // a moved source takes the table's filter
    quietFromX = prevX;
    quietDelays = true;
    leftOldIdentity = x < 0.0f;
    rightOldIdentity = x >= 0.0f;
    prevX = x;
    prevD = d;
    // The lines' samples stay where they are (all +0, as the block would write); only the
    // circular write index, which the unmoved reads' rounding depends on, moves on.
    for (DelayLine* line : {&left, &right})
        line->advance();
    clearByCopy<float, kBlock>(outLeft);
    clearByCopy<float, kBlock>(outRight);
}

void NotePanner::settleQuietFilter()
{
    Half& taps = prevX >= 0.0f ? leftOld : rightOld;
    if (quietFilter == QuietFilter::designed)
        designFor(prevX, taps);
    else
        shadowFor(prevX, taps);
    quietFilter = QuietFilter::none;
}

KF_FORCE_INLINE void NotePanner::shadowFor(float x, Half& taps) const
{
    if (shadowTable != nullptr && shadowTable->sampleRate() == rate)
        shadowTable->taps(x, taps.data());
    else
        designFor(x, taps);
}

void NotePanner::DelayLine::resize(int length)
{
    // Only the length: prepare clears every line once afterwards (reset), so the samples are
    // neither filled nor reallocated here when the rate keeps the length.
    n = length;
    buffer.resize(static_cast<size_t>(n + kBlocksPerMove * kBlockSize));
}

void NotePanner::DelayLine::clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    now = n;
    pos = 0;
}

KF_FORCE_INLINE float* NotePanner::DelayLine::nextBlock()
{
    if (now + kBlockSize > static_cast<int>(buffer.size()))
    {
        std::memmove(buffer.data(), buffer.data() + (now - n), static_cast<size_t>(n) * sizeof(float));
        now = n;
    }
    return buffer.data() + now;
}

KF_FORCE_INLINE void NotePanner::DelayLine::run(const float* v, const float* delays, float* out,
                                                bool twoRuns)
{
    // Sample j of the block lives at block[j]. It reads the line D_j samples back, between
    // block[j + w_j] and block[j + w_j + 1] with w_j = floor(-D_j), at the fraction -D_j - w_j
    // (exact in float). D lies in 1 .. n - 2, so w_j lies in -(n - 2) .. -1 and every read
    // reaches the n samples before the block or the block up to sample j: the whole block can be
    // written before it is read. (At D = 1 the second neighbour is sample j itself, where the
    // circular line would still hold the sample n steps back; its weight is 0 then.)
    float* block = nextBlock();
    std::memcpy(block, v, kBlockSize * sizeof(float));

    const auto wholeOf = [](float back)
    {
        int w = static_cast<int>(back);
        w -= static_cast<float>(w) > back ? 1 : 0; // toward zero was one too high
        return w;
    };
    // The delay rises or falls monotonically along a block (the head delay grows with the
    // angle, which glides linearly), so when the first and the last sample share their whole
    // part, all samples do. (Float rounding may put a sample a hair past the whole number, where
    // its fraction comes out a hair below 0 or above 1: a linear extrapolation by that hair.)
    const int first = wholeOf(-delays[0]);
    if (first == wholeOf(-delays[kBlockSize - 1]))
    {
        // Both neighbours are contiguous runs: a source moving between two whole delays, and
        // the near ear at its one-sample delay, which is a plain copy.
        const float* a0 = block + first;
        if (delays[0] == 1.0f && delays[kBlockSize - 1] == 1.0f)
            std::memcpy(out, a0, kBlockSize * sizeof(float));
        else
            for (int j = 0; j < kBlockSize; ++j)
            {
                const float frac = -delays[j] - static_cast<float>(first);
                out[j] = (1.0f - frac) * a0[j] + frac * a0[j + 1];
            }
    }
    else
    {
        float a0[kBlockSize], a1[kBlockSize], frac[kBlockSize];
        int whole[kBlockSize];
        // A glide of less than a sample per block crosses one whole number: its samples read
        // from two neighbouring runs, chosen sample by sample without gathering. (Both whole
        // parts are at most -1 and differ, so lo <= -2 and the runs end inside the block.)
        const int lo = std::min(first, wholeOf(-delays[kBlockSize - 1]));
        int outside = 0;
        for (int j = 0; j < kBlockSize; ++j)
        {
            const float back = -delays[j];
            whole[j] = wholeOf(back);
            frac[j] = back - static_cast<float>(whole[j]);
            outside |= static_cast<int>(static_cast<unsigned>(whole[j] - lo) > 1u);
        }
        if (twoRuns && outside == 0 && lo <= -2)
        {
            const float* b = block + lo;
            for (int j = 0; j < kBlockSize; ++j)
            {
                const float s0 = b[j], s1 = b[j + 1], s2 = b[j + 2];
                const bool atLo = whole[j] == lo;
                a0[j] = atLo ? s0 : s1;
                a1[j] = atLo ? s1 : s2;
            }
        }
        else
            for (int j = 0; j < kBlockSize; ++j)
            {
                a0[j] = block[j + whole[j]];
                a1[j] = block[j + whole[j] + 1];
            }
        for (int j = 0; j < kBlockSize; ++j)
            out[j] = (1.0f - frac[j]) * a0[j] + frac[j] * a1[j];
    }

    now += kBlockSize;
    advance();
    delay = delays[kBlockSize - 1];
}

KF_FORCE_INLINE void NotePanner::DelayLine::planStill(float d, StillReads& reads) const
{
    // Sample j lives at block[j]; the circular line's slot for it is p_j. It reads p_j - D:
    // slots back[j] and back[j] - 1 behind its own slot, which hold the samples that many steps
    // earlier, except that the slot right at p_j still holds the sample n steps earlier (it is
    // read before it is overwritten). D lies in 1 .. n - 2, so back[j] lies in 1 .. n - 1 and
    // every read reaches an earlier sample: the whole block can be written before it is read.
    //
    // Per sample: the read position p_j - D, its whole part rounded down and its fraction (the
    // float rounding of p_j - D depends on p_j), how far back that is from the sample's own slot,
    // and whether that distance is the same for the whole block.
    int* back = reads.back;
    float* frac = reads.frac;
    const int pos = this->pos, n = this->n;
    const auto distanceBack = [d](int writeAt, float& fraction)
    {
        const float readPos = static_cast<float>(writeAt) - d;
        int whole = static_cast<int>(readPos);
        whole -= static_cast<float>(whole) > readPos ? 1 : 0; // round down below zero
        fraction = readPos - static_cast<float>(whole);
        return writeAt - whole;
    };
    const int firstBack = distanceBack(pos, frac[0]);
    int differs = 0;
    if (n >= kBlockSize)
    {
        // The write index wraps at most once within the block.
        for (int j = 0; j < kBlockSize; ++j)
        {
            const int p = pos + j;
            back[j] = distanceBack(p >= n ? p - n : p, frac[j]);
            differs |= back[j] ^ firstBack;
        }
    }
    else // lines shorter than a block (very low sample rates) wrap several times
        for (int j = 0, p = pos; j < kBlockSize; ++j, p = p + 1 == n ? 0 : p + 1)
        {
            back[j] = distanceBack(p, frac[j]);
            differs |= back[j] ^ firstBack;
        }
    reads.firstBack = firstBack;
    reads.uniform = differs == 0;
}

KF_FORCE_INLINE void NotePanner::DelayLine::runStill(const float* v, float d, const StillReads& reads,
                                                     float* out)
{
    float* block = nextBlock();
    std::memcpy(block, v, kBlockSize * sizeof(float));
    const int* back = reads.back;
    const float* frac = reads.frac;

    // The second neighbour of a read right behind the write slot is the sample n steps back.
    if (reads.uniform)
    {
        const int firstBack = reads.firstBack;
        const float* a0 = block - firstBack;
        const float* a1 = block - (firstBack == 1 ? n : firstBack - 1);
        for (int j = 0; j < kBlockSize; ++j)
            out[j] = (1.0f - frac[j]) * a0[j] + frac[j] * a1[j];
    }
    else
    {
        float a0[kBlockSize], a1[kBlockSize];
        for (int j = 0; j < kBlockSize; ++j)
        {
            a0[j] = block[j - back[j]];
            a1[j] = block[j - (back[j] == 1 ? n : back[j] - 1)];
        }
        for (int j = 0; j < kBlockSize; ++j)
            out[j] = (1.0f - frac[j]) * a0[j] + frac[j] * a1[j];
    }

    now += kBlockSize;
    advance();
    delay = d;
}

template <SimdLevel level>
KF_FORCE_INLINE void NotePanner::processBlock(const float* in, float* outLeft, float* outRight, float x, float d)
{
    if (quietFilter != QuietFilter::none)
        settleQuietFilter();
    quietDelays = false;
    if (!started)
    {
        prevX = x;
        prevD = d;
        if (x >= 0.0f)
            designFor(x, leftOld);
        else
            designFor(x, rightOld);
        leftOldIdentity = x < 0.0f;
        rightOldIdentity = x >= 0.0f;
        started = true;
    }

    // The new filters for x: the far ear gets the shadow filter, the near ear the identity. The
    // shadow filter depends on x alone, so an unmoved source reuses the old one; the identity
    // needs no taps at all.
    const bool leftShadow = x >= 0.0f;
    const bool sameLeft = leftShadow && !leftOldIdentity && x == prevX;
    const bool sameRight = !leftShadow && !rightOldIdentity && x == prevX;
    if (leftShadow && !sameLeft)
        shadowFor(x, leftNew);
    if (!leftShadow && !sameRight)
        shadowFor(x, rightNew);

    // Distance gain, gliding from the previous block's value, applied before the filters.
    const float gA = 1.0f / (prevD + 2.0f);
    const float gB = 1.0f / (d + 2.0f);
    float* cur = history.data() + kBlockSize;
    for (int j = 0; j < kBlockSize; ++j)
    {
        const float f = static_cast<float>(j + 1) / static_cast<float>(kBlockSize);
        cur[j] = (gA + f * (gB - gA)) * in[j];
    }

    // The interaural delays along the position (worked out before the filters, whose passes
    // then overlap the delay arithmetic).
    const int maxDelay = left.n - 2;
    const bool still = x == prevX;
    DelayLine::StillReads stillLeft, stillRight; // where an unmoved source's lines read
    if (still)
    {
        // An unmoved source: every sample of the glide has the same angle, and a source that
        // stays put keeps the delays worked out for its position, in the float arithmetic it
        // has always had (within 1e-5 samples of the formula too).
        if (!steadyKnown || steadyX != x)
        {
            steadyDelays(x, steadyLeft, steadyRight);
            steadyX = x;
            steadyKnown = true;
        }
        // Where both lines read this block: independent of the signal, so worked out ahead of
        // the filter passes, whose chains of additions it then overlaps.
        left.planStill(steadyLeft, stillLeft);
        right.planStill(steadyRight, stillRight);
    }
    else
        glideInto(prevX, x, rate, maxDelay, delayLeft.data(), delayRight.data());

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
        jobs[jobCount++] = {leftOld.data(), firA.data()};
        leftOldOut = firA.data();
    }
    if (leftShadow)
    {
        if (sameLeft)
            leftNewOut = leftOldOut;
        else
        {
            jobs[jobCount++] = {leftNew.data(), firB.data()};
            leftNewOut = firB.data();
        }
    }
    if (!rightOldIdentity)
    {
        jobs[jobCount++] = {rightOld.data(), firC.data()};
        rightOldOut = firC.data();
    }
    if (!leftShadow)
    {
        if (sameRight)
            rightNewOut = rightOldOut;
        else
        {
            jobs[jobCount++] = {rightNew.data(), firD.data()};
            rightNewOut = firD.data();
        }
    }
    for (int first = 0; first < jobCount; first += 2)
    {
#if KF_HAS_AVX2_PATH
        if constexpr (level == SimdLevel::avx512)
        {
            runFirsWider(jobs + first, std::min(2, jobCount - first), history.data());
            continue;
        }
        if constexpr (level == SimdLevel::avx2)
        {
            runFirsWide(jobs + first, std::min(2, jobCount - first), history.data());
            continue;
        }
#endif
        runFirsNarrow(jobs + first, std::min(2, jobCount - first), history.data());
    }

    // Cross-fade old → new filter, then the delay lines.
    float* vL = mixLeft.data();
    float* vR = mixRight.data();
    for (int j = 0; j < kBlockSize; ++j)
    {
        const float f = static_cast<float>(j + 1) / static_cast<float>(kBlockSize);
        vL[j] = leftNewOut[j] * f + (1.0f - f) * leftOldOut[j];
        vR[j] = rightNewOut[j] * f + (1.0f - f) * rightOldOut[j];
    }
    if (still)
    {
        left.runStill(vL, steadyLeft, stillLeft, outLeft);
        right.runStill(vR, steadyRight, stillRight, outRight);
    }
    else
    {
        left.run(vL, delayLeft.data(), outLeft, twoRunsAllowed);
        right.run(vR, delayRight.data(), outRight, twoRunsAllowed);
    }

    std::memcpy(history.data(), history.data() + kBlockSize, kBlockSize * sizeof(float));
    // The filters of this block are the old ones of the next.
    if (leftShadow && !sameLeft)
        leftOld = leftNew;
    if (!leftShadow && !sameRight)
        rightOld = rightNew;
    leftOldIdentity = x < 0.0f;
    rightOldIdentity = x >= 0.0f;
    prevX = x;
    prevD = d;
}

// The compiled copies of the block code.
struct NotePannerKernels
{
    static void narrow(NotePanner& p, const float* in, float* outLeft, float* outRight, float x, float d)
    {
        p.processBlock<SimdLevel::baseline>(in, outLeft, outRight, x, d);
    }
#if KF_HAS_AVX2_PATH
    KF_TARGET_AVX2 static void wide(NotePanner& p, const float* in, float* outLeft, float* outRight, float x,
                                    float d)
    {
        p.processBlock<SimdLevel::avx2>(in, outLeft, outRight, x, d);
    }
    KF_TARGET_AVX512 static void wider(NotePanner& p, const float* in, float* outLeft, float* outRight, float x,
                                       float d)
    {
        p.processBlock<SimdLevel::avx512>(in, outLeft, outRight, x, d);
    }
#endif
};

namespace
{
// Whether all kBlock samples are +0 (not -0, which the arithmetic would carry through).
bool allPlusZero(const float* in)
{
    std::uint32_t bits = 0;
    for (int j = 0; j < kBlock; ++j)
    {
        std::uint32_t b;
        std::memcpy(&b, in + j, sizeof b);
        bits |= b;
    }
    return bits == 0;
}
} // namespace

bool NotePanner::process(const float* in, float* outLeft, float* outRight, float x, float d)
{
    x = limitUnit(x);
    d = limitUnit(d);
    const bool silent = allPlusZero(in);
    if (silent && silentBlocks >= quietAfterBlocks && quietAllowed)
    {
        passQuietBlock(x, d, outLeft, outRight);
        return false;
    }
    silentBlocks = silent ? std::min(silentBlocks + 1, quietAfterBlocks) : 0;
#if KF_HAS_AVX2_PATH
    switch (simdLevel())
    {
    case SimdLevel::avx512: NotePannerKernels::wider(*this, in, outLeft, outRight, x, d); return true;
    case SimdLevel::avx2: NotePannerKernels::wide(*this, in, outLeft, outRight, x, d); return true;
    case SimdLevel::baseline: break;
    }
#endif
    NotePannerKernels::narrow(*this, in, outLeft, outRight, x, d);
    return true;
}

} // namespace kf
