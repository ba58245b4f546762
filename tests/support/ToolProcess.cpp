#include "support/ToolProcess.h"

namespace kf::test
{

RunResult runTool(const juce::String& executable, const juce::StringArray& args)
{
    juce::StringArray command{executable};
    command.addArray(args);
    juce::ChildProcess process;
    RunResult r;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return r;
    r.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    r.exitCode = static_cast<int>(process.getExitCode());
    return r;
}

} // namespace kf::test
