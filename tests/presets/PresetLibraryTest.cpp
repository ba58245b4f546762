// The preset library over a folder of its own: the list, loading, saving, importing, deleting,
// the modified flag, damaged files and failing file operations.
#include "formats/Dx7Import.h"
#include "formats/FileBytes.h"
#include "formats/PackFile.h"
#include "formats/PackKey.h"
#include "formats/PackPayload.h"
#include "formats/VoiceHex.h"
#include "plugin/KorvaFmProcessor.h"
#include "presets/PresetLibrary.h"

#include "formats/Dx7Fixtures.h"
#include "support/FileFaults.h"
#include "support/ToolProcess.h"

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

using Bytes = std::vector<uint8_t>;
using kf::PresetData;
using kf::PresetDocument;

// Builds one preset for a test document. A parameter left out of params is one the preset does not
// store, which loading turns into that parameter's default; voice is the hex text of an imported
// voice, and empty means there is none.
PresetData preset(const char* name, const char* category, kf::PresetParams params = {}, juce::String voice = {})
{
    return {name, category, std::move(params), std::move(voice)};
}

// The flag only matters for a document with one preset: true lists it as a pack entry such as
// "P:A-solo.kvfm#0", false as a user preset such as "U:zz.kvfm". A document with two presets is
// listed as a pack even with the flag false.
Bytes packBytes(std::vector<PresetData> presets, bool isPack = false)
{
    return kf::writePackFile(PresetDocument{std::move(presets), isPack});
}

// The payload of a valid one-preset document padded with blanks to `megabytes` of text, which
// a few kilobytes of gzip hold.
Bytes paddedDocument(int megabytes)
{
    juce::MemoryOutputStream out;
    {
        // The compressor lives in its own scope because its destructor finishes the gzip stream.
        // Reading the output while it is still open would give a truncated stream.
        juce::GZIPCompressorOutputStream z(out, 1, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        z << "<KFPack><KFPreset name=\"Bomb\"/>";
        // One block is 1 << 20 blanks, that is 1 MiB, so each pass of the loop adds exactly one of
        // the requested megabytes.
        const std::string blanks(1 << 20, ' ');
        for (int i = 0; i < megabytes; ++i)
            z.write(blanks.data(), blanks.size());
        z << "</KFPack>";
        z.writeByte(0);
    }
    const auto* p = static_cast<const uint8_t*>(out.getData());
    return Bytes(p, p + out.getDataSize());
}

// A small factory pack of our own, so the tests do not depend on the shipped one.
Bytes testFactory()
{
    // Becomes F:0, F:1 and F:2, and many tests count on these three entries and on Glass having
    // tone 70. INIT stores no parameters, so it equals the defaults, and a new processor standing
    // on it counts as unmodified.
    return packBytes({preset("INIT", "E.PIANO"), preset("Glass", "BELL", {{"type", 1.0f}, {"tone", 70.0f}}),
                      preset("Sub", "BASS", {{"type", 2.0f}, {"length", 20.0f}})},
                     true);
}

// Fixture that pairs a real processor with a separate library working on the same parameter state.
// A test first puts files in place, then calls makeLibrary, then compares the list, the
// parameters, the state properties and the folder's contents.
class PresetLibrary : public kf::test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The folder is only named here, not created. That lets tests check that a refused import
        // leaves no folder behind, or put a plain file in its place.
        presetFolder = dir.getChildFile("Presets");
    }

    // A library on the processor's parameters, in `presetFolder`, with `factory` built in.
    kf::PresetLibrary& makeLibrary(Bytes factory = testFactory())
    {
        // The folder is read during construction, so files have to be put there before this call
        // or be picked up by a later reload. A second call destroys the previous library, and
        // references returned earlier are then no longer valid.
        library = std::make_unique<kf::PresetLibrary>(
            processor.getParameterState(),
            [this](const kf::ParameterValues& values) { processor.applyValues(values); }, presetFolder,
            std::move(factory));
        // Attached after construction, so building the first list is not counted in changes.
        library->onChange = [this] { ++changes; };
        return *library;
    }

    // Writes a file straight into the preset folder, bypassing the library, and creates the folder
    // on first use. A library that already exists does not learn of the file until it rebuilds its
    // list.
    juce::File put(const juce::String& name, const Bytes& bytes)
    {
        presetFolder.createDirectory();
        const auto f = presetFolder.getChildFile(name);
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f.replaceWithData(bytes.data(), bytes.size()));
        return f;
    }

    // Writes beside the preset folder, not into it, so the file stays out of the list until a test
    // imports it.
    juce::File source(const juce::String& name, const Bytes& bytes)
    {
        const auto f = dir.getChildFile(name);
        EXPECT_TRUE(f.replaceWithData(bytes.data(), bytes.size()));
        return f;
    }

    // The id must name an existing parameter, since the pointer is dereferenced without a check.
    juce::RangedAudioParameter& param(const char* id) { return *processor.getParameterState().getParameter(id); }
    // JUCE parameters hold normalised values from 0 to 1. plain and setPlain convert in both
    // directions, so tests can speak in the parameter's own units, such as tone 70.
    float plain(const char* id) { return param(id).convertFrom0to1(param(id).getValue()); }
    void setPlain(const char* id, float v) { param(id).setValueNotifyingHost(param(id).convertTo0to1(v)); }

    // A ValueTree is a reference-counted handle, so a property set on the returned copy changes
    // the processor's own state.
    juce::ValueTree state() { return processor.getParameterState().state; }

    // Needs a library from makeLibrary, as the pointer is null before that. Comparing refs checks
    // both the order and the kind of every entry in one step.
    std::vector<juce::String> refs() const
    {
        std::vector<juce::String> r;
        for (int i = 0; i < library->size(); ++i)
            r.push_back(library->entryAt(i).ref);
        return r;
    }

    // The expected lists in the tests are ordered without regard to case, so "abc.kvfm" comes
    // before "Bright Pad.kvfm".
    juce::StringArray fileNames() const { return kf::test::fileNamesIn(presetFolder); }

    // Given an empty folder, so the library inside the processor stays away from the folder under
    // test. Declared before library, which works on its state and is therefore destroyed first.
    kf::KorvaFmProcessor processor{juce::File()};
    juce::File presetFolder;
    std::unique_ptr<kf::PresetLibrary> library;
    // Counts onChange calls. Tests set it back to 0 after their preparation, so that only the step
    // being checked is counted.
    int changes = 0;
};

} // namespace

