// Favourites over the real library in a folder of the test's own: stars that survive a reload,
// a new instance, renamed and deleted files and a second instance writing; the file written
// safely; damaged files ignored and recreated. And the sound a search holds and returns to.
#include "formats/PackFile.h"
#include "plugin/KorvaFmProcessor.h"
#include "presets/PresetLibrary.h"
#include "state/StateProperties.h"

#include "support/FileFaults.h"
#include "support/ToolProcess.h"

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<uint8_t>;
using kf::PresetFavourites;

Bytes packBytes(std::vector<kf::PresetData> presets, bool isPack)
{
    return kf::writePackFile(kf::PresetDocument{std::move(presets), isPack});
}

Bytes bytesOf(const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    const auto* p = static_cast<const uint8_t*>(block.getData());
    return Bytes(p, p + block.getSize());
}

class Favourites : public kf::test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        presetFolder = dir.getChildFile("Presets");
        ASSERT_TRUE(presetFolder.createDirectory());
        put("Alpha Bank.kvfm",
            packBytes({{"Alpha One", "SYX", {}, {}}, {"Alpha Two", "SYX", {{"tone", 70.0f}}, {}}}, true));
        put("Beta Bank.kvfm", packBytes({{"Beta One", "SYX", {}, {}}}, true));
        put("Warm.kvfm", packBytes({{"Warm Pad", "PAD", {{"type", 3.0f}}, {}}}, false));
        put("Cold.kvfm", packBytes({{"Cold Pad", "PAD", {{"type", 3.0f}, {"tone", 20.0f}}, {}}}, false));
    }

    void put(const juce::String& name, const Bytes& bytes)
    {
        ASSERT_TRUE(presetFolder.getChildFile(name).replaceWithData(bytes.data(), bytes.size()));
    }

    std::unique_ptr<kf::PresetLibrary> makeLibrary(kf::KorvaFmProcessor& p)
    {
        auto lib = std::make_unique<kf::PresetLibrary>(
            p.getParameterState(), [&p](const kf::ParameterValues& v) { p.applyValues(v); }, presetFolder,
            packBytes({{"INIT", "", {}, {}}, {"Glass", "BELL", {{"type", 1.0f}}, {}}}, true));
        lib->onChange = [this] { ++changes; };
        return lib;
    }

    // The refs of the starred entries, in list order.
    static std::vector<juce::String> starred(const kf::PresetLibrary& lib)
    {
        std::vector<juce::String> refs;
        for (int i = 0; i < lib.size(); ++i)
            if (lib.isFavourite(i))
                refs.push_back(lib.entryAt(i).ref);
        return refs;
    }

    bool star(kf::PresetLibrary& lib, const char* ref, bool on = true)
    {
        return lib.setFavourite(lib.findRef(ref), on);
    }

    juce::File favouritesFile() const { return presetFolder.getChildFile(PresetFavourites::fileName); }

    juce::RangedAudioParameter& param(const char* id)
    {
        return *processor.getParameterState().getParameter(id);
    }
    float plain(const char* id) { return param(id).convertFrom0to1(param(id).getValue()); }
    void setPlain(const char* id, float v) { param(id).setValueNotifyingHost(param(id).convertTo0to1(v)); }

    kf::KorvaFmProcessor processor{juce::File()};
    juce::File presetFolder;
    int changes = 0;
};

using Refs = std::vector<juce::String>;

TEST_F(Favourites, StarsSurviveAReloadAndANewInstance)
{
    auto lib = makeLibrary(processor);
    EXPECT_TRUE(starred(*lib).empty());
    EXPECT_FALSE(favouritesFile().exists()); // nothing written before the first star

    ASSERT_TRUE(star(*lib, "F:1"));
    ASSERT_TRUE(star(*lib, "P:Alpha Bank.kvfm#1"));
    ASSERT_TRUE(star(*lib, "U:Warm.kvfm"));
    EXPECT_EQ(changes, 3);
    const Refs expected{"F:1", "P:Alpha Bank.kvfm#1", "U:Warm.kvfm"};
    EXPECT_EQ(starred(*lib), expected);

    lib->reload();
    EXPECT_EQ(starred(*lib), expected);

    kf::KorvaFmProcessor another{juce::File()};
    EXPECT_EQ(starred(*makeLibrary(another)), expected);

    ASSERT_TRUE(star(*lib, "F:1", false));
    EXPECT_EQ(starred(*lib), (Refs{"P:Alpha Bank.kvfm#1", "U:Warm.kvfm"}));
    EXPECT_FALSE(lib->setFavourite(-1, true));
    EXPECT_FALSE(lib->setFavourite(lib->size(), true));
}

