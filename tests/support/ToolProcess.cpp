#include "support/ToolProcess.h"

#include <iostream>

namespace kf::test
{

namespace
{

RunResult runOnce(const juce::StringArray& command, int streams, bool& started)
{
    juce::ChildProcess process;
    RunResult r;
    started = process.start(command, streams);
    if (!started)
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

// Under Wine a child process now and then fails to start, or ends at once with status
// 0xFFFFFFFF before the program has run, having written nothing. Our tools never end that way
// (they exit with 0, 1 or 2, and say why on standard error), so such a run is taken for a start
// that failed and is made again, up to twice. Any other result is returned as it is.
bool failedToStart(bool started, const RunResult& r)
{
    return !started || (r.exitCode == -1 && r.output.isEmpty());
}

RunResult run(const juce::String& executable, const juce::StringArray& args, int streams)
{
    juce::StringArray command{executable};
    command.addArray(args);
    constexpr int attempts = 3;
    RunResult r;
    for (int attempt = 1;; ++attempt)
    {
        bool started = false;
        r = runOnce(command, streams, started);
        if (!failedToStart(started, r) || attempt == attempts)
            break;
        std::cerr << "ToolProcess: " << executable.toStdString() << " did not start (attempt " << attempt
                  << " of " << attempts << "); starting it again\n";
    }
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
