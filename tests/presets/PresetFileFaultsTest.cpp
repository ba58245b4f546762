// What the player's files run into outside the program: a full disk, a folder or a link loop in
// a preset's place, a huge import, another instance saving the same name, a pack rewritten while
// it is read. Each case runs over the real preset library of a processor that keeps playing on
// an audio thread of its own; each must leave the files that were there whole, say what
// happened (the library's problem, which the preset bar shows), and keep the audio going.
#include "formats/Dx7Fixtures.h"
#include "formats/FileBytes.h"
#include "formats/PackFile.h"
#include "formats/Platform.h"
#include "plugin/KorvaFmProcessor.h"
#include "support/FileFaults.h"
#include "support/RenderingThread.h"
#include "support/ToolProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

// Links, mounts and resource limits are Linux matters; the Windows run leaves these cases out.
#if !JUCE_WINDOWS
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using Bytes = std::vector<uint8_t>;
using Problem = tavemark::PresetSource::Problem;

Bytes packBytes(std::vector<kf::PresetData> presets, bool isPack = false)
{
    return kf::writePackFile(kf::PresetDocument{std::move(presets), isPack});
}

std::vector<kf::PresetData> namedPresets(const char* stem, int count)
{
    std::vector<kf::PresetData> presets;
    for (int i = 0; i < count; ++i)
        presets.push_back({juce::String(stem) + juce::String(i + 1), "PAD", {{"tone", float(i)}}, {}});
    return presets;
}

// Chords struck and released, so that a stalled or damaged audio thread shows.
void chords(int b, juce::MidiBuffer& midi)
{
    if (b % 16 == 0)
        for (int key : {48, 55, 64})
            midi.addEvent(juce::MidiMessage::noteOn(1, key + (b / 16) % 7, juce::uint8(90)), 5);
    if (b % 16 == 12)
        midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
}

// A processor over a preset folder of the test's, playing on its own audio thread, with a
// single preset and a pack already in the folder. `intact()` tells whether every file that was
// there before the case holds what it held.
class PresetFileFaults : public ::testing::Test
{
protected:
    void SetUp() override { presetFolder = folder.dir.getChildFile("Presets"); }

    void start()
    {
        ASSERT_TRUE(presetFolder.createDirectory());
        put("Mine.kvfm", packBytes({{"Mine", "PAD", {{"tone", 20.0f}}, {}}}));
        put("bank.kvfm", packBytes(namedPresets("Bank ", 3), true));
        processor = std::make_unique<kf::KorvaFmProcessor>(presetFolder);
        processor->prepareToPlay(48000.0, kf::test::RenderingThread::kBlock);
        audio = std::make_unique<kf::test::RenderingThread>(*processor, chords, 1.0f);
        before.clear();
        for (const auto& f : presetFolder.findChildFiles(juce::File::findFiles, false))
            before[f.getFileName()] = kf::loadFileBytes(f);
    }

    void TearDown() override
    {
        if (audio != nullptr)
        {
            // Still playing, and every sample it played was sound.
            audio->waitForBlocks(8);
            audio->stop();
            EXPECT_EQ(audio->badSamples(), 0);
        }
        audio.reset();
        processor.reset();
    }

    juce::File put(const juce::String& name, const Bytes& bytes)
    {
        const auto f = presetFolder.getChildFile(name);
        EXPECT_TRUE(f.replaceWithData(bytes.data(), bytes.size()));
        return f;
    }

    ::testing::AssertionResult intact() const
    {
        for (const auto& [name, bytes] : before)
        {
            const auto f = presetFolder.getChildFile(name);
            if (!kf::platform::isRegularFile(f) || kf::loadFileBytes(f) != bytes)
                return ::testing::AssertionFailure() << name << " changed";
        }
        return ::testing::AssertionSuccess();
    }

    kf::PresetLibrary& presets() { return processor->getPresets(); }
    juce::StringArray fileNames() const { return kf::test::fileNamesIn(presetFolder); }
    juce::StringArray userNames()
    {
        juce::StringArray names;
        for (int i = presets().factoryCount(); i < presets().size(); ++i)
            names.add(presets().nameAt(i));
        return names;
    }
    void setTone(float plain)
    {
        auto* p = processor->getParameterState().getParameter("tone");
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }

    kf::test::TempFolder folder;
    juce::File presetFolder;
    std::unique_ptr<kf::KorvaFmProcessor> processor;
    std::unique_ptr<kf::test::RenderingThread> audio;
    std::map<juce::String, Bytes> before;
};

