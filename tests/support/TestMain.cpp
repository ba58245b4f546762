// Test entry point for everything built on JUCE: the processor, timers and the editor need a
// message manager, as they have in a host.
#include "support/IsolatedUserFolders.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    const kf::test::IsolatedUserFolders userFolders;
    kf::test::prepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
