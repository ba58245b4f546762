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

// The same, keeping only what the tool printed on standard output (its standard error is
// dropped).
RunResult runToolStdout(const juce::String& executable, const juce::StringArray& args);

// korva-render of this build.
inline RunResult runRender(const juce::StringArray& args) { return runTool(KORVA_RENDER_EXE, args); }

// korva-pack of this build.
inline RunResult runPack(const juce::StringArray& args) { return runTool(KORVA_PACK_EXE, args); }

// A fresh folder under a random name, deleted with the object. (Tests run as parallel
// processes: a fixed name would let one test delete the folder another is still using.)
struct TempFolder
{
    juce::TemporaryFile holder;
    juce::File dir = holder.getFile();
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

// The names of the files directly in a folder, sorted, so a test can say what a folder holds.
inline juce::StringArray fileNamesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false))
        names.add(f.getFileName());
    names.sort(true);
    return names;
}

// A test with a fresh folder of its own for the files a tool reads and writes.
class TempFolderTest : public ::testing::Test
{
protected:
    TempFolder folder;
    juce::File& dir = folder.dir;
    void SetUp() override { ASSERT_TRUE(dir.isDirectory()); }
    juce::String path(const char* name) const { return dir.getChildFile(name).getFullPathName(); }
};

} // namespace kf::test