// A disk that really is full: the preset folder on a 64 KB memory file system, filled up. (The
// size limit of FileFaults.h stops writes without filling the disk; the library reports that
// as a folder it cannot write to.)
TEST_F(PresetFileFaults, ASaveOnAFullDiskFailsAndSaysSo)
{
    presetFolder.createDirectory();
    if (geteuid() != 0 ||
        mount("korva-test", presetFolder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small memory file system cannot be mounted here";
    struct Unmount
    {
        juce::File at;
        ~Unmount() { umount2(at.getFullPathName().toRawUTF8(), MNT_DETACH); }
    } unmount{presetFolder};

    start();
    const auto filler = presetFolder.getChildFile("filler");
    {
        juce::FileOutputStream out(filler);
        ASSERT_TRUE(out.openedOk());
        const std::vector<char> block(1024, 'x');
        while (out.write(block.data(), block.size()) && out.getStatus().wasOk())
            out.flush();
    }
    ASSERT_LT(presetFolder.getBytesFreeOnVolume(), 4096);
    const auto names = fileNames();
    const int size = presets().size();
    presets().load(presets().findRef("U:Mine.kvfm"));
    setTone(80.0f);

    const auto syx = folder.dir.getChildFile("in.syx");
    const auto bank = dx7fixtures::makeBank(3);
    ASSERT_TRUE(syx.replaceWithData(bank.data(), bank.size()));
    struct
    {
        const char* what;
        std::function<bool()> operation;
    } const cases[] = {
        {"a save under a new name", [&] { return presets().saveAs("New"); }},
        {"a save over a single preset", [&] { return presets().saveAs("Mine"); }},
        {"an import", [&] { return presets().importFile(syx); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.operation());
        EXPECT_EQ(presets().lastProblem(), Problem::diskFull);
        EXPECT_EQ(fileNames(), names) << "a half-written file was left behind";
        EXPECT_EQ(presets().size(), size);
        EXPECT_EQ(presets().currentRef(), "U:Mine.kvfm");
        EXPECT_TRUE(intact());
    }

    // Room again: the same save goes through.
    ASSERT_TRUE(filler.deleteFile());
    EXPECT_TRUE(presets().saveAs("New"));
    EXPECT_EQ(presets().lastProblem(), Problem::none);
    EXPECT_TRUE(intact());
}

TEST_F(PresetFileFaults, AWriteLimitIsAFolderThatCannotBeWritten)
{
    start();
    {
        kf::test::FullDisk limit;
        EXPECT_FALSE(presets().saveAs("New"));
        EXPECT_EQ(presets().lastProblem(), Problem::folderNotWritable);
        EXPECT_FALSE(presets().exportCurrent(folder.dir.getChildFile("out.kvfm")));
        EXPECT_EQ(presets().lastProblem(), Problem::folderNotWritable);
    }
    EXPECT_TRUE(intact());
    EXPECT_TRUE(presets().saveAs("New"));
    EXPECT_EQ(presets().lastProblem(), Problem::none);
}

// A preset's file turns into a folder (empty, or holding something) behind the library's back:
// the list no longer shows it, deleting the stale entry leaves the folder alone, and a save or
// an import under its name goes to a free name beside it.
TEST_F(PresetFileFaults, APresetFileReplacedByAFolderIsLeftAlone)
{
    for (const bool withContent : {false, true})
    {
        SCOPED_TRACE(withContent ? "a folder with a file in it" : "an empty folder");
        folder.dir.getChildFile("Presets").deleteRecursively();
        start();
        presets().load(presets().findRef("U:Mine.kvfm"));
        const auto mine = presetFolder.getChildFile("Mine.kvfm");
        ASSERT_TRUE(mine.deleteFile());
        ASSERT_TRUE(mine.createDirectory());
        if (withContent)
        {
            ASSERT_TRUE(mine.getChildFile("notes.txt").replaceWithText("keep me"));
        }
        before.erase("Mine.kvfm");

        EXPECT_FALSE(presets().deleteCurrent());
        EXPECT_EQ(presets().lastProblem(), Problem::notDeleted);
        EXPECT_TRUE(mine.isDirectory());

        EXPECT_TRUE(presets().saveAs("Mine"));
        EXPECT_EQ(presets().currentRef(), "U:Mine2.kvfm");
        const auto single = folder.dir.getChildFile("Mine.kvfm");
        const auto bytes = packBytes({{"Imported", "BELL", {}, {}}});
        ASSERT_TRUE(single.replaceWithData(bytes.data(), bytes.size()));
        EXPECT_TRUE(presets().importFile(single));
        EXPECT_EQ(presets().currentRef(), "U:Mine3.kvfm");
        EXPECT_TRUE(mine.isDirectory());
        if (withContent)
        {
            EXPECT_EQ(mine.getChildFile("notes.txt").loadFileAsString(), "keep me");
        }
        EXPECT_EQ(userNames(), (juce::StringArray{"Imported", "Mine"}));
        EXPECT_TRUE(intact());
        TearDown();
    }
}

// Links that go round in a loop (one onto itself, two onto each other) under preset names: the
// list skips them without hanging, and a save or an import under one of their names keeps the
// link and takes a free name.
TEST_F(PresetFileFaults, SymbolicLinkLoopsAreSkippedAndNeverReplaced)
{
    start();
    const auto self = presetFolder.getChildFile("self.kvfm");
    const auto a = presetFolder.getChildFile("loop.kvfm"), b = presetFolder.getChildFile("loop2.kvfm");
    ASSERT_EQ(symlink(self.getFullPathName().toRawUTF8(), self.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(symlink(b.getFullPathName().toRawUTF8(), a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(symlink(a.getFullPathName().toRawUTF8(), b.getFullPathName().toRawUTF8()), 0);
    const int size = presets().size();
    presets().reload();
    EXPECT_EQ(presets().size(), size);

    EXPECT_TRUE(presets().saveAs("loop"));
    EXPECT_EQ(presets().currentRef(), "U:loop3.kvfm");
    EXPECT_TRUE(presets().saveAs("self"));
    EXPECT_EQ(presets().currentRef(), "U:self2.kvfm");
    EXPECT_FALSE(presets().importFile(a));
    EXPECT_EQ(presets().lastProblem(), Problem::notAPresetFile);
    for (const auto& link : {self, a, b})
        EXPECT_TRUE(link.isSymbolicLink()) << link.getFileName();
    EXPECT_EQ(userNames(), (juce::StringArray{"loop", "Mine", "self"}));
    EXPECT_TRUE(intact());
}

// An import of a 100 MB file (a sparse one: no disk is filled) is refused from its size alone,
// as a preset file and as a DX7 file, without reading it: the process's resident memory never
// comes near the file's size.
TEST_F(PresetFileFaults, AHundredMegabyteImportIsRefusedUnread)
{
    start();
    const auto names = fileNames();
    const int size = presets().size();
    auto peakKilobytes = []
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<juce::int64>(usage.ru_maxrss);
    };
    auto residentKilobytes = []
    {
        const auto status = juce::File("/proc/self/status").loadFileAsString();
        return status.fromFirstOccurrenceOf("VmRSS:", false, false).trim().getLargeIntValue();
    };
    for (const char* name : {"huge.kvfm", "huge.syx"})
    {
        SCOPED_TRACE(name);
        const auto huge = folder.dir.getChildFile(name);
        ASSERT_TRUE(huge.create().wasOk());
        std::filesystem::resize_file(huge.getFullPathName().toStdString(), 100u * 1024u * 1024u);
        ASSERT_EQ(huge.getSize(), 100 * 1024 * 1024);

        const auto peakBefore = peakKilobytes(), residentBefore = residentKilobytes();
        EXPECT_FALSE(presets().importFile(huge));
        EXPECT_EQ(presets().lastProblem(), Problem::fileTooLarge);
        // Reading the file would have made 100 MB resident at once, above both bounds.
        EXPECT_LT(peakKilobytes(), std::max(peakBefore, residentBefore + 50 * 1024));
        EXPECT_EQ(fileNames(), names);
        EXPECT_EQ(presets().size(), size);
    }
    EXPECT_TRUE(intact());
}

// A save that was stopped half-way (the program killed between writing its temporary file and
// putting it in place) leaves the hidden temporary beside the presets; it is not a preset of
// the list, even when it holds a whole one.
TEST_F(PresetFileFaults, AnUnfinishedSaveIsNotListed)
{
    start();
    const int size = presets().size();
    put(".Mine_temp3fa9c2.kvfm", packBytes({{"Mine", "PAD", {{"tone", 90.0f}}, {}}}));
    put(".hidden.kvfm", packBytes({{"Hidden", "PAD", {}, {}}})); // the player's own hidden preset stays
    presets().reload();
    EXPECT_EQ(presets().size(), size + 1);
    EXPECT_EQ(userNames(), (juce::StringArray{"Hidden", "Mine"}));
    EXPECT_TRUE(intact());
}

// The same cases with threads against each other (the thread-sanitizer stage runs these).
class PresetFileFaultsThreads : public PresetFileFaults
{
};

// Two instances (two processors over one folder, as two hosts or two tracks) save the same
// name again and again at once, with different sounds, while a third lists the folder: every
// save succeeds, the file is always one of the two presets whole, the third never lists a
// half-written file, and the files that were there stay as they were.
TEST_F(PresetFileFaultsThreads, TwoInstancesSaveTheSameNameAtOnce)
{
    start();
    kf::KorvaFmProcessor first(presetFolder), second(presetFolder);
    std::atomic<int> failed{0};
    std::atomic<int> running{2};
    auto saver = [&](kf::KorvaFmProcessor& p, float tone)
    {
        auto* param = p.getParameterState().getParameter("tone");
        param->setValueNotifyingHost(param->convertTo0to1(tone));
        for (int i = 0; i < 60; ++i)
            if (!p.getPresets().saveAs("Same"))
                failed.fetch_add(1);
        running.fetch_sub(1);
    };
    std::thread a(saver, std::ref(first), 10.0f), b(saver, std::ref(second), 90.0f);
    // A listing holds the saved file once at most, and nothing but the files saved.
    int listings = 0, strays = 0;
    while (running.load() > 0)
    {
        presets().reload();
        ++listings;
        int same = 0;
        for (int i = presets().factoryCount(); i < presets().size(); ++i)
        {
            const auto& ref = presets().entryAt(i).ref;
            same += ref == "U:Same.kvfm" ? 1 : 0;
            strays += ref != "U:Same.kvfm" && ref != "U:Mine.kvfm" ? 1 : 0;
        }
        strays += same > 1 ? 1 : 0;
    }
    a.join();
    b.join();

    EXPECT_EQ(failed.load(), 0);
    EXPECT_GT(listings, 0);
    EXPECT_EQ(strays, 0) << "a listing showed something that is not a saved preset";
    EXPECT_EQ(fileNames(), (juce::StringArray{"bank.kvfm", "Mine.kvfm", "Same.kvfm"}));
    kf::PresetDocument same;
    ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(presetFolder.getChildFile("Same.kvfm")), same),
              kf::sealedOk);
    ASSERT_EQ(same.presets.size(), 1u);
    const float tone = same.presets[0].params.count("tone") != 0 ? same.presets[0].params.at("tone") : -1.0f;
    EXPECT_TRUE(tone == 10.0f || tone == 90.0f) << tone;
    presets().reload();
    EXPECT_EQ(userNames(), (juce::StringArray{"Mine", "Same"}));
    EXPECT_TRUE(intact());
}

// A pack rewritten in place (no temporary file: a copy program, a sync tool) while the
// library lists the folder again and again: its length changes under the reader, between a
// short pack and a long one and cut-off pieces of both. Every listing holds the whole short
// pack, the whole long pack or nothing of it, never a part.
TEST_F(PresetFileFaultsThreads, APackChangingSizeWhileReadIsListedWholeOrNotAtAll)
{
    start();
    const auto shortPack = packBytes(namedPresets("Short ", 3), true);
    const auto longPack = packBytes(namedPresets("Long ", 40), true);
    const auto changing = presetFolder.getChildFile("changing.kvfm");
    std::atomic<bool> writing{true};
    std::thread writer(
        [&]
        {
            for (int i = 0; writing.load(); ++i)
            {
                const auto& bytes = i % 2 == 0 ? longPack : shortPack;
                juce::FileOutputStream out(changing);
                if (!out.openedOk())
                    continue;
                out.setPosition(0);
                out.truncate();
                // Written in pieces, so a reader finds every length in between.
                const size_t piece = 97 + size_t(i % 5) * 31;
                for (size_t at = 0; at < bytes.size(); at += piece)
                {
                    out.write(bytes.data() + at, std::min(piece, bytes.size() - at));
                    out.flush();
                }
                // Whole for a moment before the next rewrite, as a copy program leaves it.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    const int base = presets().size();
    int sawShort = 0, sawLong = 0;
    for (int i = 0; i < 150; ++i)
    {
        presets().reload();
        const int extra = presets().size() - base;
        EXPECT_TRUE(extra == 0 || extra == 3 || extra == 40) << extra << " presets of the pack";
        sawShort += extra == 3 ? 1 : 0;
        sawLong += extra == 40 ? 1 : 0;
    }
    writing = false;
    writer.join();
    EXPECT_GT(sawShort + sawLong, 0) << "the pack was never read whole";
    changing.deleteFile();
    EXPECT_TRUE(intact());
}

} // namespace
#endif
