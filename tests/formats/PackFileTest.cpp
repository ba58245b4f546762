/*
 * Checks the pack format from the inside out: the gzip payload, the sealed container around it,
 * the key, and the writing of the bytes to disk. Writing turns a document into XML, compresses it
 * with a closing zero byte and seals the result; reading undoes these steps in reverse. The
 * helpers build payloads and containers without the normal writer, so a test can damage one layer
 * and leave the others valid. The file tests then require that a failed write keeps the old
 * content and leaves no extra files.
 */
#include "formats/FileBytes.h"
#include "formats/PackFile.h"
#include "formats/PackKey.h"
#include "formats/PackPayload.h"
#include "formats/VoiceHex.h"
#include "support/FileFaults.h"
#include "support/ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace
{

using Bytes = std::vector<uint8_t>;

// One preset has parameters and no voice, the other a voice and no parameters, so both forms pass
// through each round trip. The second name needs UTF-8 and XML escaping. The voice is "1f" 156
// times, 312 hex digits for 156 bytes, and 70 and 25.5 are exact as floats, which lets the tests
// compare documents with ==.
kf::PresetDocument sampleDocument()
{
    kf::PresetDocument document;
    document.isPack = true;
    document.presets.push_back({"Glass Bell", "BELL", {{"tone", 70.0f}, {"length", 25.5f}}, {}});
    document.presets.push_back(
        {juce::String::fromUTF8(u8"Ünïcode & <Co>"), "SYX", {}, juce::String::repeatedString("1f", 156)});
    return document;
}

// Compresses any text, valid or not, as a gzip stream. Level 1 is the quick default; the bomb test
// asks for 9 to get a small file.
Bytes gzip(const std::string& text, bool withZero, int level = 1)
{
    juce::MemoryOutputStream out;
    {
        // The inner scope matters: the compressor writes its last block and the gzip trailer when
        // it is destroyed, so reading out before that would give a cut stream.
        juce::GZIPCompressorOutputStream z(out, level, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        // One byte more than size() takes in the string's own terminator, which std::string
        // guarantees to be zero.
        z.write(text.data(), text.size() + (withZero ? 1 : 0));
    }
    const auto* p = static_cast<const uint8_t*>(out.getData());
    return Bytes(p, p + out.getDataSize());
}

// Inflates through the framework directly, so the payload test does not depend on
// kf::decodePackPayload to check kf::encodePackPayload.
Bytes gunzip(const Bytes& bytes)
{
    // The stream refers to the caller's bytes without copying them; they outlive it because it
    // ends with this function.
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    juce::GZIPDecompressorInputStream z(&in, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock block;
    z.readIntoMemoryBlock(block);
    const auto* p = static_cast<const uint8_t*>(block.getData());
    return Bytes(p, p + block.getSize());
}

// Seals any payload under the real key, so a test can reach the payload checks behind a seal that
// opens.
Bytes sealWithPackKey(const Bytes& payload, const char* tag = kf::kPackProductTag)
{
    const kf::PackKey key;
    return kf::seal(tag, key.bytes(), payload);
}

} // namespace

TEST(PackPayload, IsGzipAtLevelNineAroundTheTextAndAZeroByte)
{
    const auto xml = kf::writePresetXml(sampleDocument());
    const auto payload = kf::encodePackPayload(xml);
    // A gzip stream has a 10-byte header and an 8-byte trailer, so more than 18 bytes means there
    // is content and the indexing below is in range.
    ASSERT_GT(payload.size(), 18u);
    EXPECT_EQ(payload[0], 0x1F); // gzip magic
    EXPECT_EQ(payload[1], 0x8B);
    EXPECT_EQ(payload[2], 8); // deflate
    EXPECT_EQ(payload[8], 2); // extra flags: maximum compression
    auto text = gunzip(payload);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), 0);
    // The zero byte is part of the payload but not of the XML, so it goes before the comparison.
    text.pop_back();
    EXPECT_EQ(std::string(text.begin(), text.end()), xml.toStdString());

    const auto back = kf::decodePackPayload(payload.data(), payload.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, sampleDocument());
}

// The closing zero byte is optional when reading. Whatever follows the first zero is ignored, even
// if it is not XML.
TEST(PackPayload, TextEndsAtTheFirstZeroByteOrWithTheData)
{
    const std::string doc = R"(<KFPack><KFPreset name="A"/></KFPack>)";
    EXPECT_TRUE(kf::decodePackPayload(gzip(doc, false).data(), gzip(doc, false).size()).has_value());
    // The zero is added as a one-character string, because a zero inside a plain literal would end
    // the text there.
    const auto withTrailer = gzip(doc + std::string(1, '\0') + "<<garbage>>", false);
    EXPECT_TRUE(kf::decodePackPayload(withTrailer.data(), withTrailer.size()).has_value());
    // The zero sits before the closing tag, so the text that counts is an unclosed element and is
    // refused, although the whole would look complete.
    const auto cutByZero = gzip(std::string(R"(<KFPack><KFPreset name="A"/>)") + '\0' + "</KFPack>", true);
    EXPECT_FALSE(kf::decodePackPayload(cutByZero.data(), cutByZero.size()).has_value());
}