TEST_F(Favourites, StarsFollowRenamedFilesAndOutliveDeletedOnes)
{
    auto lib = makeLibrary(processor);
    ASSERT_TRUE(star(*lib, "P:Alpha Bank.kvfm#1"));
    ASSERT_TRUE(star(*lib, "P:Beta Bank.kvfm#0"));
    ASSERT_TRUE(star(*lib, "U:Warm.kvfm"));

    // Renamed outside the program: a pack (which also moves it after Beta in the list) and a
    // user preset's file.
    ASSERT_TRUE(
        presetFolder.getChildFile("Alpha Bank.kvfm").moveFileTo(presetFolder.getChildFile("Zeta.kvfm")));
    ASSERT_TRUE(presetFolder.getChildFile("Warm.kvfm").moveFileTo(presetFolder.getChildFile("Renamed.kvfm")));
    lib->reload();
    EXPECT_EQ(starred(*lib), (Refs{"P:Beta Bank.kvfm#0", "P:Zeta.kvfm#1", "U:Renamed.kvfm"}));

    // A starred pack deleted: the other stars stay; the pack coming back brings its star back.
    const auto beta = bytesOf(presetFolder.getChildFile("Beta Bank.kvfm"));
    ASSERT_TRUE(lib->deletePack("Beta Bank"));
    EXPECT_EQ(starred(*lib), (Refs{"P:Zeta.kvfm#1", "U:Renamed.kvfm"}));
    put("Beta Again.kvfm", beta);
    lib->reload();
    EXPECT_EQ(starred(*lib), (Refs{"P:Beta Again.kvfm#0", "P:Zeta.kvfm#1", "U:Renamed.kvfm"}));

    // A user preset saved over under its own name keeps its star; another sound of the pack's
    // name does not inherit the pack preset's star.
    lib->load(lib->findRef("U:Renamed.kvfm"));
    setPlain("tone", 90.0f);
    ASSERT_TRUE(lib->saveAs("Warm Pad"));
    EXPECT_TRUE(lib->isFavourite(lib->findRef("U:Warm Pad.kvfm")));
    setPlain("tone", 10.0f);
    ASSERT_TRUE(lib->saveAs("Alpha Two"));
    EXPECT_FALSE(lib->isFavourite(lib->findRef("U:Alpha Two.kvfm")));
}

TEST_F(Favourites, TwoInstancesKeepEachOthersStars)
{
    kf::KorvaFmProcessor second{juce::File()};
    auto a = makeLibrary(processor);
    auto b = makeLibrary(second); // read before a's star
    ASSERT_TRUE(star(*a, "U:Cold.kvfm"));
    ASSERT_TRUE(star(*b, "U:Warm.kvfm"));
    a->reload();
    EXPECT_EQ(starred(*a), (Refs{"U:Cold.kvfm", "U:Warm.kvfm"}));
}

TEST_F(Favourites, ADamagedFileIsIgnoredKeptAsideAndRecreated)
{
    const std::string bad[] = {
        "not our file at all\n",
        "KORVA FM favourites 9\nU\tWarm Pad\n",               // a later format
        "KORVA FM favourites 1\nU\tWarm Pad\nX\tsomething\n", // a kind we do not know
        "KORVA FM favourites 1\nS\tAlpha Two\tnothex\n",      // a fingerprint that is none
        std::string("KORVA FM favourites 1\nU\tWarm\0Pad\n", 33),
        "KORVA FM favourites 1\nU\tWarm \xff\xfe Pad\n", // not UTF-8
        "",
    };
    for (const auto& content : bad)
    {
        SCOPED_TRACE(::testing::PrintToString(content));
        presetFolder.getChildFile(PresetFavourites::damagedFileName).deleteFile();
        // (replaceWithData deletes the file for no bytes; an empty file is made apart.)
        ASSERT_TRUE(content.empty() ? favouritesFile().create().wasOk()
                                    : favouritesFile().replaceWithData(content.data(), content.size()));

        kf::KorvaFmProcessor p{juce::File()};
        auto lib = makeLibrary(p);
        EXPECT_TRUE(starred(*lib).empty());
        EXPECT_EQ(favouritesFile().loadFileAsString(), "KORVA FM favourites 1\n");
        EXPECT_EQ(bytesOf(presetFolder.getChildFile(PresetFavourites::damagedFileName)),
                  Bytes(content.begin(), content.end()));

        ASSERT_TRUE(star(*lib, "U:Warm.kvfm"));
        lib->reload();
        EXPECT_EQ(starred(*lib), Refs{"U:Warm.kvfm"});
        favouritesFile().deleteFile();
    }
}

