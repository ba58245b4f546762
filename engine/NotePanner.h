#pragma once

#include "engine/SimdDispatch.h"

#include <array>
#include <vector>

namespace kf
{

class PannerShadowTable;

// Places one mono voice signal in the stereo field with a small binaural model: the ear
// turned away from the source hears it later (spherical-head interaural delay) and duller
// (a head-shadow low-pass), and a distance value scales the level. Works on 32-sample
// blocks; position, distance and filters glide across each block.
//
// Positions: x from -1 (full left) to +1 (full right); distance d from -1 (near, gain 1)
// to +1 (far, gain 1/3). Values outside are limited, non-finite values count as 0.
class NotePanner
{
public:
    static constexpr int kBlockSize = 32;
    static constexpr int kTaps = 32;
    // Tap of the identity filter: a pure delay equal to the low-pass's group delay.
    static constexpr int kCentreTap = 16;

    using Taps = std::array<float, kTaps>;

    // A default panner is prepared for 48 kHz, so it is usable before the first prepare.
    NotePanner();

    // Sizes both delay lines for the sample rate (message thread; allocates) and resets.
    // The rate is limited by usableRate.
    void prepare(double sampleRate);

    // Rates outside 1 kHz .. 768 kHz are limited to that range; a non-finite or non-positive
    // rate counts as 48 kHz.
    static double usableRate(double sampleRate);

    // Clears the signal history and the delay lines; the next block starts without a glide.
    void reset();

    // Takes the shadow filters from `table` (shared by the panners of a synth, built for the
    // same rate) instead of designing one per block. Without a table, or while the table is
    // for another rate, the panner designs each filter itself (designShadow), which is slower
    // and rounds differently (both stay within a few millionths of the exact design). The
    // table must outlive the panner.
    void useShadowTable(const PannerShadowTable* table) { shadowTable = table; }

    // One block: kBlockSize samples of `in` → `outLeft` and `outRight`. Returns false when the
    // block is silence: every output sample is +0, exactly what the full arithmetic gives once
    // the input has been +0 for longer than the panner remembers (see quietAfterBlocks). The
    // caller may then skip whatever it would do with the outputs that adding +0 would not
    // change.
    bool process(const float* in, float* outLeft, float* outRight, float x, float d);

    // Head-shadow low-pass for the angle theta (radians, 0 = ahead, ±π/2 = to the side):
    // a Hann-windowed sinc whose cutoff falls from 0.499 × fs at theta = 0 to 1500 Hz at
    // the side, normalised to unity gain at DC. Symmetric about tap 16; tap 0 is zero.
    static Taps designShadow(float theta, float sampleRate);

    // The interaural delays in samples for the 32 samples of a glide from position fromX to
    // toX: the left ear's and the right ear's, each limited to 1 .. maxDelay. Within 1e-5
    // samples of the spherical-head formula evaluated per sample in double precision (up to
    // 96 kHz; beyond, a float holds delays that long less finely).
    static void glideDelays(float fromX, float toX, double sampleRate, int maxDelay, float* left,
                            float* right);

    // Whether a silent block may pass without the arithmetic (on by default). Off, every block
    // runs in full: tests compare the two.
    void allowQuietBlocks(bool allowed) { quietAllowed = allowed; }

    // Whether the reads of a block whose delay crosses one whole sample may take two contiguous
    // runs (on by default). Off, each sample's read is gathered alone: tests compare the two.
    void allowTwoRunReads(bool allowed) { twoRunsAllowed = allowed; }

    double sampleRate() const { return rate; }
    // Current interaural delays in samples (those of the last sample of the last block).
    float leftDelaySamples() const;
    float rightDelaySamples() const;
    // Delay-line length N; delays stay within 1 .. N - 2.
    int delayLineLength() const { return left.n; }

private:
    // A delay line of n samples with a fractional, linearly interpolated read. It reads like a
    // circular line of n samples with write index `pos`, but keeps its samples in time order in
    // a longer buffer, so a block needs no index wrapping and is written before it is read.
    struct DelayLine
    {
        // Blocks between two moves of the last n samples back to the front of the buffer. Each
        // move copies the whole line, while a longer buffer costs a little more cache: 16 ORGAN
        // notes with 96 moving panners ran about 3 % faster with 8 than with 4, and no faster
        // with 16 (korva_instrument_bench Worst16Organ).
        static constexpr int kBlocksPerMove = 8;

        std::vector<float> buffer; // [now - n, now) holds the last n samples, oldest first
        int n = 0;
        int now = 0; // buffer index of the next sample to write
        int pos = 0; // write index of the circular line: samples written so far, modulo n
        float delay = 1.0f;

