// The command-line conventions of both tools (help, version, usage errors) and korva-render's
// parameter options: --list-params, --set by item text and with values the plug-in limits,
// and the factory presets (--factory, --factory-name, --factory-tour).
#include "plugin/KorvaFmProcessor.h"
#include "support/ToolProcess.h"

#include <gtest/gtest.h>

namespace
{

using kf::test::RunResult;
using kf::test::runPack;
using kf::test::runRender;
using kf::test::runToolStdout;

struct Tool
{
    const char* name;
    const char* exe;
    const char* mentions; // something the help must explain
};

const Tool kTools[] = {{"korva-render", KORVA_RENDER_EXE, "--list-params"},
                       {"korva-pack", KORVA_PACK_EXE, "list --factory"}};

juce::MemoryBlock load(const juce::String& path)
{
    juce::MemoryBlock m;
    juce::File(path).loadFileAsData(m);
    return m;
}

class ToolOptions : public kf::test::TempFolderTest
{
protected:
    // Renders a short phrase with extra options; returns the WAV bytes (empty on failure).
    juce::MemoryBlock render(const juce::String& name, const juce::StringArray& options, RunResult* result = nullptr)
    {
        // The extra options come last, after the fixed phrase and tail. Both notes end by 0.4 s
        // and the tail is the same each time, so two renders differ only through their options.
        juce::StringArray args{"--out", path(name.toRawUTF8()), "--notes", "60:100:0:0.3,67:90:0.1:0.3", "--tail", "0.3"};
        args.addArray(options);
        const RunResult r = runRender(args);
        if (result != nullptr)
            *result = r;
        // A failed run gives an empty block, and two of those compare equal, so the exit code in
        // result or the block's size tells whether an equality means anything.
        return r.exitCode == 0 ? load(path(name.toRawUTF8())) : juce::MemoryBlock();
    }
};

} // namespace

TEST_F(ToolOptions, HelpAndVersionGoToStandardOutputAndSucceed)
{
    for (const auto& tool : kTools)
    {
        SCOPED_TRACE(tool.name);
        for (const char* help : {"--help", "-h"})
        {
            // Only standard output is captured, so help printed to standard error would leave this
            // empty and fail.
            const RunResult r = runToolStdout(tool.exe, {help});
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_TRUE(r.output.startsWith(juce::String("usage: ") + tool.name)) << r.output;
            EXPECT_TRUE(r.output.contains(tool.mentions)) << r.output;
            EXPECT_TRUE(r.output.contains("--version")) << r.output;
        }
        const RunResult version = runToolStdout(tool.exe, {"--version"});
        EXPECT_EQ(version.exitCode, 0);
        // Exact comparison: name, one space, version and one newline, with nothing before or
        // after.
        EXPECT_EQ(version.output, juce::String(tool.name) + " " + KORVA_VERSION + "\n");
    }
}

