/*
 * Runs the korva-pack executable as a separate process on files in a temporary folder and judges
 * it by its exit code, its printed output and the files it leaves. The fixture checks that the
 * tool exists and supplies the helpers that name, write and run. Converted and sealed files are
 * read back with the library's own pack reader, so the tool is checked against the code the tests
 * link, not only against itself. The failure cases feed damaged or misplaced input through the
 * same helpers and expect a message and no output file.
 */
#include "formats/Dx7Import.h"
#include "formats/FileBytes.h"
#include "formats/PackFile.h"

#include "formats/Dx7Fixtures.h"
#include "support/ToolProcess.h"

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<uint8_t>;

// korva-pack is built beside the tests: build/tools/korva-pack next to build/tests/.
juce::File korvaPack()
{
#ifdef KORVA_PACK_EXE
    // A path defined at compile time takes precedence over the folder layout assumed below.
    return juce::File(KORVA_PACK_EXE);
#else
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getSiblingFile("tools")
        .getChildFile("korva-pack");
#endif
}

// Each test works in a folder of its own (tests run in parallel processes).
class KorvaPackCli : public kf::test::TempFolderTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so a missing tool gives one
        // clear message instead of a string of failed runs.
        ASSERT_TRUE(korvaPack().existsAsFile())
            << "korva-pack not built at " << korvaPack().getFullPathName();
        TempFolderTest::SetUp();
    }

    juce::File file(const char* name) const { return dir.getChildFile(name); }

    juce::File write(const char* name, const Bytes& bytes) const
    {
        const auto f = file(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns the file.
        EXPECT_TRUE(f.replaceWithData(bytes.data(), bytes.size()));
        return f;
    }

    static kf::test::RunResult run(const juce::StringArray& args)
    {
        return kf::test::runTool(korvaPack().getFullPathName(), args);
    }
};

} // namespace

TEST_F(KorvaPackCli, ConvertsABankAndListsItLikeThePluginImport)
{
    auto bank = dx7fixtures::makeBank(5);
    // Six header bytes, then 128 bytes per packed voice with the ten-character name at offset 118:
    // the third voice's name starts at 6 + 256 + 118 = 380.
    for (size_t i = 0; i < 10; ++i)
        bank[6 + 128 * 2 + 118 + i] = ' '; // voice 3 has no name
    // The checksum covers the 4096 voice bytes and follows them at 6 + 4096 = 4102. Blanking the
    // name changed the sum, and a bank with a stale one is refused.
    bank[4102] = kf::dx7Checksum(&bank[6], 4096);
    const auto syx = write("bank.syx", bank);

    const auto fromSyx = run({"list", syx.getFullPathName()});
    EXPECT_EQ(fromSyx.exitCode, 0) << fromSyx.output;
    EXPECT_TRUE(fromSyx.output.startsWith("1\tBANK 00\tSYX\n")) << fromSyx.output;
    // The leading line break ties the 3 to the start of a line, so the entries numbered 13 and 23
    // cannot match.
    EXPECT_TRUE(fromSyx.output.contains("\n3\tVoice 03\tSYX\n")) << fromSyx.output;
    EXPECT_TRUE(fromSyx.output.contains("\n32\tBANK 31\tSYX\n")) << fromSyx.output;

    const auto out = file("bank.kvfm");
    const auto convert = run({"syx", syx.getFullPathName(), out.getFullPathName()});
    ASSERT_EQ(convert.exitCode, 0) << convert.output;

    kf::PresetDocument document;
    ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(out), document), kf::sealedOk);
    ASSERT_EQ(document.presets.size(), 32u);
    // A converted bank is not marked as a pack, although it holds 32 presets.
    EXPECT_FALSE(document.isPack);
    EXPECT_EQ(document.presets[2].name, "Voice 03");

    const auto fromPack = run({"list", out.getFullPathName()});
    EXPECT_EQ(fromPack.exitCode, 0);
    EXPECT_EQ(fromPack.output, fromSyx.output);

    const auto opened = run({"open", out.getFullPathName()});
    EXPECT_EQ(opened.exitCode, 0);
    EXPECT_TRUE(opened.output.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Reading the printed XML back compares every preset with the sealed document, without fixing
    // the exact layout of the text.
    EXPECT_EQ(kf::readPresetXml(opened.output), document);
}

