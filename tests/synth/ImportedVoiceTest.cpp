#include "plugin/KorvaFmProcessor.h"
#include "synth/ImportedVoice.h"

#include "formats/Dx7Fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using kf::VoiceParams;

using dx7fixtures::hexOf;

VoiceParams patterned(uint8_t seed)
{
    VoiceParams v;
    for (int k = 0; k < VoiceParams::kSize; ++k)
        v.data()[k] = static_cast<uint8_t>(seed + k);
    return v;
}

TEST(ImportedVoice, DecodesOnlyExactHexText)
{
    const VoiceParams v = patterned(200);
    const std::string good = hexOf(v);
    ASSERT_EQ(good.size(), 312u);

    VoiceParams out;
    EXPECT_TRUE(kf::decodeVoiceHex(good, out));
    EXPECT_EQ(out, v);

    std::string upper = good;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(c));
    EXPECT_TRUE(kf::decodeVoiceHex(upper, out));
    EXPECT_EQ(out, v);

    std::string withG = good;
    withG[17] = 'g';
    VoiceParams untouched = patterned(1);
    VoiceParams target = untouched;
    EXPECT_FALSE(kf::decodeVoiceHex(withG, target));
    EXPECT_FALSE(kf::decodeVoiceHex(good.substr(0, 310), target));
    EXPECT_FALSE(kf::decodeVoiceHex(good + "00", target));
    EXPECT_FALSE(kf::decodeVoiceHex("", target));
    EXPECT_EQ(target, untouched); // a rejected text writes nothing
}

TEST(ImportedVoice, StatePropertyPublishesAndClears)
{
    KorvaFmProcessor processor;
    auto& state = processor.getParameterState().state;
    EXPECT_FALSE(processor.hasImportedVoice());

    state.setProperty(kf::stateprops::syxVoice, juce::String(hexOf(patterned(3))), nullptr);
    EXPECT_TRUE(processor.hasImportedVoice());

    state.setProperty(kf::stateprops::syxVoice, juce::String(hexOf(patterned(3)).substr(0, 310)), nullptr);
    EXPECT_FALSE(processor.hasImportedVoice());

    state.setProperty(kf::stateprops::syxVoice, juce::String(hexOf(patterned(3))), nullptr);
    std::string withG = hexOf(patterned(3));
    withG[0] = 'g';
    state.setProperty(kf::stateprops::syxVoice, juce::String(withG), nullptr);
    EXPECT_FALSE(processor.hasImportedVoice());
}

TEST(ImportedVoiceThreads, ReaderNeverSeesAHalfWrittenRecord)
{
    // Every published record is uniform (all bytes equal); a torn read would mix two of them.
    kf::ImportedVoice handover;
    std::atomic<bool> stop{false};
    std::atomic<int> published{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                VoiceParams v;
                v.bytes.fill(static_cast<int8_t>(i & 0x7F));
                handover.publish(v);
                published.fetch_add(1);
                // A host never decodes voices back to back; pausing lets reads complete
                // between writes while still overlapping them.
                std::this_thread::yield();
            }
        });

    // Read for as long as it takes the writer to publish many records, so reads and writes
    // really overlap even when the writer thread starts late.
    VoiceParams snapshot;
    bool valid = false;
    int checked = 0;
    int torn = -1; // the read that saw a mixed record, if any
    for (int reads = 0; torn < 0 && (reads < 200000 || published.load() < 2000 || checked < 1000); ++reads)
    {
        const VoiceParams* v = handover.refresh(snapshot, valid);
        if (v == nullptr)
            continue;
        for (auto b : v->bytes)
            if (b != v->bytes[0])
                torn = checked;
        ++checked;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, -1) << "torn record after " << torn << " reads";
    EXPECT_GT(checked, 0);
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
