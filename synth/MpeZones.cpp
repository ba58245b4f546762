/*
 * Stores just two member counts and derives each channel's role from them by range tests, so
 * configure must keep the two ranges disjoint.
 */
#include "synth/MpeZones.h"

#include "synth/Limit.h"

namespace kf
{

namespace
{
// Two masters and the members of both zones must fit in 16 channels: members of both zones
// together at most 14.
constexpr int kMaxMembersOfBoth = kf::MpeZones::kNumChannels - 2;
} // namespace

void MpeZones::configure(Side side, int requested)
{
    const int n = limitTo(requested, 0, kMaxMembers);
    int& own = side == Side::Lower ? lower : upper;
    int& other = side == Side::Lower ? upper : lower;
    own = n;
    // With upper at 7, a lower request of 10 totals 17, so upper drops to 4 and keeps channels
    // 11..14; shrinking lower later does not restore it.
    if (n > 0 && other > 0 && n + other > kMaxMembersOfBoth)
        other = n >= kMaxMembersOfBoth ? 0 : kMaxMembersOfBoth - n;
}

bool MpeZones::isMember(int channel) const
{
    if (lower > 0 && channel >= 1 && channel <= lower)
        return true;
    return upper > 0 && channel >= kUpperMaster - upper && channel < kUpperMaster;
}

bool MpeZones::isMaster(int channel) const
{
    return (channel == kLowerMaster && lower > 0) || (channel == kUpperMaster && upper > 0);
}

int MpeZones::masterOf(int channel) const
{
    if (lower > 0 && channel >= kLowerMaster && channel <= lower)
        return kLowerMaster;
    // The range includes the master itself, unlike isMember, which noteBendSemitones checks first
    // so a master's bend is not added twice.
    if (upper > 0 && channel >= kUpperMaster - upper && channel <= kUpperMaster)
        return kUpperMaster;
    return -1;
}

} // namespace kf