TEST(PackPayload, RefusesWhatIsNotAGzipDocument)
{
    const std::string xmlText = R"(<KFPack><KFPreset name="A"/></KFPack>)";
    const Bytes plainXml(xmlText.begin(), xmlText.end());
    // In order: no bytes, XML without compression, a pack without presets, a lone zero byte, and a
    // valid 10-byte gzip header followed by a deflate block of the reserved type 3.
    const Bytes cases[] = {
        {},
        plainXml,
        gzip("<KFPack></KFPack>", true),
        gzip("", true),
        Bytes{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF},
    };
    for (const auto& bytes : cases)
        EXPECT_FALSE(kf::decodePackPayload(bytes.data(), bytes.size()).has_value());
}

TEST(PackPayload, ADecompressionBombIsRefused)
{
    // A valid document followed by more whitespace than any pack could hold: the payload is
    // only kilobytes, but inflating it whole would take more memory than allowed.
    std::string text = R"(<KFPack><KFPreset name="A"/></KFPack>)";
    // The spaces alone reach the cap and the document before them takes the text past it. Since
    // whitespace after the root element is legal XML, the size is the reason to refuse.
    text.append(kf::kMaxPackTextBytes, ' ');
    const auto bomb = gzip(text, true, 9);
    EXPECT_LT(bomb.size(), 100000u);
    EXPECT_FALSE(kf::decodePackPayload(bomb.data(), bomb.size()).has_value());

    // The same inside a correctly sealed file: the seal opens, the payload is refused.
    kf::PresetDocument document;
    // A payload that cannot be decoded gives the same code as a seal that does not open.
    EXPECT_EQ(kf::readPackFile(sealWithPackKey(bomb), document), kf::sealedNotAuthentic);
    EXPECT_TRUE(document.presets.empty());

    // A trailer that understates the size is no way round the cap: inflating still stops there.
    text.append(1 << 20, ' ');
    auto understated = gzip(text, true, 1);
    // The last four bytes of a gzip stream hold the inflated length, lowest byte first. Zeroing
    // them and setting the first to 100 makes the stream claim 100 bytes.
    std::fill(understated.end() - 4, understated.end(), uint8_t{0});
    understated[understated.size() - 4] = 100;
    EXPECT_FALSE(kf::decodePackPayload(understated.data(), understated.size()).has_value());
}

TEST(PackFile, DocumentsRoundTripThroughSealedFiles)
{
    const auto bytes = kf::writePackFile(sampleDocument());
    // The product tag stands readable at bytes 6 to 9 of the container.
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "KVFM");
    kf::PresetDocument document;
    ASSERT_EQ(kf::readPackFile(bytes, document), kf::sealedOk);
    EXPECT_EQ(document, sampleDocument());

    // Two writes differ (fresh nonce) and both read back the same.
    const auto again = kf::writePackFile(sampleDocument());
    EXPECT_NE(again, bytes);
    kf::PresetDocument other;
    ASSERT_EQ(kf::readPackFile(again, other), kf::sealedOk);
    EXPECT_EQ(other, document);
}

// Each row goes wrong at a different layer. Another product's tag has its own code even though key
// and payload are right, while a wrong key and a bad payload share one.
TEST(PackFile, UnreadablePayloadsAndForeignContainersGiveTheirCodes)
{
    const std::string xmlText = R"(<KFPack><KFPreset name="A"/></KFPack>)";
    const Bytes plainXml(xmlText.begin(), xmlText.end());
    struct Case
    {
        const char* what;
        Bytes bytes;
        int code;
    };
    const Case cases[] = {
        {"empty payload", sealWithPackKey({}), kf::sealedNotAuthentic},
        {"payload not gzip", sealWithPackKey(plainXml), kf::sealedNotAuthentic},
        {"gzip of an invalid document", sealWithPackKey(gzip("<KFPack/>", true)), kf::sealedNotAuthentic},
        {"valid payload, other product", sealWithPackKey(gzip(xmlText, true), "KVFX"),
         kf::sealedWrongProduct},
        {"valid payload, other key", kf::seal(kf::kPackProductTag, kf::SealKey{}, gzip(xmlText, true)),
         kf::sealedNotAuthentic},
        {"49 bytes", Bytes(49, 'T'), kf::sealedNotContainer},
        {"valid payload", sealWithPackKey(gzip(xmlText, true)), kf::sealedOk},
    };
    for (const auto& c : cases)
    {
        // Starts filled rather than empty, so a read that clears or half fills the output before
        // failing is noticed.
        kf::PresetDocument document = sampleDocument();
        EXPECT_EQ(kf::readPackFile(c.bytes, document), c.code) << c.what;
        if (c.code != kf::sealedOk)
        {
            EXPECT_EQ(document, sampleDocument()) << c.what << ": a failed read must leave the output alone";
        }
    }
}

