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

    // Echo time in samples for a tempo at the current sample rate.
    double echoSamplesFor(double bpm) const;

    // Inspection for tests and the editor.
    float getDelayTarget() const { return delay.getTargetValue(); }
    float getWetTarget() const { return wet.getTargetValue(); }
    float getFeedbackTarget() const { return feedback.getTargetValue(); }
    bool isCrossfading() const { return crossfading; }
    int getLineLength() const { return length; }

private:
    float readLine(const std::vector<float>& line, float d) const;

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
};

} // namespace kf
