#pragma once

#include "synth/AudioChannels.h"
#include "synth/LinearSmoothedValue.h"

#include <cstdint>
#include <vector>

namespace kf
{

// The SPACE echo: a stereo delay of three sixteenth notes at the host tempo, with a 100 Hz
// high-pass in the repeats. Each channel repeats only its own side of the send. A small tempo
// change glides the echo time; a larger jump cross-fades between the old and the new tap.
class SpaceEcho
{
public:
    struct Params
    {
        float space = 30.0f; // SPACE knob, 0..100
        double bpm = 120.0;  // host tempo, or 120 when the host reports none
    };

    SpaceEcho();

    // Message thread: size the lines (4 s per channel; kept when the size stays) and reset.
    void prepare(double sampleRate);
    // Empties the lines and filters and jumps the smoothers to the stored parameters.
    void reset();

    // Once per block, before the voices render.
    void setParameters(float space, double bpm);
    // Once per block, after the voices: reads the send and adds the wet signal to the output.
    void process(const AudioChannels& send, const AudioChannels& output, int numSamples);

    // Whether runs of samples in which nothing glides may be processed together (on by default;
    // off, every sample runs alone: tests compare the two).
    void allowSteadyRuns(bool allowed) { steadyAllowed = allowed; }

    // Echo time in samples for a tempo at the current sample rate.
    double echoSamplesFor(double bpm) const;

    // Inspection for tests and the editor.
    float getDelayTarget() const { return delay.getTargetValue(); }
    float getWetTarget() const { return wet.getTargetValue(); }
    float getFeedbackTarget() const { return feedback.getTargetValue(); }
    bool isCrossfading() const { return crossfading; }
    int getLineLength() const { return length; }

private:
    // The longest run of samples processed together while nothing glides.
    static constexpr int kSteadyRun = 32;

    struct Io
    {
        const float* sendL;
        const float* sendR;
        float* outL;
        float* outR;
    };
    // Where a read d samples behind the write position falls: the sample (index, within the line),
    // the whole position it came from (before the wrap) and the fraction toward the next sample.
    struct ReadPoint
    {
        int index;
        int whole;
        float frac;
    };
    ReadPoint readPoint(float d) const;
    float readLine(const std::vector<float>& line, float d) const;
    // Sample j of the block, everything gliding as it may.
    void processSample(const Io& io, int j);
    // How many samples from here can run together (0: the next one runs alone).
    int steadyRun(int remaining) const;
    void processSteady(const Io& io, int first, int count);

    double sampleRate = 48000.0;
    Params params;
    std::vector<float> lineL, lineR;
    int length = 0;
    int writePos = 0;
    int64_t written = 0; // samples written since the last reset
    LinearSmoothedValue delay, wet, feedback;
    float b0 = 0.0f, a1 = 0.0f;
    float x1L = 0.0f, y1L = 0.0f, x1R = 0.0f, y1R = 0.0f;
    bool crossfading = false;
    float oldDelay = 0.0f;
    float progress = 0.0f, increment = 0.0f;
    float fadeOut = 1.0f, fadeIn = 0.0f;
    bool firstBlock = true;
    bool steadyAllowed = true;
};

} // namespace kf