TEST_F(PresetLibrary, ListsFactoryThenPacksThenUserPresetsInNaturalOrder)
{
    put("b-bank.kvfm", packBytes({preset("B one", "SYX"), preset("B two", "SYX")}));
    put("A-solo.kvfm", packBytes({preset("Lonely", "PAD")}, true)); // a pack of one
    put("pad 10.kvfm", packBytes({preset("pad 10", "PAD")}));
    put("Pad 2.kvfm", packBytes({preset("Pad 2", "PAD")}));
    put("zz.kvfm", packBytes({preset("Alpha", "")}));
    // A valid preset document under another extension: the extension alone keeps it out of the
    // list.
    put("notes.txt", packBytes({preset("Not listed", "")}));
    presetFolder.getChildFile("sub").createDirectory();
    presetFolder.getChildFile("sub").getChildFile("deep.kvfm").replaceWithData("x", 1);

    auto& lib = makeLibrary();
    // Packs are ordered by file name and user presets by preset name, which is why zz.kvfm,
    // holding "Alpha", leads the user presets. Case is ignored and numbers compare by value, so
    // "Pad 2" comes before "pad 10".
    const std::vector<juce::String> expected{"F:0",          "F:1",           "F:2",
                                             "P:A-solo.kvfm#0", "P:b-bank.kvfm#0", "P:b-bank.kvfm#1",
                                             "U:zz.kvfm",    "U:Pad 2.kvfm",  "U:pad 10.kvfm"};
    EXPECT_EQ(refs(), expected);
    // The count covers pack presets as well as built-in ones: 3 factory, 1 from A-solo and 2 from
    // b-bank. Index 6 is therefore the first user preset, and isFactory changes from true to false
    // there.
    EXPECT_EQ(lib.factoryCount(), 6);
    EXPECT_EQ(lib.size(), 9);
    EXPECT_EQ(lib.nameAt(6), "Alpha");
    // An index past either end gives an empty name instead of failing.
    EXPECT_EQ(lib.nameAt(9), "");
    EXPECT_EQ(lib.nameAt(-1), "");
    EXPECT_EQ(lib.entryAt(7).file, presetFolder.getChildFile("Pad 2.kvfm"));
    // Only a user preset carries its file. An entry of a pack has an empty one, because the file
    // belongs to the whole pack.
    EXPECT_EQ(lib.entryAt(4).file, juce::File());

    EXPECT_TRUE(lib.isFactory(5));
    EXPECT_FALSE(lib.isFactory(6));
    EXPECT_FALSE(lib.isFactory(-1));

    // Groups: factory presets by TYPE (INIT stands alone), packs by file name, user presets none.
    const juce::StringArray groups{"", "BELL", "BASS", "A-solo", "b-bank", "b-bank", "", "", ""};
    for (int i = 0; i < lib.size(); ++i)
        EXPECT_EQ(lib.groupNameAt(i), groups[i]) << i;
    EXPECT_TRUE(lib.isPack("A-solo"));
    EXPECT_TRUE(lib.isPack("b-bank"));
    EXPECT_FALSE(lib.isPack("BELL"));
    EXPECT_FALSE(lib.isPack("zz"));
    EXPECT_EQ(lib.fileFilter(), "*.kvfm;*.syx");
    EXPECT_TRUE(lib.hasFileActions());
}

