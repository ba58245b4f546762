#include "StereoBuffer.h"
#include "synth/MathConstants.h"
#include "synth/Random.h"
#include "synth/SpaceEcho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// Runs the echo over a whole signal in blocks, like the processor does, and returns the two
// output channels. `before` is called before each block with its start sample, so a test can
// change the parameters at a block boundary.
struct EchoRun
{
    std::vector<float> left, right;
};

template <typename Before>
EchoRun runEcho(kf::SpaceEcho& echo, const std::vector<float>& sendL, const std::vector<float>& sendR,
                int block, Before before)
{
    const int total = static_cast<int>(sendL.size());
    EchoRun r;
    r.left.assign(sendL.size(), 0.0f);
    r.right.assign(sendL.size(), 0.0f);
    kf::test::StereoBuffer send(block), out(block);
    for (int start = 0; start < total; start += block)
    {
        const int n = std::min(block, total - start);
        before(start);
        send.clear();
        out.clear();
        for (int j = 0; j < n; ++j)
        {
            send.setSample(0, j, sendL[static_cast<size_t>(start + j)]);
            send.setSample(1, j, sendR[static_cast<size_t>(start + j)]);
        }
        echo.process(send.view(), out.view(), n);
        for (int j = 0; j < n; ++j)
        {
            r.left[static_cast<size_t>(start + j)] = out.getSample(0, j);
            r.right[static_cast<size_t>(start + j)] = out.getSample(1, j);
        }
    }
    return r;
}

float highPassB0(double sampleRate)
{
    const double g = 1.0 / std::tan(kf::math::kPi * 100.0 / sampleRate);
    return static_cast<float>(g / (g + 1.0));
}

TEST(SpaceEcho, EchoTimeIsThreeSixteenthsLimitedToFourSeconds)
{
    struct Case
    {
        double rate, bpm, expectedSamples;
    };
    const Case cases[] = {
        {48000.0, 120.0, 18000.0},   // 375 ms
        {48000.0, 30.0, 72000.0},    // 1500 ms
        {48000.0, 11.25, 192000.0},  // 4000 ms exactly
        {48000.0, 5.0, 192000.0},    // slower tempos stay at 4 s
        {48000.0, 0.0, 192000.0},    // a host reporting 0 BPM
        {44100.0, 120.0, 16537.5},   // between two samples
        {96000.0, 999.0, 4324.3243}, // fast tempo, 45.045 ms
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bpm << " BPM");
        kf::SpaceEcho echo;
        echo.prepare(c.rate);
        EXPECT_NEAR(echo.echoSamplesFor(c.bpm), c.expectedSamples, 1e-3);
        EXPECT_GE(echo.getLineLength(), static_cast<int>(std::ceil(4.0 * c.rate)));

        // An impulse on the left send comes back once, at the echo time, at full wet level.
        echo.setParameters(100.0f, c.bpm);
        const size_t total = static_cast<size_t>(c.expectedSamples) + 64;
        std::vector<float> sendL(total, 0.0f), sendR(total, 0.0f);
        sendL[0] = 1.0f;
        const EchoRun r = runEcho(echo, sendL, sendR, 512, [](int) {});
        double sum = 0, weighted = 0;
        for (size_t i = 0; i < total; ++i)
        {
            sum += r.left[i];
            weighted += r.left[i] * static_cast<double>(i);
            ASSERT_EQ(r.right[i], 0.0f) << "the left send leaked into the right output at " << i;
        }
        EXPECT_NEAR(sum, 0.5, 1e-5) << "SPACE 100 is a wet level of 0.5";
        EXPECT_NEAR(weighted / sum, c.expectedSamples, 1e-2);
    }
}

TEST(SpaceEcho, RepeatsFallByTheFeedbackThroughTheHighPass)
{
    kf::SpaceEcho echo;
    echo.prepare(48000.0);
    echo.setParameters(100.0f, 120.0);
    EXPECT_FLOAT_EQ(echo.getWetTarget(), 0.5f);
    EXPECT_FLOAT_EQ(echo.getFeedbackTarget(), 0.70f);

    std::vector<float> sendL(3 * 18000 + 10, 0.0f), sendR = sendL;
    sendR[0] = 1.0f;
    const EchoRun r = runEcho(echo, sendL, sendR, 256, [](int) {});
    // The first echo is the unfiltered send; the second went once through the 100 Hz high-pass
    // (whose first output sample is b0) and the feedback of 0.70.
    EXPECT_FLOAT_EQ(r.right[18000], 0.5f);
    EXPECT_NEAR(r.right[36000], 0.5f * 0.70f * highPassB0(48000.0), 1e-6);
    for (float s : r.left)
        ASSERT_EQ(s, 0.0f);
}

