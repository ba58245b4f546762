// 32 processors in one process, as a host with many tracks holds them: each renders its own
// performance alone first, then all render it again together on two threads while the message
// thread opens and closes their editors. The renderings must match sample for sample; the
// thread-sanitizer stage runs this suite to catch unsynchronised access to anything the
// processors share (the FM tables, the SIMD level, the parameter lists, the factory pack).
#include "support/ManyInstances.h"
#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using kf::test::InstancePerformance;

// A processor with instance k's sound: every fourth one starts from a factory preset (some of
// which bring a voice of their own) before its TYPE and motion are set.
std::unique_ptr<kf::KorvaFmProcessor> makeInstance(int k)
{
    auto processor = std::make_unique<kf::KorvaFmProcessor>(juce::File());
    if (k % 4 == 0)
        processor->getPresets().load(1 + k / 4);
    EXPECT_TRUE(kf::test::setInstanceSound(*processor, k));
    processor->prepareToPlay(48000.0, kf::test::kManyInstancesBlock);
    return processor;
}

TEST(ManyInstancesThreads, ThirtyTwoProcessorsRenderTogetherAsEachAlone)
{
    // A second and a half each: enough for every chord, the TYPE change and a few motion cycles.
    constexpr int kBlocks = 3 * 48000 / 2 / kf::test::kManyInstancesBlock;
    const bool display = !juce::Desktop::getInstance().getDisplays().displays.isEmpty();

    std::vector<juce::AudioBuffer<float>> alone;
    for (int k = 0; k < kf::test::kManyInstances; ++k)
    {
        auto processor = makeInstance(k);
        auto rendered = kf::test::renderAlone(*processor, k, kBlocks);
        ASSERT_TRUE(rendered.has_value());
        alone.push_back(*rendered);
        const float peak = kf::test::peakOf(alone.back());
        EXPECT_TRUE(peak > 0.01f && peak <= 1.0f) << "instance " << k << " peak " << peak;
    }
    EXPECT_FALSE(kf::test::sameSamples(alone[0], alone[4]))
        << "a factory preset and the bare TYPE sound alike";
    EXPECT_FALSE(kf::test::sameSamples(alone[1], alone[9]));

    std::vector<std::unique_ptr<kf::KorvaFmProcessor>> processors;
    std::vector<std::unique_ptr<InstancePerformance>> performances;
    for (int k = 0; k < kf::test::kManyInstances; ++k)
    {
        processors.push_back(makeInstance(k));
        performances.push_back(std::make_unique<InstancePerformance>(*processors.back(), k, kBlocks));
    }
    int editorsOpened = 0;
    kf::test::renderTogether(performances,
                             [&](int round)
                             {
                                 if (!display)
                                 {
                                     kf::test::pumpMessages(10);
                                     return;
                                 }
                                 auto& processor =
                                     *processors[size_t((round * 5) % kf::test::kManyInstances)];
                                 auto editor = std::make_unique<kf::ui::KorvaFmEditor>(processor);
                                 editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
                                 editor->setVisible(true);
                                 editor->getPanel().showPage(round % 4);
                                 kf::test::pumpMessages(3 * kf::ui::KorvaFmPanel::kRefreshIntervalMs);
                                 ++editorsOpened;
                             });
    if (display)
    {
        EXPECT_GE(editorsOpened, 2) << "the editors were opened while the processors rendered";
    }

    for (int k = 0; k < kf::test::kManyInstances; ++k)
    {
        EXPECT_TRUE(kf::test::sameSamples(performances[size_t(k)]->rendered(), alone[size_t(k)]))
            << "processor " << k << " sounds different among the others";
    }
}

} // namespace