TEST_F(PresetLibrary, DamagedAndForeignFilesAreSkippedAtEveryReload)
{
    const auto good = packBytes({preset("Good", "PAD")});
    auto tampered = good;
    // A single flipped bit in the middle of the file has to be enough for it to be refused.
    tampered[tampered.size() / 2] ^= 0x01;
    auto otherProduct = good;
    std::copy_n("XXXX", 4, otherProduct.begin() + 6);
    // Sealed with the right tag and key, so unsealing succeeds and only the inflated size can get
    // it refused. The 1 MB padded.kvfm is made the same way and is listed, which shows that
    // padding as such is accepted.
    const auto bomb = kf::seal(kf::kPackProductTag, kf::PackKey().bytes(), paddedDocument(40));

    put("good.kvfm", good);
    put("empty.kvfm", {});
    put("truncated.kvfm", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    put("tampered.kvfm", tampered);
    put("other.kvfm", otherProduct);
    put("text.kvfm", Bytes{'h', 'e', 'l', 'l', 'o'});
    put("bomb.kvfm", bomb); // inflates to 40 MB, beyond what a preset file may hold
    put("padded.kvfm", kf::seal(kf::kPackProductTag, kf::PackKey().bytes(), paddedDocument(1))); // fine
    // A raw DX7 bank under the preset extension. Such data enters through importFile as .syx; the
    // folder scan does not convert it.
    put("dx7.kvfm", dx7fixtures::makeBank(3));
    // A directory whose name matches the extension must not be taken for a preset file.
    presetFolder.getChildFile("folder.kvfm").createDirectory();
#if !JUCE_WINDOWS
    // A file deleted behind the library's back (a link left dangling) and a named pipe, which
    // would block a reader forever.
    ASSERT_EQ(symlink("/nonexistent/gone.kvfm", presetFolder.getChildFile("gone.kvfm").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(mkfifo(presetFolder.getChildFile("pipe.kvfm").getFullPathName().toRawUTF8(), 0644), 0);
#endif

    auto& lib = makeLibrary();
    // The preset inside padded.kvfm is named "Bomb", so it sorts before "Good" although its file
    // name comes later.
    EXPECT_EQ(refs(), (std::vector<juce::String>{"F:0", "F:1", "F:2", "U:padded.kvfm", "U:good.kvfm"}));
    // A second scan meets the same damaged files again and must neither add entries twice nor lose
    // the two good ones.
    lib.reload();
    EXPECT_EQ(lib.size(), 5);
}

TEST_F(PresetLibrary, WithoutAFactoryPackTheListStartsWithInit)
{
    // The state is moved away from INIT first, so loading entry 0 has something to reset in both
    // the parameters and the voice.
    setPlain("tone", 80.0f);
    state().setProperty(kf::stateprops::syxVoice, juce::String::repeatedString("1f", 156), nullptr);

    // No pack data at all and 120 bytes that are no pack must end the same way: a single INIT
    // entry made by the library itself.
    for (const auto& factory : {Bytes{}, Bytes(120, 0x55)})
    {
        auto& lib = makeLibrary(factory);
        ASSERT_EQ(lib.size(), 1);
        EXPECT_EQ(lib.factoryCount(), 1);
        EXPECT_EQ(lib.entryAt(0).ref, "F:0");
        EXPECT_EQ(lib.nameAt(0), "INIT");
        EXPECT_EQ(lib.groupNameAt(0), "");

        lib.load(0);
        for (auto* p : processor.getParameters())
            EXPECT_EQ(p->getValue(), p->getDefaultValue()) << p->getName(32);
        EXPECT_EQ(state()[kf::stateprops::syxVoice].toString(), "");
        EXPECT_FALSE(static_cast<bool>(state()[kf::stateprops::voiceType]));
        EXPECT_FALSE(processor.hasImportedVoice());
        EXPECT_FALSE(lib.isModified());
    }
}

TEST_F(PresetLibrary, AFreshInstanceIsOnTheFirstFactoryPresetWithoutARef)
{
    auto& lib = makeLibrary();
    // Having no ref is a state of its own: it reads as F:0 without anything being written. The ref
    // "none" differs, as it means that no preset is current.
    EXPECT_FALSE(state().hasProperty(kf::stateprops::presetRef));
    EXPECT_EQ(lib.currentRef(), "F:0");
    EXPECT_EQ(lib.currentIndex(), 0);
    EXPECT_EQ(lib.currentName(), "INIT");
    EXPECT_FALSE(lib.isModified()); // INIT stores nothing: the defaults

    // The processor's own library with the shipped pack: a fresh instance is not "modified".
    kf::KorvaFmProcessor fresh(presetFolder);
    EXPECT_EQ(fresh.getPresets().currentIndex(), 0);
    EXPECT_FALSE(fresh.getPresets().isModified());
    juce::MemoryBlock saved;
    fresh.getStateInformation(saved);
    EXPECT_FALSE(saved.toString().contains("kpPresetRef"));
}

TEST_F(PresetLibrary, LoadSetsEveryParameterTheVoiceAndTheCurrentPreset)
{
    // A record parsed from a real single-voice dump, so that the processor accepts it and
    // hasImportedVoice can become true.
    const auto voice = kf::voiceToHex(kf::parseDx7File(dx7fixtures::makeSingle()).voices.at(0).record);
    // Both presets carry the same voice and differ in category. "BELL" names a TYPE and sets the
    // voiceType property, while "SYX" names none and clears it.
    put("mine.kvfm", packBytes({preset("Voiced Bell", "BELL", {{"type", 1.0f}, {"space", 0.0f}}, voice)}));
    put("syx.kvfm", packBytes({preset("Raw", "SYX", {}, voice)}));
    auto& lib = makeLibrary();
    setPlain("width", 10.0f); // not stored by the preset: back to its default

    const int bell = lib.findRef("U:mine.kvfm");
    const int raw = lib.findRef("U:syx.kvfm");
    lib.load(bell);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(plain("type"), 1.0f);
    EXPECT_FLOAT_EQ(plain("space"), 0.0f);
    EXPECT_FLOAT_EQ(plain("width"), 60.0f);
    EXPECT_EQ(state()[kf::stateprops::syxVoice].toString(), voice);
    EXPECT_TRUE(static_cast<bool>(state()[kf::stateprops::voiceType]));
    EXPECT_TRUE(processor.hasImportedVoice());
    EXPECT_EQ(lib.currentIndex(), bell);
    EXPECT_EQ(lib.currentName(), "Voiced Bell");
    EXPECT_EQ(state()[kf::stateprops::presetRef].toString(), "U:mine.kvfm");

    lib.load(raw);
    EXPECT_FALSE(static_cast<bool>(state()[kf::stateprops::voiceType])); // "SYX" is no TYPE
    EXPECT_EQ(lib.captureCurrent("x").category, "SYX");

    // There are three factory and two user presets, so 5 is the first index past the end. A bad
    // index leaves the current preset alone and sends no notification, hence still two changes
    // below.
    for (int bad : {-1, 5, 1000})
    {
        lib.load(bad);
        EXPECT_EQ(lib.currentIndex(), raw);
    }
    EXPECT_EQ(changes, 2);
}

TEST_F(PresetLibrary, PreviousAndNextWrapAround)
{
    put("u.kvfm", packBytes({preset("User", "")}));
    auto& lib = makeLibrary(); // F:0 F:1 F:2 U:u.kvfm

    struct Case
    {
        const char* ref; // current ref before the step; nullptr: no property (fresh)
        bool next;
        int expected;
    };
    // With four entries, a fresh state counts as index 0: next gives 1 and previous wraps to 3. A
    // ref that matches no entry has no position to step from, so both directions land on 0.
    const Case cases[] = {{nullptr, true, 1}, {nullptr, false, 3},       {"F:1", true, 2},
                          {"F:1", false, 0},  {"U:u.kvfm", true, 0},     {"U:u.kvfm", false, 2},
                          {"none", true, 0},  {"none", false, 0},        {"P:gone.kvfm#0", false, 0}};
    for (const auto& c : cases)
    {
        // Each case sets its own starting point, so the result does not depend on the step before.
        // Removing the property gives the fresh state, which setCurrent cannot produce from a ref.
        if (c.ref == nullptr)
            state().removeProperty(kf::stateprops::presetRef, nullptr);
        else
            lib.setCurrent(c.ref, "n");
        c.next ? lib.loadNext() : lib.loadPrevious();
        EXPECT_EQ(lib.currentIndex(), c.expected) << (c.ref ? c.ref : "fresh") << (c.next ? " next" : " previous");
    }
}

TEST_F(PresetLibrary, StoredValuesAreLimitedAndSnappedAndCountAsUnmodified)
{
    // Values outside a range go to its nearest end, such as tone 250 to 100 and out -80 to -24.
    // Stepped parameters round to the nearest step, so op1_fb 3.4 becomes 3 and hold_move 2.6
    // becomes 3.
    put("wild.kvfm", packBytes({preset("Wild", "CLAV",
                                       {{"tone", 250.0f},
                                        {"out", -80.0f},
                                        {"op1_fb", 3.4f},
                                        {"type", 12.0f},
                                        {"hold_move", 2.6f},
                                        {"no_such_param", 5.0f}})}));
    auto& lib = makeLibrary();
    lib.load(3);
    EXPECT_FLOAT_EQ(plain("tone"), 100.0f);
    EXPECT_FLOAT_EQ(plain("out"), -24.0f);
    EXPECT_FLOAT_EQ(plain("op1_fb"), 3.0f);
    EXPECT_FLOAT_EQ(plain("type"), 7.0f);
    EXPECT_FLOAT_EQ(plain("hold_move"), 3.0f);
    // The comparison has to use the limited values. Held against the stored 250, a tone of 100
    // would show the preset as modified right after loading.
    EXPECT_FALSE(lib.isModified());

    // The result is a full set: 56 values although the file stores only five known ones, the rest
    // being defaults. The unknown id is dropped.
    const auto values = lib.valuesFor(lib.entryAt(3));
    EXPECT_EQ(values.size(), 56u);
    EXPECT_FLOAT_EQ(values.at("tone"), 100.0f);
    EXPECT_EQ(values.count("no_such_param"), 0u);
}

TEST_F(PresetLibrary, ModifiedWhenAKnobMovesAndNotOnceItIsBack)
{
    auto& lib = makeLibrary();
    lib.load(1); // Glass: tone 70
    EXPECT_FALSE(lib.isModified());

    setPlain("tone", 71.0f);
    EXPECT_TRUE(lib.isModified());
    // The flag comes from comparing values, not from remembering that a knob was touched, so
    // moving the value back clears it.
    setPlain("tone", 70.0f);
    EXPECT_FALSE(lib.isModified());

    setPlain("op3_on", 0.0f); // a parameter the preset does not store, away from its default
    EXPECT_TRUE(lib.isModified());
    setPlain("op3_on", 1.0f);
    EXPECT_FALSE(lib.isModified());

    // The voice is not part of the comparison; no current preset is never modified.
    state().setProperty(kf::stateprops::syxVoice, juce::String::repeatedString("1f", 156), nullptr);
    EXPECT_FALSE(lib.isModified());
    lib.setCurrent("none", {});
    setPlain("tone", 10.0f);
    EXPECT_FALSE(lib.isModified());
}

TEST_F(PresetLibrary, CaptureStoresWhatDiffersFromTheDefaults)
{
    auto& lib = makeLibrary();
    setPlain("type", 3.0f);
    setPlain("tone", 62.5f);
    setPlain("width", 60.0f); // the default: not stored
    const auto p = lib.captureCurrent("Snap");
    EXPECT_EQ(p.name, "Snap");
    // Without a voice, the category is the name of the current TYPE, here PAD for type 3. Width
    // was set but equals its default of 60, which leaves only tone and type in the map.
    EXPECT_EQ(p.category, "PAD");
    ASSERT_EQ(p.params.size(), 2u);
    EXPECT_FLOAT_EQ(p.params.at("tone"), 62.5f);
    EXPECT_FLOAT_EQ(p.params.at("type"), 3.0f);
    EXPECT_EQ(p.voice, "");

    const auto voice = juce::String::repeatedString("2a", 156);
    state().setProperty(kf::stateprops::syxVoice, voice, nullptr);
    // With a voice present, voiceType decides: absent or false gives "SYX", true gives the TYPE
    // name again. Type is still 3 throughout.
    EXPECT_EQ(lib.captureCurrent("V").category, "SYX"); // "voiceType" absent counts as false
    state().setProperty(kf::stateprops::voiceType, true, nullptr);
    EXPECT_EQ(lib.captureCurrent("V").category, "PAD");
    EXPECT_EQ(lib.captureCurrent("V").voice, voice);
}

TEST_F(PresetLibrary, SaveAsTrimsTheNameAndMakesALegalFileName)
{
    auto& lib = makeLibrary();
    setPlain("tone", 33.0f);

    struct Case
    {
        const char* typed;
        const char* file;
        const char* name;
    };
    const Case cases[] = {{" Bright Pad ", "Bright Pad.kvfm", "Bright Pad"},
                          {"???", "Preset.kvfm", "???"},
                          {"a/b:c", "abc.kvfm", "a/b:c"}};
    for (const auto& c : cases)
    {
        const int before = changes;
        ASSERT_TRUE(lib.saveAs(c.typed)) << c.typed;
        EXPECT_EQ(changes, before + 1);
        const auto f = presetFolder.getChildFile(c.file);
        ASSERT_TRUE(f.existsAsFile()) << c.file;
        PresetDocument saved;
        ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(f), saved), kf::sealedOk);
        ASSERT_EQ(saved.presets.size(), 1u);
        EXPECT_FALSE(saved.isPack);
        EXPECT_EQ(saved.presets[0].name, c.name);
        EXPECT_FLOAT_EQ(saved.presets[0].params.at("tone"), 33.0f);
        EXPECT_EQ(lib.currentRef(), juce::String("U:") + c.file);
        EXPECT_EQ(lib.currentName(), c.name);
        EXPECT_EQ(lib.nameAt(lib.currentIndex()), c.name);
        EXPECT_FALSE(lib.isFactory(lib.currentIndex()));
        // The saved preset becomes the current one and holds the tone of 33 that is playing, so
        // nothing differs from it.
        EXPECT_FALSE(lib.isModified());
    }

    // A name that is empty after trimming is refused before anything is written, as the folder
    // listing below confirms.
    EXPECT_FALSE(lib.saveAs("   "));
    EXPECT_FALSE(lib.saveAs(""));
    EXPECT_EQ(fileNames(), (juce::StringArray{"abc.kvfm", "Bright Pad.kvfm", "Preset.kvfm"}));
}

TEST_F(PresetLibrary, SaveAsReplacesASinglePresetButNeverAPackOrAnUnreadableFile)
{
    // One file for each case saveAs has to tell apart: a bank of two, a pack of one, an unreadable
    // file and a single preset. Only the last may be overwritten; for the others the new preset
    // goes to a name with 2 appended.
    const auto bank = put("bank.kvfm", packBytes({preset("One", "SYX"), preset("Two", "SYX")}));
    const auto pack = put("Solo.kvfm", packBytes({preset("Only", "PAD")}, true));
    const auto junk = put("Junk.kvfm", Bytes{1, 2, 3});
    const auto single = put("Mine.kvfm", packBytes({preset("Mine", "PAD", {{"tone", 1.0f}})}));
    // The contents are kept from before the saves, so the check further down compares whole files
    // and not just their names.
    const auto bankBytes = kf::loadFileBytes(bank);
    const auto packFileBytes = kf::loadFileBytes(pack);
    auto& lib = makeLibrary();
    setPlain("tone", 44.0f);

    ASSERT_TRUE(lib.saveAs("bank"));
    ASSERT_TRUE(lib.saveAs("Solo"));
    ASSERT_TRUE(lib.saveAs("Junk"));
    ASSERT_TRUE(lib.saveAs("Mine"));
    EXPECT_EQ(kf::loadFileBytes(bank), bankBytes);
    EXPECT_EQ(kf::loadFileBytes(pack), packFileBytes);
    EXPECT_EQ(kf::loadFileBytes(junk), (Bytes{1, 2, 3}));
    EXPECT_EQ(fileNames(), (juce::StringArray{"bank.kvfm", "bank2.kvfm", "Junk.kvfm", "Junk2.kvfm",
                                              "Mine.kvfm", "Solo.kvfm", "Solo2.kvfm"}));
    PresetDocument mine;
    ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(single), mine), kf::sealedOk);
    EXPECT_FLOAT_EQ(mine.presets.at(0).params.at("tone"), 44.0f);
    EXPECT_EQ(lib.currentRef(), "U:Mine.kvfm");

    // The bank is still listed whole, beside the preset saved under its name.
    EXPECT_EQ(lib.findRef("P:bank.kvfm#1"), 4);
    EXPECT_GE(lib.findRef("U:bank2.kvfm"), lib.factoryCount());
}

