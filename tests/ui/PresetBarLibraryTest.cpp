// The preset bar on the instrument's own preset library, over a user folder of the test's own:
// what the bar shows and does with real presets, packs, files, parameters and sound.
#include "formats/Dx7Import.h"
#include "formats/PackFile.h"
#include "formats/VoiceHex.h"
#include "plugin/KorvaFmProcessor.h"
#include "state/StateProperties.h"

#include "formats/Dx7Fixtures.h"
#include "support/AllocationCounter.h"
#include "support/FileFaults.h"
#include "support/ToolProcess.h"
#include "ui/PresetBarTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

using namespace kf::test::presetbar;
using tavemark::PresetBar;
using Mode = PresetBar::Mode;

// Opaque colour the asterisk test counts pixels of in the rendered display.
const juce::Colour accent{0xff378addu};

// Gives the bytes of one preset file, ready for put(). The presets are taken by value and moved
// into the document, so a braced list at the call costs no further copy. isPack sets whether the
// file is a pack or holds a single user preset.
std::vector<uint8_t> packOf(std::vector<kf::PresetData> presets, bool isPack)
{
    return kf::writePackFile(kf::PresetDocument{std::move(presets), isPack});
}

// Fixture whose processor is not made in SetUp, so that a test can first decide what the preset
// folder holds. Each test makes the processor before it touches library(), param() or refs(),
// which all dereference it.
class PresetBarWithLibrary : public PresetBarTestBase
{
protected:
    void SetUp() override
    {
        PresetBarTestBase::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // folder.
        ASSERT_TRUE(presetFolder.createDirectory());
    }

    // A pack "bank" of two and two single user presets, then the processor with its library.
    void makeProcessor()
    {
        // The files are written before the processor is constructed, because the tests use these
        // presets at once and ask for no rescan. The pack's presets are addressed from zero:
        // "P:bank.kvfm#0" is Bank One and "#1" is Bank Two.
        put("bank.kvfm", packOf({{"Bank One", "SYX", {}, {}}, {"Bank Two", "SYX", {}, {}}}, true));
        // The asterisk test relies on this file naming "tone" alone: 80 is the value it returns
        // to, and other parameters are compared with their defaults.
        put("Mine.kvfm", packOf({{"Mine", "PAD", {{"tone", 80.0f}}, {}}}, false));
        // A type of 2 shows in the menu test that choosing this preset reaches the parameter.
        put("Yours.kvfm", packOf({{"Yours", "BASS", {{"type", 2.0f}}, {}}}, false));
        processor = std::make_unique<kf::KorvaFmProcessor>(presetFolder);
    }

    // The ASSERT ends only this helper when a write fails; the calling test is marked failed but
    // runs on.
    void put(const juce::String& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(presetFolder.getChildFile(name).replaceWithData(bytes.data(), bytes.size()));
    }

    kf::PresetLibrary& library() { return processor->getPresets(); }
    // Looks the index up afresh on each call, since saving, deleting or importing shifts the
    // positions in the list.
    int indexOf(const char* ref) { return library().findRef(ref); }

    juce::RangedAudioParameter& param(const char* id) { return *processor->getParameterState().getParameter(id); }
    // Takes the value in the parameter's own units and converts it to the 0 to 1 range the
    // parameter object expects, notifying listeners as a host change would.
    void setPlain(const char* id, float v) { param(id).setValueNotifyingHost(param(id).convertTo0to1(v)); }

    juce::StringArray fileNames() const { return kf::test::fileNamesIn(presetFolder); }

    // Copies the refs in list order, so that a later comparison notices a changed order as well as
    // a missing or added preset.
    std::vector<juce::String> refs()
    {
        std::vector<juce::String> r;
        for (int i = 0; i < library().size(); ++i)
            r.push_back(library().entryAt(i).ref);
        return r;
    }

