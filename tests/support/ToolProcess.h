#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace kf::test
{

// What a command-line tool printed (stdout and stderr together) and its exit status.
struct RunResult
{
    int exitCode = -1;
    juce::String output;
};

// Runs a tool of the build as a separate process, as a user would, and waits for it.
RunResult runTool(const juce::String& executable, const juce::StringArray& args);

// korva-render of this build.
inline RunResult runRender(const juce::StringArray& args) { return runTool(KORVA_RENDER_EXE, args); }

// A test with a fresh folder of its own for the files a tool reads and writes.
class TempFolderTest : public ::testing::Test
{
protected:
    juce::TemporaryFile dirHolder;
    juce::File dir;
    void SetUp() override
    {
        dir = dirHolder.getFile();
        ASSERT_TRUE(dir.createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }
    juce::String path(const char* name) const { return dir.getChildFile(name).getFullPathName(); }
};

} // namespace kf::test