TEST_F(PresetLibrary, ImportingTheSameBankTwiceMakesTwoPacks)
{
    const auto syx = source("bank.syx", dx7fixtures::makeBank(7));
    auto& lib = makeLibrary();

    ASSERT_TRUE(lib.importFile(syx));
    EXPECT_EQ(lib.currentRef(), "P:bank.kvfm#0");
    ASSERT_TRUE(lib.importFile(syx));
    EXPECT_EQ(fileNames(), (juce::StringArray{"bank.kvfm", "bank2.kvfm"}));
    // Each bank holds 32 voices, so two copies add 64 entries. The first copy starts at index 3
    // and the second at 3 + 32 = 35.
    EXPECT_EQ(lib.size(), 3 + 64);
    EXPECT_EQ(lib.factoryCount(), 3 + 64);
    EXPECT_EQ(lib.groupNameAt(3), "bank");
    EXPECT_EQ(lib.groupNameAt(3 + 32), "bank2");
    EXPECT_TRUE(lib.isPack("bank") && lib.isPack("bank2"));

    // The first voice of the second copy plays: every parameter at its default, the voice set.
    EXPECT_EQ(lib.currentRef(), "P:bank2.kvfm#0");
    EXPECT_EQ(lib.currentName(), "BANK 00");
    EXPECT_EQ(lib.entryAt(lib.currentIndex()).preset.category, "SYX");
    EXPECT_FALSE(static_cast<bool>(state()[kf::stateprops::voiceType]));
    EXPECT_EQ(state()[kf::stateprops::syxVoice].toString(),
              kf::voiceToHex(kf::parseDx7File(dx7fixtures::makeBank(7)).voices[0].record));
    EXPECT_TRUE(processor.hasImportedVoice());
    // One notification for each import, although an import both rebuilds the list and loads the
    // first preset.
    EXPECT_EQ(changes, 2);
}