    // The order of these three members matters. presetFolder is initialised from folder.dir, so
    // folder comes first, and the processor comes last so that it is destroyed before the folder
    // it works on.
    kf::test::TempFolder folder;
    juce::File presetFolder = folder.dir.getChildFile("Presets");
    std::unique_ptr<kf::KorvaFmProcessor> processor;
};

TEST_F(PresetBarWithLibrary, DeleteIsOffForFactoryAndPackPresetsAndOnForUserPresets)
{
    makeProcessor();
    PresetBar bar(library());
    bar.setSize(504, 44);
    auto& del = button(bar, "presetDelete");
    // The order counts: the last case leaves "U:Yours.kvfm" current, and the chevron steps below
    // start from there.
    const struct
    {
        const char* ref;
        bool enabled;
    } cases[] = {{"F:0", false}, {"P:bank.kvfm#1", false}, {"U:Mine.kvfm", true}, {"U:Yours.kvfm", true}};
    for (const auto& c : cases)
    {
        // Loads through the library and not the bar, so the button's state shows that the bar
        // follows changes made elsewhere.
        library().load(indexOf(c.ref));
        EXPECT_EQ(del.isEnabled(), c.enabled) << c.ref;
    }
    // Through the chevrons: from the last user preset ">" wraps round to the first factory one.
    click(button(bar, "presetNext"));
    EXPECT_EQ(library().currentIndex(), 0);
    EXPECT_FALSE(del.isEnabled());
    click(button(bar, "presetPrevious"));
    EXPECT_EQ(library().currentRef(), "U:Yours.kvfm");
    EXPECT_TRUE(del.isEnabled());
}

TEST_F(PresetBarWithLibrary, MenuShowsTheLibraryWithPacksAndUserPresets)
{
    makeProcessor();
    library().load(indexOf("P:bank.kvfm#1"));
    PresetBar bar(library());
    const auto menu = bar.buildMenu();
    const int factoryCount = library().factoryCount();

    juce::StringArray topLevel;
    // Points into a sub-menu owned by menu, so it is valid only while that menu lives.
    const juce::PopupMenu* bankMenu = nullptr;
    bool bankTicked = false;
    // The iterator stays on the top level unless told to recurse, so topLevel holds no preset from
    // inside a sub-menu.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        topLevel.add(item.text);
        if (item.text == "bank")
        {
            bankMenu = item.subMenu.get();
            // The tick is on the pack's parent item because the current preset, Bank Two, lies
            // inside it.
            bankTicked = item.isTicked;
        }
    }
    ASSERT_NE(bankMenu, nullptr);
    EXPECT_TRUE(bankTicked);
    EXPECT_TRUE(topLevel.contains("FACTORY"));
    EXPECT_TRUE(topLevel.contains("USER"));
    EXPECT_TRUE(topLevel.contains("U01  Mine"));
    EXPECT_TRUE(topLevel.contains("U02  Yours"));
    EXPECT_TRUE(bar.getPackNames().contains("bank"));

    juce::StringArray bankItems;
    for (juce::PopupMenu::MenuItemIterator it(*bankMenu); it.next();)
        bankItems.add(it.getItem().isSeparator ? juce::String("---") : it.getItem().text);
    // Turns a zero-based index into the label the menu shows: 0 gives "F01" and 11 gives "F12".
    const auto f = [&](int index) { return "F" + juce::String(index + 1).paddedLeft('0', 2); };
    // Pack presets count towards factoryCount() and stand at its end. With a count of 12, Bank One
    // has index 10 and label "F11", Bank Two has index 11 and label "F12".
    const juce::StringArray expectedBank{f(factoryCount - 2) + "  Bank One", f(factoryCount - 1) + "  Bank Two",
                                         juce::String("---"), juce::String("Delete this pack...")};
    EXPECT_EQ(bankItems, expectedBank);

    // No sub-menu named after a TYPE offers to delete anything.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        if (auto* sub = it.getItem().subMenu.get(); sub != nullptr && it.getItem().text != "bank")
        {
            for (juce::PopupMenu::MenuItemIterator inner(*sub); inner.next();)
                EXPECT_NE(inner.getItem().text, "Delete this pack...") << it.getItem().text;
        }
    }

    // Choosing an item loads it.
    bar.handleMenuResult(1002);
    EXPECT_EQ(library().currentRef(), "U:Yours.kvfm");
    // getValue() is normalised, so it is converted back before it is compared with the 2 written
    // in the file.
    EXPECT_FLOAT_EQ(param("type").convertFrom0to1(param("type").getValue()), 2.0f);
}

