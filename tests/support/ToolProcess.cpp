#include "support/ToolProcess.h"

namespace kf::test
{

namespace
{

RunResult run(const juce::String& executable, const juce::StringArray& args, int streams)
{
    juce::StringArray command{executable};
    command.addArray(args);
    juce::ChildProcess process;
    RunResult r;
    if (!process.start(command, streams))
        return r;
    r.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    // JUCE's Windows reader stops when it finds the pipe empty and then the process gone; a
    // tool that prints its last line and exits between those two checks leaves that line in
    // the pipe. Once the process has ended, whatever is left is read here.
    r.output += process.readAllProcessOutput();
    r.exitCode = static_cast<int>(process.getExitCode());
    // Windows tools end their lines with CRLF.
    r.output = r.output.replace("\r\n", "\n");
    return r;
}

} // namespace

RunResult runTool(const juce::String& executable, const juce::StringArray& args)
{
    return run(executable, args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
}

RunResult runToolStdout(const juce::String& executable, const juce::StringArray& args)
{
    return run(executable, args, juce::ChildProcess::wantStdOut);
}

} // namespace kf::test
