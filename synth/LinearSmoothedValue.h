#pragma once

namespace kf
{

// A value that glides in a straight line to a new target over a fixed number of samples:
// each step adds (target - value at the change) / steps, and the last step lands on the
// target exactly. The echo and the output gain glide with it; their sound depends on these
// exact float steps, which match the framework's linear smoothed value the code used before.
class LinearSmoothedValue
{
public:
    LinearSmoothedValue() = default;
    explicit LinearSmoothedValue(float initialValue) noexcept : current(initialValue), target(initialValue) {}

    // A new glide length in samples; the value jumps to its target.
    void reset(int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue(target);
    }

    void setCurrentAndTargetValue(float newValue) noexcept
    {
        target = current = newValue;
        countdown = 0;
    }

    // Glides to `newValue` from where the value is now (jumps when the glide length is 0).
    void setTargetValue(float newValue) noexcept
    {
        if (newValue == target)
            return;
        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue(newValue);
            return;
        }
        target = newValue;
        countdown = stepsToTarget;
        step = (target - current) / static_cast<float>(countdown);
    }

    float getNextValue() noexcept
    {
        if (!isSmoothing())
            return target;
        --countdown;
        if (isSmoothing())
            current += step;
        else
            current = target;
        return current;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }

private:
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int countdown = 0;
    int stepsToTarget = 0;
};

} // namespace kf