TEST_F(PresetBarWithLibrary, WithAnEmptyUserFolderThereIsNoUserSection)
{
    // SetUp has created the folder and nothing has been put in it, so makeProcessor() is
    // deliberately not used here.
    processor = std::make_unique<kf::KorvaFmProcessor>(presetFolder);
    PresetBar bar(library());
    juce::StringArray items;
    const auto menu = bar.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.add(it.getItem().isSeparator ? juce::String("---") : it.getItem().text);
    EXPECT_FALSE(items.contains("USER"));
    // Four is the least the checks below need: the FACTORY heading, a separator and the two file
    // commands.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], "FACTORY");
    // Takes the tail from the last separator, separator included, so the two commands must be the
    // final items and in this order.
    EXPECT_EQ(items.joinIntoString("|").fromLastOccurrenceOf("---", true, false), "---|Export current...|Import...");
    // First and last position agree only when there is a single separator; the check above has
    // already shown that there is one.
    EXPECT_EQ(items.joinIntoString("|").indexOf("---"), items.joinIntoString("|").lastIndexOf("---"));
}

TEST_F(PresetBarWithLibrary, SavingThroughTheBar)
{
    makeProcessor();
    PresetBar bar(library());
    OnScreen screen(bar);
    setPlain("tone", 33.0f);

    // Only spaces: the field closes and nothing is written.
    click(button(bar, "presetSave"));
    nameField(bar).insertTextAtCaret("   ");
    press(nameField(bar), juce::KeyPress::returnKey);
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    // The same three files as makeProcessor() wrote.
    EXPECT_EQ(fileNames(), juce::StringArray({"bank.kvfm", "Mine.kvfm", "Yours.kvfm"}));

    click(button(bar, "presetSave"));
    nameField(bar).insertTextAtCaret(" Bright Pad ");
    press(nameField(bar), juce::KeyPress::returnKey);
    // The spaces typed around the name are trimmed, while the one inside it is kept.
    EXPECT_TRUE(presetFolder.getChildFile("Bright Pad.kvfm").existsAsFile());
    EXPECT_EQ(library().currentRef(), "U:Bright Pad.kvfm");
    EXPECT_EQ(library().currentName(), "Bright Pad");
    EXPECT_TRUE(button(bar, "presetDelete").isEnabled());
    // The new preset takes the first user place, ahead of Mine and Yours. Its index therefore
    // equals factoryCount(), which the badge shows as "U01".
    EXPECT_EQ(PresetBar::LcdDisplay::badgeText(library().currentIndex(), library().factoryCount()), "U01");
    saveForInspection(renderOnHeader(bar), "library-saved");
}

