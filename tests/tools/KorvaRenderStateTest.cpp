// korva-render's --state and --save-state, run as a separate process like a user runs it.
#include "support/ToolProcess.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{

using kf::test::RunResult;
using kf::test::runRender;

// A file that is missing or cannot be read gives an empty block, because the result of
// loadFileAsData is not looked at. Two such blocks compare equal, so check the exit code or the
// size before comparing renders.
juce::MemoryBlock load(const juce::String& path)
{
    juce::MemoryBlock m;
    juce::File(path).loadFileAsData(m);
    return m;
}

class KorvaRenderState : public kf::test::TempFolderTest
{
};

// The last two fields are start and length in seconds: the first note lasts until 0.4 and the
// second, started at 0.2, until 0.5, so the two overlap.
constexpr const char* kNotes = "60:100:0:0.4,64:80:0.2:0.3";

TEST_F(KorvaRenderState, SavedStateRendersLikeTheOptionsThatMadeIt)
{
    const juce::String state = path("sound.state"), direct = path("direct.wav"),
                       restored = path("restored.wav"), plain = path("plain.wav");
    // One run writes both the WAV and the state, so the two describe the same settings.
    const RunResult made =
        runRender({"--out", direct, "--notes", kNotes, "--tail", "0.5", "--type", "BRASS", "--set", "tone=80",
                   "--set", "space=70", "--set", "korva_x=-0.5", "--save-state", state});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_TRUE(juce::File(state).existsAsFile());
    const juce::MemoryBlock stateBytes = load(state);
    // The next check reads byte 0 through a raw pointer, so the size has to be established first.
    ASSERT_GT(stateBytes.getSize(), 9u);
    EXPECT_EQ(static_cast<const char*>(stateBytes.getData())[0], 0x56);

    const RunResult again =
        runRender({"--out", restored, "--notes", kNotes, "--tail", "0.5", "--state", state});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(again.output.trim().isEmpty()) << again.output;
    ASSERT_GT(load(direct).getSize(), 1000u);
    EXPECT_TRUE(load(direct) == load(restored));

    // The default sound is different, so the comparison above means something.
    ASSERT_EQ(runRender({"--out", plain, "--notes", kNotes, "--tail", "0.5"}).exitCode, 0);
    EXPECT_FALSE(load(direct) == load(plain));
}

TEST_F(KorvaRenderState, DamagedStateIsReportedAndTheDefaultSoundPlays)
{
    const juce::String plain = path("plain.wav");
    ASSERT_EQ(runRender({"--out", plain, "--notes", kNotes}).exitCode, 0);

    const juce::File damaged = dir.getChildFile("damaged.state");
    // The literal holds zero bytes, so its length comes from sizeof, less the closing zero: 8
    // leading bytes and 28 of text make 36.
    const char bytes[] = "\x56\x43\x32\x21\x20\x00\x00\x00<KFPack><KFPreset/></KFPack>";
    ASSERT_TRUE(damaged.replaceWithData(bytes, sizeof(bytes) - 1));
    const juce::File random = dir.getChildFile("random.state");
    juce::MemoryBlock noise(512);
    // The fixed seed gives the same 512 bytes on every run, so a failure can be repeated.
    juce::Random(7).fillBitsRandomly(noise.getData(), noise.getSize());
    ASSERT_TRUE(random.replaceWithData(noise.getData(), noise.getSize()));

    for (const juce::File& f : {damaged, random})
    {
        SCOPED_TRACE(f.getFileName());
        const juce::String out = path("out.wav");
        const RunResult r = runRender({"--out", out, "--notes", kNotes, "--state", f.getFullPathName()});
        // A rejected state only draws a remark: rendering goes on and the exit code stays 0,
        // unlike the 2 for a missing file below.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.output.contains(f.getFileName())) << r.output;
        EXPECT_TRUE(r.output.contains("not accepted")) << r.output;
        EXPECT_TRUE(load(out) == load(plain)) << "a state that was not accepted must leave the default sound";
    }

    // A missing state file is a usage error, not a silent default.
    const RunResult missing = runRender({"--out", path("x.wav"), "--state", path("missing.state")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.output.contains("missing.state")) << missing.output;
}

} // namespace
