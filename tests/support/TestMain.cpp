// Test entry point for everything built on JUCE: the processor, timers and the editor need a
// message manager, as they have in a host.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