TEST_F(PresetBarWithLibrary, DeletingAUserPresetThroughTheBar)
{
    makeProcessor();
    library().load(indexOf("U:Mine.kvfm"));
    PresetBar bar(library());
    bar.setSize(504, 44);

    click(button(bar, "presetDelete"));
    EXPECT_EQ(question(bar).getText(), "DELETE  \"Mine\"  ?");
    click(button(bar, "presetCancel"));
    EXPECT_TRUE(presetFolder.getChildFile("Mine.kvfm").existsAsFile());

    click(button(bar, "presetDelete"));
    click(button(bar, "presetConfirm"));
    EXPECT_FALSE(presetFolder.getChildFile("Mine.kvfm").existsAsFile());
    // Deleting the current preset selects no neighbour: the index is -1 until something else is
    // loaded.
    EXPECT_EQ(library().currentIndex(), -1);
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    // Nothing current: "---", "(no preset)", DEL still on; YES now deletes nothing.
    const auto image = renderOnHeader(bar);
    saveForInspection(image, "library-deleted");
    EXPECT_TRUE(button(bar, "presetDelete").isEnabled());
    click(button(bar, "presetDelete"));
    EXPECT_EQ(question(bar).getText(), "DELETE  \"(no preset)\"  ?");
    click(button(bar, "presetConfirm"));
    // Yours is still there, so the second YES did not fall through to another preset.
    EXPECT_EQ(fileNames(), juce::StringArray({"bank.kvfm", "Yours.kvfm"}));
}

TEST_F(PresetBarWithLibrary, DeletingAPackThroughTheMenu)
{
    makeProcessor();
    library().load(indexOf("P:bank.kvfm#0"));
    PresetBar bar(library());
    bar.setSize(504, 44);
    bar.buildMenu();
    // A pack's menu id is firstPackItemId plus its place in getPackNames(), so the menu is built
    // first and the id is worked out from the list that goes with it. A pack at place 0 has
    // firstPackItemId itself.
    const int bankItem = PresetBar::firstPackItemId + bar.getPackNames().indexOf("bank");

    bar.handleMenuResult(bankItem);
    EXPECT_EQ(question(bar).getText(), "DELETE PACK  \"bank\"  ?");
    click(button(bar, "presetCancel"));
    EXPECT_TRUE(presetFolder.getChildFile("bank.kvfm").existsAsFile());

    bar.handleMenuResult(bankItem);
    click(button(bar, "presetConfirm"));
    // The whole pack goes with its one file, and the single user presets beside it stay.
    EXPECT_EQ(fileNames(), juce::StringArray({"Mine.kvfm", "Yours.kvfm"}));
    EXPECT_EQ(library().currentRef(), "none"); // the current preset was in the pack
    EXPECT_EQ(bar.getMode(), Mode::browsing);
}

TEST_F(PresetBarWithLibrary, TheAsteriskFollowsAKnobAwayAndBack)
{
    makeProcessor();
    library().load(indexOf("U:Mine.kvfm")); // tone 80
    PresetBar bar(library());
    bar.setSize(504, 44);
    auto& lcd = display(bar);
    // The callback is reached through the Timer base, where it is public, so the test can tick the
    // bar by hand instead of waiting for real time to pass.
    juce::Timer& timer = bar;
    // The strip to the right of the name, x from 80 to 160 and y from 2 to 28. A longer name than
    // these presets have could reach into it and upset the count.
    const juce::Rectangle<int> afterName{80, 2, 80, 26};
    // Ticks first and renders afterwards, so that the picture includes what the timer has just
    // found out.
    const auto marked = [&]
    {
        timer.timerCallback();
        return countPixels(renderComponent(lcd), afterName, accent, 40) > 3;
    };

    EXPECT_FALSE(marked());
    setPlain("tone", 20.0f);
    EXPECT_TRUE(marked());
    saveForInspection(renderOnHeader(bar), "library-modified");
    // Back at the stored 80 the mark goes out, so it reflects a comparison of values and not
    // merely that something was touched.
    setPlain("tone", 80.0f);
    EXPECT_FALSE(marked());
    setPlain("op3_on", 0.0f); // a parameter the preset leaves at its default
    EXPECT_TRUE(marked());
    click(button(bar, "presetNext")); // loading another preset clears it
    EXPECT_FALSE(marked());
}

