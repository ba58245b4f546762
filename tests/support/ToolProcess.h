#pragma once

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

} // namespace kf::test
