// The header's settings menu with the real editor: what its items show of the processor's
// instrument settings and tuning, what choosing them changes, and the .scl/.kbm files read
// through its dialogs (a stand-in answers them), with the info bar saying what happened.
#include "ui/panel/SettingsMenu.h"
#include "support/UiTestSupport.h"
#include "ui/PanelTestSupport.h"
#include "ui/PresetBarTestSupport.h"
#include "ui/controls/HeaderMenuButton.h"
#include "ui/controls/UiLanguage.h"
#include "ui/panel/HelpTexts.h"
#include "plugin/TuningFile.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using kf::InstrumentSettings;
using kf::PressureTarget;
using kf::WheelTarget;
using kf::test::presetbar::DialogStandIn;
using kf::ui::SettingsMenu;
using kf::ui::SettingsText;

// Looks the wording up in the language in use at the time of the call, so the expectations hold
// whichever language the interface is set to.
juce::String text(SettingsText which)
{
    return kf::ui::settingsText(which, tavemark::uiIsEnglish());
}

// What the tests compare of one item. The values are copied out of the menu, so they can be read
// after the menu itself is gone.
struct Entry
{
    juce::String text;
    bool ticked = false;
    bool enabled = true;
};

// Every item of the menu and its sub-menus by id; sub-menus by their text.
void collect(const juce::PopupMenu& menu, std::map<int, Entry>& items,
             std::map<juce::String, Entry>& subMenus)
{
    // The iterator stays on one level of the menu unless told otherwise, so the sub-menus are
    // reached by the recursive call below.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        // A sub-menu is filed under its text alone, so two with the same text would overwrite each
        // other. Entries with neither a sub-menu nor an id, such as separators, are skipped.
        if (item.subMenu != nullptr)
        {
            subMenus[item.text] = {item.text, item.isTicked, item.isEnabled};
            collect(*item.subMenu, items, subMenus);
        }
        else if (item.itemID != 0)
            items[item.itemID] = {item.text, item.isTicked, item.isEnabled};
    }
}

// The whole menu flattened: items of every level share one map, since their ids are taken to be
// unique across the sub-menus.
struct Menu
{
    std::map<int, Entry> items;
    std::map<juce::String, Entry> subMenus;
    // Ids come out in ascending order because the map is sorted by key, so an expected list must
    // be sorted before it is compared. The ticks of sub-menus are not included.
    std::vector<int> ticked() const
    {
        std::vector<int> ids;
        for (const auto& [id, e] : items)
            if (e.ticked)
                ids.push_back(id);
        return ids;
    }
};

// A snapshot of a menu built for this call. It does not follow later changes, so the tests call
// this again after each change they want to see.
Menu describe(SettingsMenu& settings)
{
    Menu m;
    collect(settings.build(), m.items, m.subMenus);
    return m;
}

// A valid scale: lines starting with ! are comments, the first other line is the description, then
// come the count and that many pitches. A pitch with a point is in cents, so five steps of 1200 /
// 5 = 240 end at 2/1, the octave. The tests expect the description as the scale's name.
const char* const fiveStepScale = "! five.scl\n"
                                  "!\n"
                                  "Five equal steps\n"
                                  " 5\n"
                                  "!\n"
                                  "240.0\n"
                                  "480.0\n"
                                  "720.0\n"
                                  "960.0\n"
                                  "2/1\n";

// Twelve keys a period, A (key 69) at 432 Hz.
const char* const a432Mapping =
    "! a432.kbm\n12\n0\n127\n60\n69\n432.0\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";

class SettingsMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.createDirectory();
        // The hook has to be in place before a load item is chosen, because choosing one asks for
        // a file at once.
        menu().setFileDialog(dialogs.hook());
    }
    void TearDown() override { folder.deleteRecursively(); }

    SettingsMenu& menu() { return e.panel().getSettingsMenu(); }
    tavemark::InfoBar& infoBar() { return e.panel().getInfoBar(); }

    // Takes the length separately so that content with a zero byte in it reaches the file whole.
    juce::File write(const juce::String& name, const void* data, size_t size)
    {
        auto f = folder.getChildFile(name);
        f.replaceWithData(data, size);
        if (size == 0)
            f.create(); // writing no bytes writes no file
        return f;
    }
    // For plain text only: strlen stops at the first zero byte, so binary content needs the
    // overload above.
    juce::File write(const juce::String& name, const char* content)
    {
        return write(name, content, strlen(content));
    }

    // Chooses a load item and answers its dialog with the file.
    void loadThroughMenu(int itemId, const juce::File& file)
    {
        // Choosing the item only files a request; the file is read once the answer arrives. The
        // check for an empty list also keeps size() - 1 below from wrapping round to a huge index.
        menu().handleResult(itemId);
        ASSERT_FALSE(dialogs.requests.empty());
        dialogs.answer(file, dialogs.requests.size() - 1);
    }

    kf::test::OpenEditor e{1.0f, false};
    DialogStandIn dialogs;
    // Only picks a name not yet taken; SetUp creates the folder. As the name was free, the
    // recursive delete in TearDown removes nothing but what the test wrote.
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("korva-settings-menu", {});
};