TEST_F(PresetBarWithLibrary, ImportingADx7BankMakesAPackWhoseFirstVoicePlays)
{
    makeProcessor();
    PresetBar bar(library());
    bar.setSize(504, 44);
    DialogStandIn dialogs;
    bar.setFileDialog(dialogs.hook());

    const auto bankBytes = dx7fixtures::makeBank(7);
    const auto syx = folder.dir.getChildFile("ROM 1A.syx");
    ASSERT_TRUE(syx.replaceWithData(bankBytes.data(), bankBytes.size()));
    bar.handleMenuResult(PresetBar::importItemId);
    dialogs.answer(syx);

    EXPECT_TRUE(presetFolder.getChildFile("ROM 1A.kvfm").existsAsFile());
    // The pack is named after the source file without its extension, and "#0" is the first voice
    // of the bank.
    EXPECT_EQ(library().currentRef(), "P:ROM 1A.kvfm#0");
    EXPECT_EQ(library().currentName(), "BANK 00");
    bar.buildMenu();
    EXPECT_TRUE(bar.getPackNames().contains("ROM 1A"));
    EXPECT_TRUE(library().isPack("ROM 1A"));
    EXPECT_FALSE(button(bar, "presetDelete").isEnabled());
    saveForInspection(renderOnHeader(bar), "library-imported");

    // The processor plays the bank's first voice.
    const auto voices = kf::parseDx7File(bankBytes).voices;
    // The bytes are parsed again here, apart from the bar's import, to give a record to compare
    // with. A fatal check guards the use of voices[0].
    ASSERT_EQ(voices.size(), 32u);
    EXPECT_EQ(processor->getParameterState().state.getProperty(kf::stateprops::syxVoice).toString(),
              kf::voiceToHex(voices[0].record));
    EXPECT_TRUE(processor->hasImportedVoice());

    // Has to come before processBlock; its 512 samples match the buffer below.
    processor->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
    double energy = 0.0;
    for (int block = 0; block < 20; ++block)
    {
        processor->processBlock(buffer, midi);
        // The note-on belongs to the first block alone; left in the buffer it would strike again
        // in every block.
        midi.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                energy += buffer.getSample(ch, i) * buffer.getSample(ch, i);
    }
    // Root mean square over 20 blocks of 512 samples in 2 channels, which is 20 times 1024 values
    // or about 0.21 seconds. The limit of 0.001 lies 60 dB below full scale, enough to tell sound
    // from silence.
    EXPECT_GT(std::sqrt(energy / (20.0 * 1024.0)), 1.0e-3);
}

TEST_F(PresetBarWithLibrary, FailedSaveOrImportLeavesBarListAndCurrentPresetAsTheyWere)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "a folder that refuses writes is made on Linux";
#else
    makeProcessor();
    library().load(indexOf("U:Mine.kvfm"));
    PresetBar bar(library());
    bar.setSize(504, 44);
    DialogStandIn dialogs;
    bar.setFileDialog(dialogs.hook());
    // Snapshots of list, files and picture, taken before the first refusal and used for all four
    // attempts, so a small change cannot build up unnoticed.
    const auto refsBefore = refs();
    const auto filesBefore = fileNames();
    const auto pictureBefore = renderOnHeader(bar);
    const auto unchanged = [&](const char* what)
    {
        EXPECT_EQ(refs(), refsBefore) << what;
        EXPECT_EQ(fileNames(), filesBefore) << what;
        EXPECT_EQ(library().currentRef(), "U:Mine.kvfm") << what;
        EXPECT_EQ(library().currentName(), "Mine") << what;
        EXPECT_EQ(bar.getMode(), Mode::browsing) << what;
        // Compares the drawn bar too, which catches a difference on screen that the list and the
        // mode do not show.
        EXPECT_TRUE(samePixels(renderOnHeader(bar), pictureBefore)) << what;
    };

    // A damaged DX7 file and a preset file of another product are refused.
    auto damaged = dx7fixtures::makeBank(3);
    // Flipping the lowest bit leaves the byte within the seven bits MIDI data allows.
    damaged[100] ^= 0x01; // the checksum no longer matches
    const auto badSyx = folder.dir.getChildFile("bad.syx");
    ASSERT_TRUE(badSyx.replaceWithData(damaged.data(), damaged.size()));
    const auto foreign = folder.dir.getChildFile("foreign.kvfm");
    ASSERT_TRUE(foreign.replaceWithText("not a preset file"));
    for (const auto& file : {badSyx, foreign})
    {
        bar.chooseImportFile();
        dialogs.answer(file);
        unchanged(file.getFileName().toRawUTF8());
    }

    // A sound bank, written outside the preset folder before that is locked, so the import can
    // fail only at writing the pack.
    const auto goodSyx = folder.dir.getChildFile("good.syx");
    const auto bank = dx7fixtures::makeBank(4);
    ASSERT_TRUE(goodSyx.replaceWithData(bank.data(), bank.size()));
    kf::test::ReadOnlyFolder readOnly(presetFolder);
    // Permission bits do not hold back a user such as root, and the refusals below would then not
    // happen.
    if (!readOnly.works())
        GTEST_SKIP() << "this file system lets the test write into a read-only folder";
    click(button(bar, "presetSave"));
    nameField(bar).insertTextAtCaret("Refused");
    press(nameField(bar), juce::KeyPress::returnKey);
    unchanged("save into a read-only folder");
    bar.chooseImportFile();
    dialogs.answer(goodSyx);
    unchanged("import into a read-only folder");