TEST_F(ToolOptions, BadUsageIsOneLineAndTheUsageOnStandardError)
{
    const struct
    {
        const char* exe;
        juce::StringArray args;
        // Compared whole, not searched for, so a change to one of these messages has to be made
        // here too.
        const char* firstLine;
    } cases[] = {
        {KORVA_RENDER_EXE, {"--bogus"}, "korva-render: --bogus: unknown option"},
        {KORVA_RENDER_EXE, {}, "korva-render: --out: an output file is required"},
        {KORVA_PACK_EXE, {}, "korva-pack: no command given"},
        {KORVA_PACK_EXE, {"frobnicate"}, "korva-pack: unknown command 'frobnicate'"},
        {KORVA_PACK_EXE, {"list"}, "korva-pack: list takes one file"},
        {KORVA_PACK_EXE, {"seal", "a.xml"}, "korva-pack: seal takes an input file and an output file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const RunResult r = kf::test::runTool(c.exe, c.args);
        EXPECT_EQ(r.exitCode, 2);
        const auto lines = juce::StringArray::fromLines(r.output.trim());
        EXPECT_EQ(lines[0], c.firstLine);
        EXPECT_TRUE(lines[1].startsWith("usage: ")) << r.output;
        EXPECT_TRUE(runToolStdout(c.exe, c.args).output.isEmpty());
    }
}

TEST_F(ToolOptions, ListParamsDescribesEveryParameterAndEachIdIsAccepted)
{
    const RunResult listed = runToolStdout(KORVA_RENDER_EXE, {"--list-params"});
    ASSERT_EQ(listed.exitCode, 0);
    const auto lines = juce::StringArray::fromLines(listed.output.trim());

    // The processor is built inside the test so that the tool's list can be checked against the
    // plug-in's own parameters, line i against parameter i. The equal counts asserted below keep
    // that indexing in range.
    kf::KorvaFmProcessor processor{juce::File()};
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(lines.size(), parameters.size());
    juce::StringArray setAll;
    for (int i = 0; i < lines.size(); ++i)
    {
        // Tab-separated fields: id, name, kind, range, default and, for a choice, its numbered
        // items.
        const auto fields = juce::StringArray::fromTokens(lines[i], "\t", "");
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        SCOPED_TRACE(lines[i]);
        ASSERT_GE(fields.size(), 5);
        EXPECT_EQ(fields[0], parameter->getParameterID());
        EXPECT_EQ(fields[1], parameter->getName(100));
        const auto& range = parameter->getNormalisableRange();
        // A range such as "-24 to 6" is cut at " to ": the part before gives -24, the part after
        // gives 6.
        EXPECT_FLOAT_EQ(fields[3].upToFirstOccurrenceOf(" to ", false, false).getFloatValue(), range.start);
        EXPECT_FLOAT_EQ(fields[3].fromFirstOccurrenceOf(" to ", false, false).getFloatValue(), range.end);
        // getDefaultValue() is normalised to 0..1 while the list shows real units, so it is
        // converted before comparing.
        const float defaultValue = parameter->convertFrom0to1(parameter->getDefaultValue());
        EXPECT_FLOAT_EQ(fields[4].getFloatValue(), defaultValue);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter))
        {
            ASSERT_EQ(fields.size(), 6);
            EXPECT_EQ(fields[2], "choice");
            // Items are split at commas, so an item name with a comma would break the count below.
            // Each one reads index=name, counted from 0.
            const auto items = juce::StringArray::fromTokens(fields[5], ",", "");
            ASSERT_EQ(items.size(), choice->choices.size());
            for (int k = 0; k < items.size(); ++k)
                EXPECT_EQ(items[k].trim(), juce::String(k) + "=" + choice->choices[k]);
        }
        // Collects the listed defaults as --set options for the render at the end of the test.
        setAll.addArray({"--set", fields[0] + "=" + fields[4]});
    }
    // These indexes count from 0 and pin the order: a parameter inserted before out or op1_fb
    // shifts them.
    EXPECT_TRUE(lines[6].startsWith("out\tOUT\tnumber, dB\t-24 to 6\t0")) << lines[6];
    EXPECT_TRUE(lines[34].startsWith("op1_fb\tOP1 FEEDBACK\tnumber, steps of 1\t0 to 7\t0")) << lines[34];

    // Every listed id with its listed default: accepted, nothing to remark, the default sound.
    RunResult r;
    const auto withAll = render("all.wav", setAll, &r);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Silence also shows that the listed defaults are in range and on their steps, since a changed
    // value would draw a remark.
    EXPECT_TRUE(r.output.isEmpty()) << r.output;
    EXPECT_TRUE(withAll == render("plain.wav", {}));
}