TEST_F(SettingsMenuTest, TheItemsShowTheProcessorsSettings)
{
    // Bend items have the id base plus the range in semitones, while wheel and pressure items have
    // base plus their place in the list. The settings are given in the order bend range, MPE,
    // wheel, pressure, program change: {24, true, Off, Vibrato, false} ticks MPE, bend 24, wheel
    // entry 3 and pressure entry 1, and leaves program change unticked.
    const struct
    {
        const char* name;
        InstrumentSettings settings;
        std::vector<int> ticked; // besides equal temperament, which is ticked while untuned
    } cases[] = {
        {"defaults",
         {},
         {SettingsMenu::programChangeId, SettingsMenu::bendItemBase + 2, SettingsMenu::wheelItemBase + 0,
          SettingsMenu::pressureItemBase + 0}},
        {"everything moved",
         {24, true, WheelTarget::Off, PressureTarget::Vibrato, false},
         {SettingsMenu::mpeId, SettingsMenu::bendItemBase + 24, SettingsMenu::wheelItemBase + 3,
          SettingsMenu::pressureItemBase + 1}},
        {"smallest range, timbre, no pressure",
         {1, false, WheelTarget::Timbre, PressureTarget::Off, true},
         {SettingsMenu::programChangeId, SettingsMenu::bendItemBase + 1, SettingsMenu::wheelItemBase + 1,
          SettingsMenu::pressureItemBase + 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set on the processor behind the menu's back: the ticks must come from the processor's
        // current settings and not from what was last chosen in the menu.
        e.processor.setInstrumentSettings(c.settings);
        const auto m = describe(menu());
        // Equal temperament is ticked in every case because no tuning is loaded here. Sorting puts
        // its id where ticked() reports it.
        auto expected = c.ticked;
        expected.push_back(SettingsMenu::equalTemperamentId);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(m.ticked(), expected);
    }

    // The full lists, in the settings' own names, and the notes that cannot be chosen.
    const auto m = describe(menu());
    // The plus-minus sign is spelled as its two UTF-8 bytes, so the comparison does not depend on
    // the encoding of the source file.
    for (int st = 1; st <= 24; ++st)
        EXPECT_EQ(m.items.at(SettingsMenu::bendItemBase + st).text,
                  juce::String::fromUTF8("\xc2\xb1") + juce::String(st));
    // The ids just outside 1 to 24 must be absent; a list starting at 0 or running one too far
    // would show up here.
    EXPECT_EQ(m.items.count(SettingsMenu::bendItemBase + 0), 0u);
    EXPECT_EQ(m.items.count(SettingsMenu::bendItemBase + 25), 0u);
    EXPECT_EQ(m.items.at(SettingsMenu::wheelItemBase + 2).text, "BOTH");
    EXPECT_EQ(m.items.at(SettingsMenu::pressureItemBase + 0).text, "BRIGHTNESS");
    // at() throws for a missing id, so this also requires the note to be in the menu.
    EXPECT_FALSE(m.items.at(SettingsMenu::mpeMembersNoteId).enabled);
    EXPECT_EQ(m.items.count(SettingsMenu::scaleNameId), 0u); // no scale, no name
    for (const auto which :
         {SettingsText::tuning, SettingsText::bendRange, SettingsText::modWheel, SettingsText::pressure})
        EXPECT_EQ(m.subMenus.count(text(which)), 1u) << text(which);
}

TEST_F(SettingsMenuTest, ChoosingAnItemChangesOnlyItsSetting)
{
    const InstrumentSettings start{};
    // Builds an expectation from the defaults with one field changed. As the whole struct is
    // compared below, a choice that also altered another setting would fail.
    const auto with = [&](auto change)
    {
        auto s = start;
        change(s);
        return s;
    };
    // MPE starts off and program change on, so choosing each of these toggles moves it in the
    // opposite direction. The other valid ids pick a value directly.
    const struct
    {
        int id;
        InstrumentSettings expected;
    } cases[] = {
        {SettingsMenu::mpeId, with([](auto& s) { s.mpe = true; })},
        {SettingsMenu::programChangeId, with([](auto& s) { s.programChange = false; })},
        {SettingsMenu::bendItemBase + 1, with([](auto& s) { s.bendRange = 1; })},
        {SettingsMenu::bendItemBase + 12, with([](auto& s) { s.bendRange = 12; })},
        {SettingsMenu::bendItemBase + 24, with([](auto& s) { s.bendRange = 24; })},
        {SettingsMenu::wheelItemBase + 1, with([](auto& s) { s.wheelTarget = WheelTarget::Timbre; })},
        {SettingsMenu::wheelItemBase + 2, with([](auto& s) { s.wheelTarget = WheelTarget::Both; })},
        {SettingsMenu::wheelItemBase + 3, with([](auto& s) { s.wheelTarget = WheelTarget::Off; })},
        {SettingsMenu::pressureItemBase + 1,
         with([](auto& s) { s.pressureTarget = PressureTarget::Vibrato; })},
        {SettingsMenu::pressureItemBase + 2, with([](auto& s) { s.pressureTarget = PressureTarget::Off; })},
        // Dismissed, the notes that cannot be chosen and ids beyond the lists change nothing.
        {0, start},
        {-1, start},
        {SettingsMenu::bendItemBase + 0, start},
        {SettingsMenu::bendItemBase + 25, start},
        {SettingsMenu::mpeMembersNoteId, start},
        {SettingsMenu::scaleNameId, start},
        {SettingsMenu::wheelItemBase + 4, start},
        {SettingsMenu::pressureItemBase + 3, start},
    };
    for (const auto& c : cases)
    {
        // Back to the defaults before every case, so no result depends on the case before it.
        e.processor.setInstrumentSettings(start);
        menu().handleResult(c.id);
        EXPECT_TRUE(e.processor.getInstrumentSettings() == c.expected) << "item " << c.id;
    }
    // Holds for the whole table: none of these ids may open a file dialog or touch the tuning.
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_FALSE(e.processor.isTuned());

    // A toggle chosen twice is back where it was, and the menu ticks what was chosen.
    e.processor.setInstrumentSettings(start);
    menu().handleResult(SettingsMenu::mpeId);
    // Read from a newly built menu, since an earlier snapshot would still show the old tick.
    EXPECT_TRUE(describe(menu()).items.at(SettingsMenu::mpeId).ticked);
    menu().handleResult(SettingsMenu::mpeId);
    EXPECT_FALSE(e.processor.getInstrumentSettings().mpe);
}

TEST_F(SettingsMenuTest, AGoodScaleAndMappingLoadAndTheBarSaysSo)
{
    loadThroughMenu(SettingsMenu::loadScaleId, write("five.scl", fiveStepScale));
    const auto& request = dialogs.requests.back().request;
    EXPECT_FALSE(request.saving);
    EXPECT_EQ(request.filters, "*.scl");
    EXPECT_EQ(request.title, text(SettingsText::chooseScale));
    EXPECT_EQ(request.flags,
              juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    EXPECT_TRUE(e.processor.isTuned());
    // The name is the description line inside the file, not the file name five.scl.
    EXPECT_EQ(e.processor.getScaleName(), "Five equal steps");
    EXPECT_EQ(infoBar().getDisplayedText(), text(SettingsText::scaleLoaded) + "Five equal steps");
    EXPECT_EQ(infoBar().getMessageKind(), tavemark::InfoBar::Message::note);
    auto m = describe(menu());
    EXPECT_FALSE(m.items.at(SettingsMenu::equalTemperamentId).ticked);
    EXPECT_EQ(m.items.at(SettingsMenu::scaleNameId).text,
              text(SettingsText::scalePrefix) + "Five equal steps");
    EXPECT_FALSE(m.items.at(SettingsMenu::scaleNameId).enabled);
    // The sub-menu's own entry is ticked as well while a tuning is in force, so this shows without
    // opening it.
    EXPECT_TRUE(m.subMenus.at(text(SettingsText::tuning)).ticked);

    // A mapping over the scale: both in force, both named.
    e.processor.useEqualTemperament();
    loadThroughMenu(SettingsMenu::loadMappingId, write("a432.kbm", a432Mapping));
    EXPECT_EQ(dialogs.requests.back().request.filters, "*.kbm");
    // Unlike the scale, the mapping goes by the name of its file.
    EXPECT_EQ(e.processor.getKeyboardMappingName(), "a432.kbm");
    EXPECT_EQ(infoBar().getDisplayedText(), text(SettingsText::mappingLoaded) + "a432.kbm");
    m = describe(menu());
    EXPECT_EQ(m.items.at(SettingsMenu::mappingNameId).text, text(SettingsText::mappingPrefix) + "a432.kbm");

    // Back to equal temperament: nothing of either file is left.
    menu().handleResult(SettingsMenu::equalTemperamentId);
    EXPECT_FALSE(e.processor.isTuned());
    EXPECT_EQ(infoBar().getDisplayedText(), text(SettingsText::backToEqual));
    m = describe(menu());
    EXPECT_TRUE(m.items.at(SettingsMenu::equalTemperamentId).ticked);
    // Each count is 0 or 1, so the sum is 0 only when both names are gone from the menu.
    EXPECT_EQ(m.items.count(SettingsMenu::scaleNameId) + m.items.count(SettingsMenu::mappingNameId), 0u);
}

TEST_F(SettingsMenuTest, ARefusedFileShowsItsReasonAndChangesNothing)
{
    // A scale is loaded first so that a refused file has something to lose: each case below must
    // leave this one in force.
    loadThroughMenu(SettingsMenu::loadScaleId, write("five.scl", fiveStepScale));
    ASSERT_EQ(e.processor.getScaleName(), "Five equal steps");
    // A deep copy is needed: copies of a ValueTree share their data, so a plain one would change
    // along with the processor's state and the comparison below could never fail.
    const auto stateBefore = e.processor.getParameterState().state.createCopy();

    // The scale is the one that loads elsewhere, so only its size can get it refused. Its 63 bytes
    // plus kMaxBytes + 1 - 63 line ends make kMaxBytes + 1, a single byte over the cap.
    std::string oversize(fiveStepScale);
    oversize.append(kf::TuningFile::kMaxBytes + 1 - oversize.size(), '\n'); // blank lines past the cap
    // The zero byte is what makes this binary. The space after \0 matters: with the 5 directly
    // behind it, the two would form one octal escape. Of the 15 bytes sizeof counts, the last is
    // the literal's own terminator, so the table passes sizeof - 1 = 14.
    const char binary[] = "Binary\0 5\n100\n";
    // An empty reason means the exact wording is not fixed here; such a case takes the looser
    // check in the loop.
    const struct
    {
        const char* name;
        std::string content;
        int item;
        juce::String reason; // the processor's own, or the reader's
    } cases[] = {
        {"no-count.scl", "! no count\nJust a description\n", SettingsMenu::loadScaleId,
         "The scale file has no note count."},
        {"huge.scl", oversize, SettingsMenu::loadScaleId, text(SettingsText::fileTooLarge)},
        {"binary.scl", std::string(binary, sizeof(binary) - 1), SettingsMenu::loadScaleId,
         text(SettingsText::fileBinary)},
        {"empty.kbm", "", SettingsMenu::loadMappingId, "The keyboard mapping file is empty."},
        {"short.kbm", "! ends early\n12\n0\n127\n", SettingsMenu::loadMappingId, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        loadThroughMenu(c.item, write(c.name, c.content.data(), c.content.size()));
        const auto shown = infoBar().getDisplayedText();
        if (c.reason.isNotEmpty())
        {
            EXPECT_EQ(shown, kf::ui::refusalText(c.name, c.reason, tavemark::uiIsEnglish()));
        }
        else
        {
            // The refusal with no reason serves as the prefix, and at least 11 more characters
            // must follow it, so a message that names the file but gives no reason fails.
            EXPECT_TRUE(shown.startsWith(kf::ui::refusalText(c.name, {}, tavemark::uiIsEnglish()))) << shown;
            EXPECT_GT(shown.length(), kf::ui::refusalText(c.name, {}, tavemark::uiIsEnglish()).length() + 10);
        }
        // The message has to stay on a single line, whatever the reason's source puts into it.
        EXPECT_FALSE(shown.containsChar('\n'));
        EXPECT_EQ(infoBar().getMessageKind(), tavemark::InfoBar::Message::refusal);
        EXPECT_EQ(e.processor.getScaleName(), "Five equal steps");
        EXPECT_TRUE(e.processor.getKeyboardMappingName().isEmpty());
        // Compares the contents of the two trees, properties and children alike, so a partly
        // applied file would be noticed even if the names above still matched.
        EXPECT_TRUE(e.processor.getParameterState().state.isEquivalentTo(stateBefore));
    }

    // A file that is gone by the time it is read is refused the same way.
    loadThroughMenu(SettingsMenu::loadScaleId, folder.getChildFile("gone.scl"));
    EXPECT_EQ(infoBar().getDisplayedText(),
              kf::ui::refusalText("gone.scl", text(SettingsText::fileUnreadable), tavemark::uiIsEnglish()));
    EXPECT_EQ(e.processor.getScaleName(), "Five equal steps");
}

TEST_F(SettingsMenuTest, AScaleOfExactlyTheCapLoads)
{
    // The padding goes in front as one long comment line, which the reader has to skip. With 63
    // bytes of scale it is kMaxBytes - 64 marks and a line end, kMaxBytes bytes in total. Together
    // with the oversize case above this pins the limit: the cap itself loads, one byte more is
    // refused.
    std::string padded(fiveStepScale);
    padded.insert(0, std::string(kf::TuningFile::kMaxBytes - padded.size() - 1, '!') + "\n");
    ASSERT_EQ(padded.size(), kf::TuningFile::kMaxBytes);
    loadThroughMenu(SettingsMenu::loadScaleId, write("padded.scl", padded.data(), padded.size()));
    EXPECT_EQ(e.processor.getScaleName(), "Five equal steps") << infoBar().getDisplayedText();
}

TEST(TuningFile, TextIsDecodedAsUtf8OrElseLatin1)
{
    using kf::TuningFile;
    // In the last case 0xe9 is followed by a space, which is not valid UTF-8, so each byte of the
    // text is taken as one Latin-1 character: 0xe9 becomes c3 a9 and 0xb0 becomes c2 b0. The
    // literal is split before the 1 because a hex escape would otherwise take that digit in too.
    const struct
    {
        std::string bytes;
        juce::String text;
    } cases[] = {
        {"Plain\n", "Plain\n"},
        {"\xef\xbb\xbf"
         "Marked\n",
         "Marked\n"},                                               // a byte-order mark dropped
        {"Caf\xc3\xa9\n", juce::String::fromUTF8("Caf\xc3\xa9\n")}, // UTF-8
        {"Caf\xe9 n\xb0"
         "1\n",
         juce::String::fromUTF8("Caf\xc3\xa9 n\xc2\xb0"
                                "1\n")}, // Latin-1
    };
    for (const auto& c : cases)
    {
        const auto read = TuningFile::decode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(read.problem, TuningFile::Problem::none);
        EXPECT_EQ(read.text, c.text) << c.bytes;
    }
    // The length is given because the text has a zero byte in the middle; that byte alone makes
    // the content binary.
    EXPECT_EQ(TuningFile::decode("a\0b", 3).problem, TuningFile::Problem::binary);
    // A folder stands in for a file that cannot be read, and it exists on every system.
    EXPECT_EQ(TuningFile::read(juce::File::getSpecialLocation(juce::File::tempDirectory)).problem,
              TuningFile::Problem::unreadable);
}

TEST_F(SettingsMenuTest, AnAnswerAfterTheEditorClosedIsDropped)
{
    menu().handleResult(SettingsMenu::loadScaleId);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    // A second dialog replaces the first, whose answer then counts for nothing.
    menu().handleResult(SettingsMenu::loadMappingId);
    // Index 0 is the first request, which the mapping dialog has since replaced. The file is a
    // good scale, so staying untuned can only mean that the answer was dropped.
    dialogs.answer(write("five.scl", fiveStepScale), 0);
    EXPECT_FALSE(e.processor.isTuned());

    const auto file = write("five.scl", fiveStepScale);
    menu().handleResult(SettingsMenu::loadScaleId);
    // The processor outlives the editor, so it can still be asked below. The answer arrives when
    // the menu that requested it is gone, and must neither reach for the menu nor load the file.
    e.editor.reset();
    dialogs.answer(file, dialogs.requests.size() - 1);
    EXPECT_FALSE(e.processor.isTuned());
}

// On screen: the button under the mouse shows its help, a click opens the menu below it and
// the button draws itself open; dismissing the menu changes nothing.
TEST(SettingsMenuOnScreen, ClickingTheButtonOpensTheMenuBelowIt)
{
    kf::test::OpenEditor e(1.0f);
    e.editor->toFront(true);
    kf::test::pumpMessages(60);
    auto& button = e.childAs<tavemark::HeaderMenuButton>("settings");
    // hoverIdAt takes a point in the panel's coordinates. The button's bounds are relative to its
    // parent, so the parent's position is added, which is enough for a parent lying directly in
    // the panel.
    EXPECT_EQ(
        e.panel().hoverIdAt(button.getBounds().getCentre() + button.getParentComponent()->getPosition()),
        "settings");
    // Taken before the click, as the picture to compare the open button with.
    const auto closed = kf::test::renderComponent(button);
    const auto before = e.processor.getInstrumentSettings();

    // triggerClick only posts the click, so the menu cannot be there until the message loop has
    // run.
    button.triggerClick();
    kf::test::pumpMessages(150);
    ASSERT_TRUE(e.panel().getSettingsMenu().isShowing());
    EXPECT_TRUE(button.isMenuOpen());
    auto* window = kf::test::presetbar::openMenuWindow();
    ASSERT_NE(window, nullptr);
    // Allows the menu to overlap the button's lower edge by one pixel; a menu opened above the
    // button fails.
    EXPECT_GE(window->getScreenY(), button.getScreenBounds().getBottom() - 1);
    kf::test::saveForInspection(window->createComponentSnapshot(window->getLocalBounds()), "settings-menu");
    kf::test::saveForInspection(e.editor->createComponentSnapshot(e.editor->getLocalBounds()),
                                "settings-editor");
    // Open: the outline turns blue.
    const auto open = kf::test::renderComponent(button);
    // Compares with the closed picture instead of a fixed number, since that may already hold
    // pixels close to the blue. More than 20 must be added.
    EXPECT_GT(kf::test::countPixels(open, tavemark::TavemarkTheme::accentBlue, 30),
              kf::test::countPixels(closed, tavemark::TavemarkTheme::accentBlue, 30) + 20);

    // True only if a menu was open to be dismissed. The button and the menu learn of it through
    // the message loop, hence the pumping before the checks.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    kf::test::pumpMessages(100);
    EXPECT_FALSE(e.panel().getSettingsMenu().isShowing());
    EXPECT_FALSE(button.isMenuOpen());
    EXPECT_TRUE(e.processor.getInstrumentSettings() == before);
}

} // namespace