TEST(SpaceEcho, SpaceZeroIsSilentButTheLinesKeepRunning)
{
    kf::SpaceEcho echo;
    echo.prepare(48000.0);
    float space = 0.0f;
    std::vector<float> sendL(40000, 0.0f), sendR = sendL;
    sendL[0] = sendR[0] = 1.0f;
    const EchoRun r = runEcho(echo, sendL, sendR, 500,
                              [&](int start)
                              {
                                  // SPACE goes up after the impulse went in, long before its echo.
                                  if (start == 5000)
                                      space = 100.0f;
                                  echo.setParameters(space, 120.0);
                              });
    EXPECT_FLOAT_EQ(echo.getWetTarget(), 0.5f);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(r.left[static_cast<size_t>(i)], 0.0f);
    // The impulse sent while SPACE was 0 still comes back once SPACE is up: only the wet level
    // was 0, the line itself kept recording.
    EXPECT_FLOAT_EQ(r.left[18000], 0.5f);
    EXPECT_FLOAT_EQ(r.right[18000], 0.5f);

    kf::SpaceEcho off;
    off.prepare(48000.0);
    off.setParameters(0.0f, 120.0);
    EXPECT_FLOAT_EQ(off.getWetTarget(), 0.0f);
    EXPECT_FLOAT_EQ(off.getFeedbackTarget(), 0.15f);
    const EchoRun silent = runEcho(off, sendL, sendR, 500, [&](int) { off.setParameters(0.0f, 120.0); });
    for (size_t i = 0; i < silent.left.size(); ++i)
        ASSERT_TRUE(silent.left[i] == 0.0f && silent.right[i] == 0.0f) << i;
}

// The send for the tempo tests: a slow ramp on the right, so the echo tells the delay it was
// read at (delay = n - out / (wet × slope)), and DC on the left, so the two taps of a
// cross-fade read the same value. Both stay below the first repeat of the feedback for the
// samples the tests look at.
constexpr float kSlope = 1.0e-5f;
constexpr int kChange = 20000; // the block at which the tempo changes

EchoRun runTempoChange(kf::SpaceEcho& echo, double newBpm)
{
    std::vector<float> sendL(34000, 1.0f), sendR(34000);
    for (size_t i = 0; i < sendR.size(); ++i)
        sendR[i] = static_cast<float>(i) * kSlope;
    return runEcho(echo, sendL, sendR, 200,
                   [&](int start) { echo.setParameters(100.0f, start >= kChange ? newBpm : 120.0); });
}

TEST(SpaceEcho, SmallTempoChangeGlidesOverEightyMilliseconds)
{
    kf::SpaceEcho echo;
    echo.prepare(48000.0);
    const EchoRun r = runTempoChange(echo, 125.0); // 375 -> 360 ms, 4 %
    EXPECT_FALSE(echo.isCrossfading());
    EXPECT_FLOAT_EQ(echo.getDelayTarget(), 17280.0f);

    auto delayAt = [&](int n) { return n - r.right[static_cast<size_t>(n)] / (0.5f * kSlope); };
    constexpr int glide = 3840; // 80 ms
    EXPECT_NEAR(delayAt(kChange - 1), 18000.0, 0.05);
    for (int k = 1; k <= glide; k += 97)
        ASSERT_NEAR(delayAt(kChange + k - 1), 18000.0 - 720.0 * k / glide, 0.05) << "sample " << k;
    EXPECT_NEAR(delayAt(kChange + glide - 1), 17280.0, 0.05);
    EXPECT_NEAR(delayAt(kChange + glide + 500), 17280.0, 0.05);
    // A glide reads one tap: the DC side never changes level.
    for (int n = kChange; n < kChange + glide + 500; ++n)
        ASSERT_NEAR(r.left[static_cast<size_t>(n)], 0.5f, 1e-5);
}

TEST(SpaceEcho, LargeTempoChangeCrossfadesWithEqualPower)
{
    kf::SpaceEcho echo;
    echo.prepare(48000.0);
    const EchoRun r = runTempoChange(echo, 140.0); // 375 -> 321.4 ms, 14 %
    const double oldD = 18000.0, newD = 0.375 * 120.0 / 140.0 * 48000.0;
    EXPECT_NEAR(echo.getDelayTarget(), newD, 1e-2);

    // Per sample: left = wet (a + b), right = wet slope (a (n - oldD) + b (n - newD)), with a
    // and b the gains of the old and the new tap. Solve for both.
    constexpr int fade = 2400; // 50 ms
    for (int k = 1; k <= fade + 100; ++k)
    {
        const int n = kChange + k - 1;
        const double sum = r.left[static_cast<size_t>(n)] / 0.5;
        const double weighted = r.right[static_cast<size_t>(n)] / (0.5 * kSlope);
        const double b = (sum * n - sum * oldD - weighted) / (newD - oldD);
        const double a = sum - b;
        const double progress = std::min(1.0, k / double(fade));
        ASSERT_NEAR(a, std::cos(progress * (kf::math::kPi / 2)), 2e-3) << "sample " << k;
        ASSERT_NEAR(b, std::sin(progress * (kf::math::kPi / 2)), 2e-3) << "sample " << k;
        ASSERT_NEAR(a * a + b * b, 1.0, 4e-3) << "equal power at sample " << k;
    }
    EXPECT_FALSE(echo.isCrossfading());
}