TEST_F(KorvaPackCli, SealsAPresetDocument)
{
    // The escaped ampersand must come back as a plain one in both the document and the listing.
    // 61.5 is exact in binary, so it can be compared for equality.
    const std::string xml = R"(<KFPack pack="1"><KFPreset name="Pad &amp; Co" category="PAD">)"
                            R"(<Param id="tone" value="61.5"/></KFPreset></KFPack>)";
    const auto source = write("doc.xml", Bytes(xml.begin(), xml.end()));
    const auto out = file("doc.kvfm");
    const auto sealed = run({"seal", source.getFullPathName(), out.getFullPathName()});
    ASSERT_EQ(sealed.exitCode, 0) << sealed.output;

    kf::PresetDocument document;
    ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(out), document), kf::sealedOk);
    EXPECT_TRUE(document.isPack);
    EXPECT_EQ(document.presets.at(0).name, "Pad & Co");
    EXPECT_EQ(document.presets.at(0).params.at("tone"), 61.5f);

    const auto listed = run({"list", out.getFullPathName()});
    EXPECT_EQ(listed.output, "1\tPad & Co\tPAD\n");
}

TEST_F(KorvaPackCli, FailuresExplainThemselvesAndWriteNothing)
{
    const std::string badXml = R"(<KFPack><KFPreset name=""/></KFPack>)";
    auto badSyx = dx7fixtures::makeSingle();
    // The checksum of a single voice follows 6 header and 155 data bytes, at 161. Adding one under
    // the 7-bit mask gives a different value that is still a legal data byte, even when 127 wraps
    // to 0.
    badSyx[161] = static_cast<uint8_t>((badSyx[161] + 1) & 0x7F);
    auto wrongVersion = kf::writePackFile({{{"A", "", {}, {}}}, false});
    // Only this byte of an otherwise well-formed pack changes, which gives result code 3 where
    // bytes that are no pack at all give 1.
    wrongVersion[5] = 1;

    write("bad.xml", Bytes(badXml.begin(), badXml.end()));
    write("bad.syx", badSyx);
    write("short.syx", Bytes(200, 0));
    write("short.kvfm", Bytes(49, 'T'));
    write("version.kvfm", wrongVersion);

    struct Case
    {
        juce::StringArray args;
        const char* message;
        int exitCode;
    };
    const auto out = file("out.kvfm").getFullPathName();
    // Exit code 1 stands for input that was refused, 2 for a command line that was not understood.
    // The same bad.syx gives a checksum message under list but a pack result code under open,
    // since only list also takes DX7 files.
    const Case cases[] = {
        {{"syx", file("short.syx").getFullPathName(), out}, "not a DX7 voice file (200 bytes)", 1},
        {{"syx", file("bad.syx").getFullPathName(), out}, "checksum does not match", 1},
        {{"syx", file("missing.syx").getFullPathName(), out}, "no such file", 1},
        {{"seal", file("bad.xml").getFullPathName(), out}, "not a valid preset document", 1},
        {{"seal", file("short.kvfm").getFullPathName(), out}, "not a valid preset document", 1},
        {{"list", file("short.kvfm").getFullPathName()}, "result code 1", 1},
        {{"open", file("version.kvfm").getFullPathName()}, "result code 3", 1},
        {{"open", file("bad.syx").getFullPathName()}, "result code 1", 1},
        {{"list", file("bad.syx").getFullPathName()}, "checksum does not match", 1},
        {{"convert", out}, "usage", 2},
        {{}, "usage", 2},
    };
    for (const auto& c : cases)
    {
        const auto result = run(c.args);
        SCOPED_TRACE(c.args.joinIntoString(" ").toStdString());
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.output.contains(c.message)) << result.output;
        // The cases share one output path, so a file left by one would also fail those after it;
        // the first failure reported is the one to look at.
        EXPECT_FALSE(file("out.kvfm").exists());
    }
}