        // Sets the length; the samples keep what they held (added ones are 0) until clear().
        void resize(int length);
        void clear();
        // One block: each output reads the line delays[j] samples back, then v[j] is written.
        // Afterwards `delay` is the last delay of the block.
        void run(const float* v, const float* delays, float* out, bool twoRuns);
        // The same for a delay that holds for the whole block, in the circular line's own
        // arithmetic (the read position p - D from the write index p): a source that does not
        // move is read exactly as the plain per-sample line reads it. In two steps: where the
        // block's samples read (which depends on the write index and the delay alone, so it can
        // be worked out while the filters run), then the block itself.
        struct StillReads
        {
            int back[kBlockSize];
            float frac[kBlockSize];
            int firstBack;
            bool uniform; // every sample reads the same distance back
        };
        void planStill(float delay, StillReads& reads) const;
        void runStill(const float* v, float delay, const StillReads& reads, float* out);
        // Makes room for a block at the end of the buffer; where it starts.
        float* nextBlock();
        // The circular write index a block later (a line shorter than a block wraps more than once).
        void advance()
        {
            pos += kBlockSize;
            if (pos >= n)
                pos = n >= kBlockSize ? pos - n : pos % n;
        }
    };

    friend struct NotePannerKernels;

    // A shadow filter as the passes use it: tap 16 and taps 17..31 (taps 15..1 equal them,
    // tap 0 is zero).
    using Half = std::array<float, kTaps / 2>;

    // One block of process() after the inputs are limited, compiled once per instruction set.
    template <SimdLevel level>
    void processBlock(const float* in, float* outLeft, float* outRight, float x, float d);

    // A block of +0 input while the panner holds only +0: no arithmetic, only the state that
    // outlives the block moves on (positions, the lines' write indices; the filters and delays
    // it would have worked out are settled when they are next needed).
    void passQuietBlock(float x, float d, float* outLeft, float* outRight);
    // The shadowed ear's old filter, as the blocks passed quietly would have left it.
    void settleQuietFilter();
    // The delays of an unmoved source at x, in the arithmetic the unmoved blocks use.
    void steadyDelays(float x, float& leftDelay, float& rightDelay) const;
    // The delays of the last block's last sample (ear 0 left, 1 right).
    float lastDelay(int ear) const;

    // The shadow filter for a source at position x (the far ear's; |x| sets the angle): from
    // the table when there is one (a moving source's new filter each block), or designed (the
    // filter a note starts with, so a note that never moves is filtered as it always was).
    void shadowFor(float x, Half& taps) const;
    void designFor(float x, Half& taps) const;

    double rate = 48000.0;
    const PannerShadowTable* shadowTable = nullptr;
    float prevX = 0.0f;
    float prevD = 0.0f;
    bool started = false;

    // The delays of an unmoved source at steadyX (valid while steadyKnown; the rate is fixed
    // between resets).
    bool steadyKnown = false;
    float steadyX = 0.0f, steadyLeft = 1.0f, steadyRight = 1.0f;

    // Silence. A block of +0 input leaves +0 in the lines once the filter history has moved
    // past the last sound: after quietAfterBlocks such blocks every sample the panner holds is
    // +0, and from then on a +0 block gives +0 out (every product has a +0 factor, and a sum of
    // zeros with one +0 among them is +0). silentBlocks counts the +0 blocks, up to that.
    int silentBlocks = 0;
    int quietAfterBlocks = 1;
    bool quietAllowed = true;
    bool twoRunsAllowed = true;
    // What the blocks passed quietly left undone: the old filter of the shadowed ear (designed
    // for the first block, or from the table after a move), and the delays of the last block.
    enum class QuietFilter
    {
        none,
        designed,
        fromTable,
    };
    QuietFilter quietFilter = QuietFilter::none;
    bool quietDelays = false; // the last block passed quietly: its delays are worked out on demand
    float quietFromX = 0.0f;  // that block's glide

    // Only the shadowed ear's taps are ever read: an identity filter is known by its flag.
    Half leftOld{}, rightOld{}, leftNew{}, rightNew{};
    bool leftOldIdentity = false, rightOldIdentity = true;

    // The gained input: [0, 32) holds the previous block, [32, 64) the current one, so every
    // 32-tap window of the current block is contiguous.
    std::array<float, 2 * kBlockSize> history{};

    // Per-block scratch: filter outputs, cross-faded signals and per-sample delays.
    std::array<float, kBlockSize> firA{}, firB{}, firC{}, firD{};
    std::array<float, kBlockSize> mixLeft{}, mixRight{}, delayLeft{}, delayRight{};

    DelayLine left, right;
};

} // namespace kf
