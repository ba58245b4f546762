// The "syxVoice" state property reaches the audio thread through the processor's decode.
#include "plugin/KorvaFmProcessor.h"

#include "formats/Dx7Fixtures.h"

#include <gtest/gtest.h>

namespace
{

using dx7fixtures::hexOf;
using kf::VoiceParams;

// Fills the record with bytes that count up from the seed, wrapping at 256, so neighbouring bytes
// differ: seed 3 gives 3, 4, 5 and so on.
VoiceParams patterned(uint8_t seed)
{
    VoiceParams v;
    for (int k = 0; k < VoiceParams::kSize; ++k)
        v.data()[k] = static_cast<uint8_t>(seed + k);
    return v;
}

TEST(ImportedVoice, StatePropertyPublishesAndClears)
{
    kf::KorvaFmProcessor processor;
    auto& state = processor.getParameterState().state;
    EXPECT_FALSE(processor.hasImportedVoice());

    state.setProperty(kf::stateprops::syxVoice, juce::String(hexOf(patterned(3))), nullptr);
    EXPECT_TRUE(processor.hasImportedVoice());

    // Only the first 310 characters are kept. The valid voice set just before must be dropped, not
    // kept as a fallback.
    state.setProperty(kf::stateprops::syxVoice, juce::String(hexOf(patterned(3)).substr(0, 310)), nullptr);
    EXPECT_FALSE(processor.hasImportedVoice());

    // A valid voice goes in again first, so the property changes from good to bad once more and
    // the bad digit is tested separately from the short text.
    state.setProperty(kf::stateprops::syxVoice, juce::String(hexOf(patterned(3))), nullptr);
    std::string withG = hexOf(patterned(3));
    withG[0] = 'g';
    state.setProperty(kf::stateprops::syxVoice, juce::String(withG), nullptr);
    EXPECT_FALSE(processor.hasImportedVoice());
}

} // namespace