// Runs in which nothing glides are processed together; they must give the bits of the echo run
// sample by sample, through glides, jumps and their cross-fades, SPACE moves, echoes shorter
// than a run, the lines' wrap and any host block size.
TEST(SpaceEcho, RunsTogetherGiveTheBitsOfSampleBySample)
{
    struct Case
    {
        const char* name;
        double rate;
        int block;
        int samples;
        // The tempo and SPACE for the block starting at a sample.
        double (*bpmAt)(int start);
        float (*spaceAt)(int start);
    };
    const Case cases[] = {
        {"steady, past the lines' wrap", 48000.0, 512, 200000, [](int) { return 120.0; }, [](int) { return 70.0f; }},
        {"glides and jumps", 44100.0, 480, 90000,
         [](int s) { return s < 20000 ? 120.0 : (s < 50000 ? 124.0 : (s < 70000 ? 150.0 : 96.0)); },
         [](int s) { return s < 30000 ? 30.0f : 100.0f; }},
        {"a jump interrupting a jump, odd blocks", 48000.0, 37, 30000,
         [](int s) { return s < 5000 ? 120.0 : (s < 5900 ? 160.0 : 90.0); }, [](int) { return 55.0f; }},
        {"single samples", 48000.0, 1, 6000, [](int s) { return s < 3000 ? 140.0 : 138.0; },
         [](int s) { return s < 4000 ? 20.0f : 0.0f; }},
        {"echoes shorter than a run", 8000.0, 64, 40000,
         [](int s) { return s < 20000 ? 100000.0 : 5000.0; }, [](int) { return 90.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        kf::SpaceEcho together, alone;
        together.prepare(c.rate);
        alone.prepare(c.rate);
        alone.allowSteadyRuns(false);
        std::vector<float> sendL(static_cast<size_t>(c.samples)), sendR(sendL.size());
        kf::Random random(99);
        for (size_t i = 0; i < sendL.size(); ++i)
        {
            // Bursts of noise between stretches of silence, as a played part sends.
            const bool sounds = (i / 3000) % 3 == 0;
            sendL[i] = sounds ? random.nextFloat() - 0.5f : 0.0f;
            sendR[i] = sounds ? random.nextFloat() - 0.5f : 0.0f;
        }
        const EchoRun a = runEcho(together, sendL, sendR, c.block,
                                  [&](int start) { together.setParameters(c.spaceAt(start), c.bpmAt(start)); });
        const EchoRun b = runEcho(alone, sendL, sendR, c.block,
                                  [&](int start) { alone.setParameters(c.spaceAt(start), c.bpmAt(start)); });
        ASSERT_EQ(0, std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)));
        ASSERT_EQ(0, std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)));
    }
}

// A reset or a prepare at the same rate empties the lines whether the run before it was short
// or long enough to wrap them, and a prepare at another rate sizes them anew.
TEST(SpaceEcho, ResetAndPrepareEmptyWhatWasPlayed)
{
    struct Case
    {
        const char* name;
        int playedExtra; // samples beyond one line length; negative: a short run
        int restart;     // 0 reset, 1 prepare at 48 kHz, 2 prepare at 44.1 kHz
    };
    const Case cases[] = {
        {"short run, reset", -190000, 0},      {"wrapped run, reset", 5000, 0},
        {"short run, prepare", -190000, 1},    {"wrapped run, prepare", 5000, 1},
        {"wrapped run, other rate", 5000, 2},
    };
    for (const auto& c : cases)
    {
        kf::SpaceEcho echo;
        echo.prepare(48000.0);
        echo.setParameters(100.0f, 120.0);
        std::vector<float> noise(static_cast<size_t>(echo.getLineLength() + c.playedExtra));
        kf::Random random(5);
        for (auto& x : noise)
            x = random.nextFloat() - 0.5f;
        runEcho(echo, noise, noise, 512, [&](int) { echo.setParameters(100.0f, 120.0); });

        if (c.restart == 0)
            echo.reset();
        else
            echo.prepare(c.restart == 1 ? 48000.0 : 44100.0);
        // Two echo times of silence: anything left on a line would come back.
        const std::vector<float> silence(40000, 0.0f);
        const EchoRun r = runEcho(echo, silence, silence, 512, [&](int) { echo.setParameters(100.0f, 120.0); });
        for (size_t i = 0; i < silence.size(); ++i)
            ASSERT_TRUE(r.left[i] == 0.0f && r.right[i] == 0.0f) << c.name << ", sample " << i;
    }
}

} // namespace