TEST_F(PresetLibrary, ImportedNamesAvoidEveryExistingFile)
{
    struct Case
    {
        const char* source;
        const char* first;
        const char* second;
        const char* third;
    };
    // A plain name gets 2 appended. A name ending in a digit gets an underscore first, as "Pad 1"
    // would otherwise turn into "Pad 12". A number in brackets counts up, but brackets around
    // other text do not, and the .SYX extension is recognised in upper case.
    const Case cases[] = {{"Keys.kvfm", "Keys.kvfm", "Keys2.kvfm", "Keys3.kvfm"},
                          {"Pad 1.kvfm", "Pad 1.kvfm", "Pad 1_2.kvfm", "Pad 1_3.kvfm"},
                          {"Lead (4).kvfm", "Lead (4).kvfm", "Lead (5).kvfm", "Lead (6).kvfm"},
                          {"Odd (x).kvfm", "Odd (x).kvfm", "Odd (x)2.kvfm", "Odd (x)3.kvfm"},
                          {"Voice.SYX", "Voice.kvfm", "Voice2.kvfm", "Voice3.kvfm"}};
    auto& lib = makeLibrary();
    for (const auto& c : cases)
    {
        // A dump with a single voice becomes a user preset with a "U:" ref, unlike a bank, which
        // becomes a pack.
        const auto bytes = juce::String(c.source).endsWith("SYX") ? dx7fixtures::makeSingle()
                                                                   : packBytes({preset("Some", "PAD")});
        const auto file = dir.getChildFile("in").getChildFile(c.source);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        for (const char* expected : {c.first, c.second, c.third})
        {
            ASSERT_TRUE(lib.importFile(file)) << c.source;
            EXPECT_TRUE(presetFolder.getChildFile(expected).existsAsFile()) << expected;
            EXPECT_EQ(lib.currentRef(), juce::String("U:") + expected); // a single preset is loaded
        }
    }
}