#endif
}

TEST_F(PresetBarWithLibrary, BrowsingWithTheChevronsLeavesTheAudioThreadAlone)
{
    makeProcessor();
    // A DX7 voice among the presets, so that browsing also hands voices over.
    const auto bank = dx7fixtures::makeBank(5);
    const auto syx = folder.dir.getChildFile("voices.syx");
    ASSERT_TRUE(syx.replaceWithData(bank.data(), bank.size()));
    // Imported before the audio thread starts, so the voices are already in the list when browsing
    // begins.
    ASSERT_TRUE(library().importFile(syx));

    PresetBar bar(library());
    bar.setSize(504, 44);
    // Preparation is finished before the thread exists, so it cannot run at the same time as
    // processBlock.
    processor->prepareToPlay(48000.0, 256);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<size_t> allocations{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            // Room is reserved up front, so adding a note inside the counted stretch needs no
            // allocation of its own.
            midi.ensureSize(64);
            for (int i = 0; i < 4; ++i) // the first blocks may set things up
                processor->processBlock(buffer, midi);
            // Counting begins on the audio thread after the four warm-up blocks and covers the
            // whole loop, note events included.
            kf::test::AllocationScope scope;
            int n = 0;
            while (!stop.load())
            {
                // A new note every 50 blocks keeps voices sounding while presets change. Keys run
                // from 48 to 71: block 0 plays 48, block 50 plays 49, and block 1200 is back at
                // 48.
                if (n % 50 == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 48 + (n / 50) % 24, (juce::uint8) 90), 0);
                processor->processBlock(buffer, midi);
                midi.clear();
                blocks.store(++n);
            }
            // Read while the scope is still open, and handed over through an atomic for the test
            // thread to check after the join.
            allocations.store(scope.count());
        });

    const int steps = library().size() + 5;
    // Every seventh click goes back, so seven clicks move five presets on and both directions are
    // used while audio runs.
    for (int i = 0; i < steps; ++i)
        click(button(bar, i % 7 == 6 ? "presetPrevious" : "presetNext"));
    // Let the audio thread run across the last hand-over before stopping it.
    const int seen = blocks.load();
    while (blocks.load() < seen + 8)
        std::this_thread::yield();
    // Must precede the join, since the audio loop ends only on this flag.
    stop.store(true);
    audio.join();

    EXPECT_GT(blocks.load(), 8);
    EXPECT_EQ(allocations.load(), 0u);
}

} // namespace