TEST_F(ToolOptions, SetTakesItemTextAndSaysWhatItUsedInstead)
{
    struct Case
    {
        juce::StringArray set;       // given
        juce::StringArray same;      // renders exactly like these
        const char* note;            // expected remark on stderr, or nullptr
    };
    // The first four are accepted silently. The other four are adjusted and must say so: 500 is
    // cut to 100, -40 raised to -24, 3.4 rounded to 3, and choice 9 becomes 4 (SCATTER).
    const Case cases[] = {
        {{"--set", "hold_move=orbit cw"}, {"--set", "hold_move=5"}, nullptr},
        {{"--set", "type=Bell"}, {"--type", "BELL"}, nullptr},
        {{"--set", "move_note=1/2"}, {"--set", "move_note=1"}, nullptr},
        {{"--set", "lfo_sync=ON", "--set", "lfo_vibrato=40"}, {"--set", "lfo_sync=1", "--set", "lfo_vibrato=40"}, nullptr},
        {{"--set", "tone=500"}, {"--set", "tone=100"}, "--set tone=500: TONE runs 0 to 100, using 100"},
        {{"--set", "out=-40"}, {"--set", "out=-24"}, "OUT runs -24 to 6, using -24"},
        {{"--set", "op1_fb=3.4"}, {"--set", "op1_fb=3"}, "OP1 FEEDBACK takes steps of 1, using 3"},
        {{"--set", "note_korva=9"}, {"--set", "note_korva=SCATTER"}, "using 4 (SCATTER)"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set.joinIntoString(" "));
        RunResult given, same;
        // The first statement increments n and the second reuses it, so a pair shares its number:
        // a1.wav with b1.wav.
        const auto a = render("a" + juce::String(++n) + ".wav", c.set, &given);
        const auto b = render("b" + juce::String(n) + ".wav", c.same, &same);
        ASSERT_EQ(given.exitCode, 0) << given.output;
        ASSERT_EQ(same.exitCode, 0) << same.output;
        EXPECT_TRUE(a == b);
        if (c.note == nullptr)
            EXPECT_TRUE(given.output.isEmpty()) << given.output;
        else
            EXPECT_TRUE(given.output.contains(c.note)) << given.output;
    }
    // Without this, the tone=500 case could pass merely because TONE had no effect.
    EXPECT_FALSE(render("x.wav", {"--set", "tone=100"}) == render("y.wav", {}));
}

TEST_F(ToolOptions, FactoryPresetsByNumberAndByName)
{
    const RunResult listed = runPack({"list", "--factory"});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    const auto lines = juce::StringArray::fromLines(listed.output.trim());
    ASSERT_GE(lines.size(), 41);
    EXPECT_EQ(lines[0], "1\tINIT\tE.PIANO");
    // The name comes from the list itself, so preset 2 can be renamed without touching this test.
    const auto second = juce::StringArray::fromTokens(lines[1], "\t", "");
    ASSERT_EQ(second.size(), 3);

    // --factory 2 and its name (in another letter case) load the same preset.
    const auto byNumber = render("n.wav", {"--factory", "2"});
    ASSERT_GT(byNumber.getSize(), 1000u);
    EXPECT_TRUE(byNumber == render("m.wav", {"--factory-name", second[1].toUpperCase()}));
    EXPECT_FALSE(byNumber == render("i.wav", {"--factory", "1"}));
    // Preset 1 is INIT, the instrument's default sound.
    EXPECT_TRUE(render("d.wav", {"--factory", "1"}) == render("p.wav", {}));
    // Options after it change the preset's sound as the panel would.
    EXPECT_FALSE(byNumber == render("s.wav", {"--factory", "2", "--set", "space=0"}));

    RunResult bad;
    // One past the last preset: with 41 in the list this asks for 42. Only the run's result
    // matters, so the returned block is ignored.
    render("b.wav", {"--factory", juce::String(lines.size() + 1)}, &bad);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.output.contains("numbered 1 to " + juce::String(lines.size()))) << bad.output;
    render("c.wav", {"--factory-name", "No Such Preset"}, &bad);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.output.contains("'No Such Preset' is not a factory preset; they are: INIT, " + second[1]))
        << bad.output;
}

TEST_F(ToolOptions, FactoryTourPlaysEveryPresetInOneFile)
{
    const int count = juce::StringArray::fromLines(runPack({"list", "--factory"}).output.trim()).size();
    const RunResult r = runToolStdout(KORVA_RENDER_EXE, {"--out", path("tour.wav"), "--factory-tour", "--rate", "22050"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto lines = juce::StringArray::fromLines(r.output.trim());
    ASSERT_EQ(lines.size(), count);
    // F01 is padded to two digits; the check on the last line relies on the count having at least
    // two, as in F41.
    EXPECT_EQ(lines[0], "0:00.0\tF01\tINIT\tE.PIANO");
    EXPECT_TRUE(lines[count - 1].contains("\tF" + juce::String(count) + "\t")) << lines[count - 1];
    // Two seconds and more per preset.
    EXPECT_GT(juce::File(path("tour.wav")).getSize(), juce::int64(count) * 2 * 22050 * 8);
}
