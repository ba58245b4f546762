#pragma once

namespace kf
{

// The MPE zones of the sixteen MIDI channels, numbered 0..15 here (MIDI's channels 1..16).
//
// The lower zone's master is channel 0 and its N members are channels 1..N; the upper zone's
// master is channel 15 and its M members are channels 15-M..14. A zone with no members is off.
// The zones never overlap: configuring one so that it reaches into the other shrinks the other
// to the channels left between them, and turns it off when none are left (a lower zone of 15
// members takes every channel).
class MpeZones
{
public:
    static constexpr int kNumChannels = 16;
    static constexpr int kLowerMaster = 0;
    static constexpr int kUpperMaster = 15;
    static constexpr int kMaxMembers = 15;

    enum class Side
    {
        Lower,
        Upper
    };

    // `members` is limited to 0..15.
    void configure(Side side, int members);
    void clear() { lower = upper = 0; }

    int members(Side side) const { return side == Side::Lower ? lower : upper; }
    bool anyZone() const { return lower > 0 || upper > 0; }

    bool isMember(int channel) const;
    bool isMaster(int channel) const;
    // The master channel of the zone `channel` belongs to (a master belongs to its own zone), or
    // -1 for a channel outside both zones.
    int masterOf(int channel) const;

private:
    int lower = 0;
    int upper = 0;
};

} // namespace kf
