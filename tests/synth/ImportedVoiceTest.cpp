/*
 * Checks that a published voice record comes back whole from refresh, and that refresh returns
 * null before the first publish and after a clear.
 */
#include "synth/ImportedVoice.h"

#include <gtest/gtest.h>

namespace
{

using kf::VoiceParams;

VoiceParams patterned(uint8_t seed)
{
    VoiceParams v;
    // Neighbouring bytes differ by one, so a shifted copy would compare unequal.
    for (int k = 0; k < VoiceParams::kSize; ++k)
        v.data()[k] = static_cast<uint8_t>(seed + k);
    return v;
}

TEST(ImportedVoice, KeepsLastCompleteRecordAndClears)
{
    kf::ImportedVoice handover;
    VoiceParams snapshot;
    bool valid = false;
    EXPECT_EQ(handover.refresh(snapshot, valid), nullptr);

    handover.publish(patterned(9));
    const VoiceParams* v = handover.refresh(snapshot, valid);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, patterned(9));

    handover.clear();
    EXPECT_EQ(handover.refresh(snapshot, valid), nullptr);
}

} // namespace
