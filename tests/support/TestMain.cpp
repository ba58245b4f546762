// Test entry point for everything built on JUCE: the processor, timers and the editor need a
// message manager, as they have in a host.
#include "support/IsolatedUserFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    const kf::test::IsolatedUserFolders userFolders;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