TEST_F(PresetLibrary, AnImportedPresetFileIsStoredUnchanged)
{
    const auto bytes = packBytes({preset("Shared", "BRASS", {{"type", 5.0f}, {"tone", 12.0f}})});
    const auto file = source("shared.kvfm", bytes);
    auto& lib = makeLibrary();
    ASSERT_TRUE(lib.importFile(file));
    // Equal bytes show that the file is taken over as it is, with its name, category and values
    // untouched.
    EXPECT_EQ(kf::loadFileBytes(presetFolder.getChildFile("shared.kvfm")), bytes);
    EXPECT_EQ(lib.currentName(), "Shared");
    EXPECT_FLOAT_EQ(plain("type"), 5.0f);
    EXPECT_FLOAT_EQ(plain("tone"), 12.0f);
}

TEST_F(PresetLibrary, RefusedImportsChangeNothing)
{
    auto badChecksum = dx7fixtures::makeSingle();
    // In a DX7 single-voice dump the checksum is at offset 161, after 6 header bytes and 155 data
    // bytes. Changing it leaves the length and the framing correct.
    badChecksum[161] ^= 0x01;
    const juce::File files[] = {source("bad.syx", badChecksum), source("short.syx", Bytes(200, 0)),
                                source("foreign.kvfm", Bytes(80, 0x41)), dir.getChildFile("missing.kvfm"),
                                dir.getChildFile("missing.syx"), juce::File()};
    auto& lib = makeLibrary();
    // A preset other than the first is made current, so an import that wrongly fell back to F:0
    // would be noticed. The load itself notifies, hence the reset that follows.
    lib.load(2);
    changes = 0;
    for (const auto& f : files)
    {
        EXPECT_FALSE(lib.importFile(f)) << f.getFullPathName();
        EXPECT_EQ(lib.currentRef(), "F:2");
        EXPECT_EQ(lib.size(), 3);
    }
    EXPECT_EQ(changes, 0);
    // No file was put there in this test, so the folder would exist only if a refused import had
    // created it.
    EXPECT_FALSE(presetFolder.exists());
}

TEST_F(PresetLibrary, DeleteCurrentRemovesOnlyASinglePresetFile)
{
    put("bank.kvfm", packBytes({preset("One", "SYX"), preset("Two", "SYX")}));
    put("Mine.kvfm", packBytes({preset("Mine", "PAD")}));
    put("Other.kvfm", packBytes({preset("Other", "PAD")}));
    auto& lib = makeLibrary();

    // Indices 0 and 2 are factory presets, 3 and 4 the two presets of bank.kvfm. Each is made
    // current first, because deleteCurrent works on the current preset only.
    for (int i : {0, 2, 3, 4}) // factory presets and pack presets cannot be deleted one by one
    {
        lib.load(i);
        EXPECT_FALSE(lib.deleteCurrent()) << i;
    }
    lib.setCurrent("none", {});
    EXPECT_FALSE(lib.deleteCurrent());
    EXPECT_EQ(fileNames().size(), 3);

    lib.load(lib.findRef("U:Mine.kvfm"));
    const float tone = plain("tone");
    changes = 0;
    ASSERT_TRUE(lib.deleteCurrent());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fileNames(), (juce::StringArray{"bank.kvfm", "Other.kvfm"}));
    // The ref becomes "none" instead of being removed. Without a ref the library would report F:0
    // as current, although the sound playing is not that preset.
    EXPECT_EQ(lib.currentRef(), "none");
    EXPECT_EQ(lib.currentIndex(), -1);
    EXPECT_EQ(lib.currentName(), "");
    EXPECT_EQ(lib.findRef("U:Mine.kvfm"), -1);
    EXPECT_FLOAT_EQ(plain("tone"), tone); // the sound stays
}