TEST(PackFile, FailingRandomSourceWritesNothing)
{
    const kf::test::TempFolder temp;
    const auto target = temp.dir.getChildFile("out.kvfm");
    const kf::RandomSource failing = [](uint8_t*, size_t) { return false; };
    // The inner call runs first, as the argument. When it throws for lack of random bytes,
    // kf::writeFileSafely is never entered and no file is touched.
    auto save = [&] { return kf::writeFileSafely(target, kf::writePackFile(sampleDocument(), failing)); };
    EXPECT_THROW(save(), std::runtime_error);
    EXPECT_FALSE(target.exists());
    // Counts all entries, so a leftover temporary file under another name would show too.
    EXPECT_EQ(temp.dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 0);
}

// Two separately built keys must agree, or a pack sealed with one object could not be opened with
// another.
TEST(PackKey, AssemblesTheSameNonTrivialKeyEveryTime)
{
    const kf::PackKey a;
    const kf::PackKey b;
    EXPECT_EQ(a.bytes(), b.bytes());
    EXPECT_NE(a.bytes(), kf::SealKey{});
}

TEST(PackKey, IsNotStoredWholeInTheProgram)
{
    // Only the two XOR pieces may be in the constant data; the assembled key must not be.
    const kf::PackKey key;
    juce::MemoryBlock program;
    // Reads the test program's own file from disk, not its memory, where the assembled key does
    // exist by now.
    ASSERT_TRUE(juce::File::getSpecialLocation(juce::File::currentExecutableFile).loadFileAsData(program));
    const auto* begin = static_cast<const uint8_t*>(program.getData());
    const auto* end = begin + program.getSize();
    // std::search returns the end of the range when the sequence does not occur.
    EXPECT_EQ(std::search(begin, end, key.bytes().begin(), key.bytes().end()), end);
}

TEST(FileBytes, WritesSafelyAndReadsBack)
{
    const kf::test::TempFolder temp;
    // Neither parent folder exists yet, so the write has to create both.
    const auto target = temp.dir.getChildFile("sub/deeper/file.kvfm");
    const Bytes first{1, 2, 3, 0, 255};
    ASSERT_TRUE(kf::writeFileSafely(target, first));
    EXPECT_EQ(kf::loadFileBytes(target), first);

    // Replacing an existing file, with more than one write buffer of data.
    Bytes second(40000);
    // 13 is odd, so the pattern runs through all 256 byte values before it repeats, and a lost or
    // moved block changes the content.
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<uint8_t>(i * 13);
    ASSERT_TRUE(kf::writeFileSafely(target, second));
    EXPECT_EQ(kf::loadFileBytes(target), second);
    EXPECT_EQ(target.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file may be left behind";

    // Loading gives an empty result for a missing file as well, so the existence check is what
    // proves that an empty file was written.
    ASSERT_TRUE(kf::writeFileSafely(target, {}));
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_TRUE(kf::loadFileBytes(target).empty());
}

TEST(FileBytes, FailuresReportFalseAndKeepWhatWasThere)
{
    const kf::test::TempFolder temp;
    // Loading does not report errors separately: a missing file and a folder both come back as no
    // bytes.
    EXPECT_TRUE(kf::loadFileBytes(temp.dir.getChildFile("missing.kvfm")).empty());
    EXPECT_TRUE(kf::loadFileBytes(temp.dir).empty());

    // The target is a folder: nothing is replaced.
    const auto folderTarget = temp.dir.getChildFile("folder.kvfm");
    ASSERT_TRUE(folderTarget.createDirectory());
    ASSERT_TRUE(folderTarget.getChildFile("inside").replaceWithText("keep"));
    EXPECT_FALSE(kf::writeFileSafely(folderTarget, {1, 2, 3}));
    EXPECT_EQ(folderTarget.getChildFile("inside").loadFileAsString(), "keep");

    // The parent "folder" is a file: it cannot be created and stays as it was.
    const auto blocker = temp.dir.getChildFile("blocker");
    ASSERT_TRUE(blocker.replaceWithText("a file"));
    EXPECT_FALSE(kf::writeFileSafely(blocker.getChildFile("x.kvfm"), {1}));
    EXPECT_EQ(blocker.loadFileAsString(), "a file");
}

TEST(FileBytes, AShortWriteOnAFullDiskKeepsTheOldFile)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are tested on Linux";
#else
    // A write the disk can take only part of is not reported as an error by the stream; the
    // truncated file must still never replace the old one.
    const kf::test::TempFolder temp;
    const auto target = temp.dir.getChildFile("file.kvfm");
    // The old content differs from the new in length and in value, so a partial overwrite cannot
    // pass for it.
    const Bytes old(100, 7);
    ASSERT_TRUE(kf::writeFileSafely(target, old));
    for (size_t size : {size_t{200}, size_t{40000}}) // within one write buffer, and beyond it
    {
        // Lives for one pass of the loop: the write happens while it exists, and the checks after
        // the loop run when it is gone.
        const kf::test::FullDisk full;
        EXPECT_FALSE(kf::writeFileSafely(target, Bytes(size, 9))) << size;
    }
    EXPECT_EQ(kf::loadFileBytes(target), old);
    EXPECT_EQ(temp.dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file may be left behind";
#endif
}