TEST_F(Favourites, AFailedWriteLeavesTheOldFileAndTheStarsAsTheyWere)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "needs a folder that refuses writes";
#else
    auto lib = makeLibrary(processor);
    ASSERT_TRUE(star(*lib, "U:Warm.kvfm"));
    const auto before = bytesOf(favouritesFile());
    changes = 0;
    {
        kf::test::ReadOnlyFolder readOnly(presetFolder);
        if (!readOnly.works())
            GTEST_SKIP() << "this file system lets the test write anyway";
        EXPECT_FALSE(star(*lib, "U:Cold.kvfm"));
        EXPECT_FALSE(star(*lib, "U:Warm.kvfm", false));
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(bytesOf(favouritesFile()), before);
    EXPECT_EQ(starred(*lib), Refs{"U:Warm.kvfm"});
#endif
}

TEST_F(Favourites, KeysNameTheSoundOfPacksAndTheNameOfUserPresets)
{
    const kf::PresetData a{"Bell", "SYX", {{"tone", 70.0f}}, "00FF"};
    auto louder = a;
    louder.params["tone"] = 71.0f;
    auto otherVoice = a;
    otherVoice.voice = "00FE";
    EXPECT_EQ(PresetFavourites::keyOf(a, false), PresetFavourites::keyOf(kf::PresetData(a), false));
    EXPECT_NE(PresetFavourites::keyOf(a, false), PresetFavourites::keyOf(louder, false));
    EXPECT_NE(PresetFavourites::keyOf(a, false), PresetFavourites::keyOf(otherVoice, false));
    EXPECT_EQ(PresetFavourites::keyOf(a, true), PresetFavourites::keyOf(louder, true));
    // Names with tabs and line breaks stay on one line of the file.
    const auto odd = PresetFavourites::keyOf({"Tab\there\nand\\there\r", "", {}, {}}, true);
    EXPECT_FALSE(odd.containsAnyOf("\n\r"));
    EXPECT_EQ(odd.indexOfChar('\t'), 1);
    EXPECT_EQ(odd.lastIndexOfChar('\t'), 1);
    EXPECT_NE(odd, PresetFavourites::keyOf({"Tab\\there\nand\\there\r", "", {}, {}}, true));
}

// The sound held while a search tries presets out comes back exactly, with its preset current.
TEST_F(Favourites, AHeldSoundComesBackWithItsChangesAndItsPreset)
{
    auto lib = makeLibrary(processor);
    lib->load(lib->findRef("U:Cold.kvfm"));
    setPlain("tone", 33.0f);
    setPlain("space", 45.0f);
    ASSERT_TRUE(lib->isModified());
    std::vector<float> before;
    for (auto* p : processor.getParameters())
        before.push_back(p->getValue());

    lib->holdSound();
    lib->load(lib->findRef("P:Alpha Bank.kvfm#1"));
    lib->load(lib->findRef("F:1"));
    changes = 0;
    lib->returnToHeldSound();

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lib->currentRef(), "U:Cold.kvfm");
    EXPECT_EQ(lib->currentName(), "Cold Pad");
    EXPECT_TRUE(lib->isModified());
    EXPECT_NEAR(plain("tone"), 33.0f, 1e-3f);
    EXPECT_NEAR(plain("space"), 45.0f, 1e-3f);
    size_t i = 0;
    for (auto* p : processor.getParameters())
        EXPECT_NEAR(p->getValue(), before[i++], 1e-5f) << p->getName(40);

    // Once returned, it is gone: a second return changes nothing.
    lib->load(0);
    lib->returnToHeldSound();
    EXPECT_EQ(lib->currentIndex(), 0);
}

TEST_F(Favourites, AHeldFreshInstanceReturnsWithoutACurrentPresetProperty)
{
    auto lib = makeLibrary(processor);
    auto& state = processor.getParameterState().state;
    ASSERT_FALSE(state.hasProperty(kf::stateprops::presetRef));
    lib->holdSound();
    lib->load(1);
    lib->returnToHeldSound();
    EXPECT_FALSE(state.hasProperty(kf::stateprops::presetRef));
    EXPECT_EQ(lib->currentIndex(), 0);
    EXPECT_NEAR(plain("type"), 0.0f, 1e-6f);
}

} // namespace