TEST_F(PresetLibrary, DeletingPacksKeepsOrDropsTheCurrentPreset)
{
    put("one.kvfm", packBytes({preset("A", "SYX"), preset("B", "SYX")}));
    put("two.kvfm", packBytes({preset("C", "SYX"), preset("D", "SYX")}));
    put("solo.kvfm", packBytes({preset("S", "PAD")}, true));
    auto& lib = makeLibrary();
    // The current preset lies in pack "one", so deleting "two" has to keep it and deleting "one"
    // has to drop it.
    lib.load(lib.findRef("P:one.kvfm#1"));

    EXPECT_FALSE(lib.deletePack("BELL")); // a TYPE group of the factory pack is no pack
    EXPECT_FALSE(lib.deletePack("nothing"));
    changes = 0;

    // A pack is addressed by its group name, the file name without the extension.
    EXPECT_TRUE(lib.deletePack("two"));
    EXPECT_EQ(lib.currentRef(), "P:one.kvfm#1");
    EXPECT_EQ(lib.currentName(), "B");
    EXPECT_EQ(lib.currentIndex(), lib.findRef("P:one.kvfm#1"));

    EXPECT_TRUE(lib.deletePack("one"));
    EXPECT_EQ(lib.currentRef(), "none");
    EXPECT_EQ(lib.currentName(), "");
    EXPECT_EQ(fileNames(), (juce::StringArray{"solo.kvfm"}));

    EXPECT_TRUE(lib.deletePack("solo"));
    EXPECT_EQ(lib.size(), 3);
    // One notification for each of the three successful deletions. The refused ones came before
    // the reset.
    EXPECT_EQ(changes, 3);
}

TEST_F(PresetLibrary, ExportWritesTheCurrentSoundWithTheKvfmExtension)
{
    auto& lib = makeLibrary();
    lib.load(1);
    setPlain("space", 90.0f);

    // Another extension is replaced, so out.txt becomes out.kvfm, and a missing one is added. The
    // original out.txt must not appear.
    ASSERT_TRUE(lib.exportCurrent(dir.getChildFile("out.txt")));
    ASSERT_TRUE(lib.exportCurrent(dir.getChildFile("plain")));
    for (const char* name : {"out.kvfm", "plain.kvfm"})
    {
        PresetDocument exported;
        ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(dir.getChildFile(name)), exported), kf::sealedOk) << name;
        EXPECT_EQ(exported.presets.at(0).name, "Glass");
        EXPECT_FLOAT_EQ(exported.presets.at(0).params.at("space"), 90.0f);
    }
    EXPECT_FALSE(dir.getChildFile("out.txt").exists());
    EXPECT_EQ(lib.size(), 3); // the list is not rebuilt, nothing lands in the preset folder

    lib.setCurrent("none", {});
    ASSERT_TRUE(lib.exportCurrent(dir.getChildFile("nameless.kvfm")));
    PresetDocument nameless;
    ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(dir.getChildFile("nameless.kvfm")), nameless), kf::sealedOk);
    // With no current preset the name is empty, and the export falls back to "Preset", the same
    // word saveAs uses for a file name with nothing left.
    EXPECT_EQ(nameless.presets.at(0).name, "Preset");
    EXPECT_FALSE(lib.exportCurrent(juce::File()));
}

// ---------------------------------------------------------------------------------------------
// Failing file operations leave the list, the files and the current preset as they were.


TEST_F(PresetLibrary, FailedWritesAndDeletionsChangeNothing)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file permissions and size limits are tested on Linux";
#else
    put("bank.kvfm", packBytes({preset("One", "SYX"), preset("Two", "SYX")}));
    put("Mine.kvfm", packBytes({preset("Mine", "PAD")}));
    const auto syx = source("import.syx", dx7fixtures::makeBank(2));
    const auto kvfm = source("import.kvfm", packBytes({preset("In", "")}));
    auto& lib = makeLibrary();
    lib.load(lib.findRef("U:Mine.kvfm"));
    // Moves the sound away from the stored preset, so a failed operation that reloaded it would be
    // noticed, and a save that did go through would leave a tone of 12 in the file.
    setPlain("tone", 12.0f);

    const auto before = refs();
    const auto filesBefore = fileNames();
    // Compares everything a failed operation could disturb with the state taken above. The text
    // passed in tells which kind of failure a mismatch belongs to.
    auto unchanged = [&](const char* what)
    {
        EXPECT_EQ(refs(), before) << what;
        EXPECT_EQ(fileNames(), filesBefore) << what;
        EXPECT_EQ(lib.currentRef(), "U:Mine.kvfm") << what;
        EXPECT_EQ(lib.currentName(), "Mine") << what;
        EXPECT_FLOAT_EQ(plain("tone"), 12.0f) << what;
    };

    {
        kf::test::ReadOnlyFolder readOnly(presetFolder);
        if (!readOnly.works())
            GTEST_SKIP() << "this file system lets the test write into a read-only folder";
        changes = 0;
        EXPECT_FALSE(lib.saveAs("New"));
        EXPECT_FALSE(lib.saveAs("Mine")); // would replace a single preset
        EXPECT_FALSE(lib.importFile(syx));
        EXPECT_FALSE(lib.importFile(kvfm));
        EXPECT_FALSE(lib.deleteCurrent());
        // Checked before deletePack, because that call rebuilds the list even when it fails. The
        // counter is reset before the next block for the same reason.
        EXPECT_EQ(changes, 0);
        // A pack whose file stays reports failure; the list is rebuilt from what is there.
        EXPECT_FALSE(lib.deletePack("bank"));
    }
    unchanged("read-only folder");

    changes = 0;
    {
        kf::test::FullDisk full;
        EXPECT_FALSE(lib.saveAs("New"));
        EXPECT_FALSE(lib.saveAs("Mine"));
        EXPECT_FALSE(lib.importFile(syx));
        EXPECT_FALSE(lib.importFile(kvfm));
        EXPECT_FALSE(lib.exportCurrent(dir.getChildFile("export.kvfm")));
    }
    unchanged("full disk");
    EXPECT_EQ(changes, 0);
    // A failed export must not leave a partly written file behind either.
    EXPECT_FALSE(dir.getChildFile("export.kvfm").exists());
    PresetDocument mine;
    ASSERT_EQ(kf::readPackFile(kf::loadFileBytes(presetFolder.getChildFile("Mine.kvfm")), mine), kf::sealedOk);
    // Mine.kvfm was written without any parameters, whereas a completed save would have stored
    // tone 12. An empty map therefore proves that the old content is still there.
    EXPECT_TRUE(mine.presets.at(0).params.empty()); // the failed save left the old file whole
#endif
}

TEST_F(PresetLibrary, AFolderThatCannotBeMadeRefusesSavesAndImports)
{
    // The preset folder's place is taken by a file: nothing can be created there.
    ASSERT_TRUE(presetFolder.replaceWithText("not a folder"));
    auto& lib = makeLibrary();
    EXPECT_FALSE(lib.saveAs("Anything"));
    // The source lies outside the blocked folder and is a valid dump, so the refusal comes from
    // the destination.
    EXPECT_FALSE(lib.importFile(source("x.syx", dx7fixtures::makeSingle())));
    EXPECT_EQ(lib.size(), 3);
    EXPECT_EQ(changes, 0);

    // No folder at all (an application-data folder the system cannot name).
    kf::PresetLibrary nowhere(processor.getParameterState(), {}, juce::File(), testFactory());
    // The factory presets need no folder and are listed all the same. This library gets an empty
    // function for applying values, which is enough as no preset is loaded from it.
    EXPECT_EQ(nowhere.size(), 3);
    EXPECT_FALSE(nowhere.saveAs("Anything"));
    EXPECT_FALSE(nowhere.importFile(source("y.syx", dx7fixtures::makeSingle())));
}

TEST_F(PresetLibrary, AFileDeletedBehindTheLibrarysBack)
{
    put("Mine.kvfm", packBytes({preset("Mine", "PAD", {{"tone", 20.0f}})}));
    put("Other.kvfm", packBytes({preset("Other", "PAD")}));
    auto& lib = makeLibrary();
    // Taken before the file is deleted; the index stays valid because the list is not rebuilt in
    // between.
    const int mine = lib.findRef("U:Mine.kvfm");
    ASSERT_TRUE(presetFolder.getChildFile("Mine.kvfm").deleteFile());

    // The list still holds what it read: the preset loads from memory.
    lib.load(mine);
    EXPECT_FLOAT_EQ(plain("tone"), 20.0f);
    // Deleting it finds nothing left to delete: the entry goes, no other file is touched.
    EXPECT_TRUE(lib.deleteCurrent());
    EXPECT_EQ(lib.currentRef(), "none");
    EXPECT_EQ(fileNames(), (juce::StringArray{"Other.kvfm"}));
    // Three factory presets and Other remain after deleteCurrent has rebuilt the list.
    EXPECT_EQ(lib.size(), 4);
}

TEST_F(PresetLibrary, TheCurrentPresetSurvivesAHostProjectReload)
{
    juce::MemoryBlock saved;
    {
        // The first processor is gone before the next one is made, so only the saved state and the
        // preset file carry anything over.
        kf::KorvaFmProcessor a(presetFolder);
        auto& lib = a.getPresets();
        lib.load(1);
        ASSERT_TRUE(lib.saveAs("Project Sound"));
        a.getStateInformation(saved);
    }
    kf::KorvaFmProcessor b(presetFolder);
    b.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    auto& lib = b.getPresets();
    EXPECT_EQ(lib.currentRef(), "U:Project Sound.kvfm");
    EXPECT_EQ(lib.currentName(), "Project Sound");
    EXPECT_EQ(lib.nameAt(lib.currentIndex()), "Project Sound");
    // The restored parameters are compared with the preset read from the folder, and both come
    // from the same save.
    EXPECT_FALSE(lib.isModified());

    // The same project with the file gone: no current entry, the stored name is still shown.
    ASSERT_TRUE(presetFolder.getChildFile("Project Sound.kvfm").deleteFile());
    kf::KorvaFmProcessor c(presetFolder);
    c.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    // A stored ref that matches no entry gives -1 and not F:0, since that fallback is for a state
    // without a ref. With no entry to compare against, the sound is not modified either.
    EXPECT_EQ(c.getPresets().currentIndex(), -1);
    EXPECT_EQ(c.getPresets().currentName(), "Project Sound");
    EXPECT_FALSE(c.getPresets().isModified());
}
