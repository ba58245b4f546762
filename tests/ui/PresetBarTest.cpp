// The preset bar over a preset list held in memory: layout, the three modes, saving, deleting,
// the menu and its ids, the file dialogs, the display and the modified mark.
#include "ui/PresetBarTestSupport.h"
#include "ui/PresetSourceDouble.h"
#include "support/FileDialogs.h"

#include <set>

namespace TavemarkTheme = tavemark::TavemarkTheme;

namespace
{

using namespace kf::test::presetbar;
using kf::test::PresetSourceDouble;
using tavemark::PresetBar;
using Mode = PresetBar::Mode;

// The tests look for this blue in the rim, badge, menu headers, SAVE stripe and modified mark, and
// for the light tone below in names and labels. Pixel counts tell the parts apart by these two.
const juce::Colour accent{0xff378addu};
const juce::Colour nameColour{0xffeef4fbu};

// FACTORY: INIT alone, two TYPE groups, a preset of a category that is no TYPE (alone), a pack
// of two; then two user presets.
PresetSourceDouble sampleSource()
{
    PresetSourceDouble s;
    // Indices used throughout: 0 to 6 are FACTORY, with the pack at 5 and 6, and 7 and 8 are the
    // user presets "My Pad" and "Other". Moving an entry shifts the menu ids and log lines
    // expected below.
    s.entries = {{"INIT", ""},       {"Glass", "BELL"},    {"Sub", "BASS"},    {"Chime", "BELL"},
                 {"Odd One", ""},    {"BANK 00", "bank"},  {"BANK 01", "bank"}, {"My Pad", ""},
                 {"Other", ""}};
    s.numFactory = 7;
    // Being listed here makes "bank" a pack with a delete item in its sub-menu. BELL and BASS are
    // plain groups and get none.
    s.packs = {"bank"};
    s.current = 0;
    return s;
}

// The source belongs to the fixture and so outlives the bars made inside the tests, which lets a
// test look at its log and its onChange after a bar has gone.
class PresetBarWithDouble : public PresetBarTestBase
{
protected:
    PresetSourceDouble source = sampleSource();
};

// ---------------------------------------------------------------------------------------------
// Layout

struct LayoutCase
{
    // The size given to the bar, then what is expected: top and height of the row, width of the
    // display, and the left edge of "<".
    int width, height;
    int y, h, d, x0;
};

TEST_F(PresetBarWithDouble, LayoutFollowsTheWidthAndCentresARowInATallBar)
{
    // The values fit a display of half of what is left after 168 fixed pixels, but at least 120,
    // with the row ending at the right edge. For 504: (504 - 168) / 2 = 168, and "<" at 504 - 168
    // - 168 = 168. For 300 the half would be 66, so 120 is used and "<" stands at 12. In a 37 high
    // bar the 28 pixel row starts at (37 - 28) / 2, rounded down to 4.
    const LayoutCase cases[] = {
        {504, 44, 8, 28, 168, 168}, // the editor's header
        {504, 36, 0, 36, 168, 168}, // not above 36: the whole height
        {504, 37, 4, 28, 168, 168},
        {700, 28, 0, 28, 266, 266},
        {410, 44, 8, 28, 121, 121},
        {300, 44, 8, 28, 120, 12},  // the display keeps 120 pixels
        {200, 30, 0, 30, 120, -88}, // and the group runs off the left edge rather than squeeze
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        PresetBar bar(source);
        bar.setSize(c.width, c.height);
        const auto at = [&](const char* id) { return part(bar, id).getBounds(); };
        using R = juce::Rectangle<int>;
        EXPECT_EQ(at("presetPrevious"), R(c.x0, c.y, 22, c.h));
        EXPECT_EQ(at("presetDisplay"), R(c.x0 + 28, c.y, c.d, c.h));
        // The name field takes the display's place, a pixel lower and two pixels less high, so the
        // display's rim area is not covered by it.
        EXPECT_EQ(at("presetName"), R(c.x0 + 28, c.y + 1, c.d, c.h - 2));
        EXPECT_EQ(at("presetNext"), R(c.x0 + c.d + 34, c.y, 22, c.h));
        EXPECT_EQ(at("presetSave"), R(c.x0 + c.d + 62, c.y, 50, c.h));
        EXPECT_EQ(at("presetDelete"), R(c.x0 + c.d + 118, c.y, 50, c.h));
        // The question runs from "<" to the left edge of SAVE, over the display and ">", which are
        // hidden while it is asked.
        EXPECT_EQ(at("presetQuestion"), R(c.x0, c.y, c.d + 62, c.h));
        // YES and NO stand where SAVE and DEL stood, inside the bar.
        EXPECT_EQ(at("presetConfirm"), at("presetSave"));
        EXPECT_EQ(at("presetCancel"), at("presetDelete"));
        EXPECT_EQ(at("presetCancel").getRight(), c.width);
    }
}

// ---------------------------------------------------------------------------------------------
// DEL, confirming and deleting

TEST_F(PresetBarWithDouble, DeleteIsEnabledOnlyForAUserPresetOrNone)
{
    PresetBar bar(source);
    auto& del = button(bar, "presetDelete");
    // Index 7 is the first past the seven factory entries. With nothing current (-1) DEL stays
    // enabled too.
    const struct
    {
        int current;
        bool enabled;
    } cases[] = {{0, false}, {4, false}, {6, false} /* pack preset */, {7, true}, {8, true}, {-1, true}};
    for (const auto& c : cases)
    {
        source.current = c.current;
        // Writing source.current directly tells nobody, so the notification is sent by hand.
        source.onChange(); // the bar hears of every change through the source
        EXPECT_EQ(del.isEnabled(), c.enabled) << c.current;
    }
}

TEST_F(PresetBarWithDouble, DeleteOnAFactoryPresetDoesNothing)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    source.current = 5;
    bar.refresh();
    click(button(bar, "presetDelete")); // disabled: the click does not arrive
    // Calling onClick directly goes round the disabled state, so this reaches the check inside the
    // action. Without that check a factory preset could get as far as the question.
    button(bar, "presetDelete").onClick(); // and the action itself refuses
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    EXPECT_TRUE(source.log.empty());
}

TEST_F(PresetBarWithDouble, DeletingAUserPresetAsksAndYesDeletesNoKeeps)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    source.load(7);
    // load() writes to the log as well. Clearing it lets the checks below see nothing but what the
    // bar asks for.
    source.log.clear();
    EXPECT_EQ(visibleParts(bar),
              juce::StringArray({"presetPrevious", "presetDisplay", "presetNext", "presetSave", "presetDelete",
                                 "presetSearch", "presetFavourite"}));

    click(button(bar, "presetDelete"));
    EXPECT_EQ(bar.getMode(), Mode::confirming);
    EXPECT_EQ(question(bar).getText(), "DELETE  \"My Pad\"  ?");
    EXPECT_EQ(visibleParts(bar), juce::StringArray({"presetQuestion", "presetConfirm", "presetCancel"}));
    saveForInspection(renderOnHeader(bar), "confirm-preset");

    click(button(bar, "presetCancel"));
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    // Nothing reaches the source before YES: neither opening the question nor NO leaves a call in
    // the log.
    EXPECT_TRUE(source.log.empty());
    EXPECT_EQ(visibleParts(bar),
              juce::StringArray({"presetPrevious", "presetDisplay", "presetNext", "presetSave", "presetDelete",
                                 "presetSearch", "presetFavourite"}));

    click(button(bar, "presetDelete"));
    click(button(bar, "presetConfirm"));
    EXPECT_EQ(source.log, std::vector<std::string>{"deleteCurrent"});
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    EXPECT_EQ(source.current, -1);
    EXPECT_TRUE(button(bar, "presetDelete").isEnabled()); // nothing current: DEL stays on

    // With nothing current the question names no preset, and YES deletes nothing.
    source.log.clear();
    click(button(bar, "presetDelete"));
    EXPECT_EQ(question(bar).getText(), "DELETE  \"(no preset)\"  ?");
    click(button(bar, "presetConfirm"));
    EXPECT_EQ(source.log, std::vector<std::string>{"deleteCurrent"});
    // Nine entries less the one deleted above. The second YES still calls deleteCurrent, but with
    // nothing current the source removes nothing.
    EXPECT_EQ(source.size(), 8);
    EXPECT_EQ(bar.getMode(), Mode::browsing);
}

TEST_F(PresetBarWithDouble, DeletingAPackFromTheMenuAsksAndYesDeletesNoKeeps)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    // Building the menu fills the list that the 3001-and-up ids refer to. Groups stand in order of
    // first appearance and plain TYPE groups count too, so "bank" is third and its delete item is
    // 3003.
    bar.buildMenu();
    ASSERT_EQ(bar.getPackNames(), juce::StringArray({"BELL", "BASS", "bank"}));

    bar.handleMenuResult(3003);
    EXPECT_EQ(bar.getMode(), Mode::confirming);
    EXPECT_EQ(question(bar).getText(), "DELETE PACK  \"bank\"  ?");
    saveForInspection(renderOnHeader(bar), "confirm-pack");
    click(button(bar, "presetCancel"));
    EXPECT_TRUE(source.log.empty());

    bar.handleMenuResult(3003);
    click(button(bar, "presetConfirm"));
    EXPECT_EQ(source.log, std::vector<std::string>{"deletePack bank"});
    EXPECT_EQ(bar.getMode(), Mode::browsing);

    // After a pack question, DEL asks about the preset again, not the pack.
    source.log.clear();
    source.load(8);
    // A pack question is opened and refused in between. If the bar kept the pack's name after NO,
    // the YES further down would log "deletePack bank" instead of deleteCurrent.
    bar.handleMenuResult(3003);
    click(button(bar, "presetCancel"));
    click(button(bar, "presetDelete"));
    click(button(bar, "presetConfirm"));
    EXPECT_EQ(source.log, (std::vector<std::string>{"load 8", "deleteCurrent"}));

    // Ids past the groups of the last menu do nothing.
    source.log.clear();
    // One past the third group, then one before the first: both ends of the range are checked
    // against the groups there are.
    bar.handleMenuResult(3004);
    bar.handleMenuResult(3000);
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    EXPECT_TRUE(source.log.empty());
}

// ---------------------------------------------------------------------------------------------
// SAVE and the name field

TEST_F(PresetBarWithDouble, SaveOpensAnEmptyFocusedFieldAndReturnSavesTheTrimmedName)
{
    PresetBar bar(source);
    // Keyboard focus needs a component that is on screen, so the bar is put in a window here.
    OnScreen screen(bar);
    auto& field = nameField(bar);

    click(button(bar, "presetSave"));
    EXPECT_EQ(bar.getMode(), Mode::naming);
    EXPECT_EQ(visibleParts(bar),
              juce::StringArray({"presetPrevious", "presetNext", "presetSave", "presetDelete", "presetName",
                                 "presetSearch", "presetFavourite"}));
    EXPECT_TRUE(field.hasKeyboardFocus(false));
    field.insertTextAtCaret("  Bright Pad  ");
    saveForInspection(renderOnHeader(bar), "naming");
    press(field, juce::KeyPress::returnKey);

    // The outer spaces are gone and the inner one is kept. A single log entry also shows that
    // closing the field, which takes its focus away, does not save a second time.
    EXPECT_EQ(source.log, std::vector<std::string>{"saveAs Bright Pad"});
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    EXPECT_FALSE(field.isVisible());
    EXPECT_TRUE(display(bar).isVisible());
    EXPECT_EQ(source.currentName(), "Bright Pad");

    // The field opens empty again.
    click(button(bar, "presetSave"));
    EXPECT_EQ(field.getText(), "");
}

TEST_F(PresetBarWithDouble, SpacesEscapeAndFocusLossCloseTheFieldWithoutSaving)
{
    PresetBar bar(source);
    OnScreen screen(bar);
    auto& field = nameField(bar);

    click(button(bar, "presetSave"));
    field.insertTextAtCaret("    ");
    // Trimmed, four spaces leave an empty name, so Return closes the field as Escape does and the
    // source is not asked to save.
    press(field, juce::KeyPress::returnKey);
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    EXPECT_FALSE(field.isVisible());

    click(button(bar, "presetSave"));
    field.insertTextAtCaret("Typed");
    press(field, juce::KeyPress::escapeKey);
    EXPECT_EQ(bar.getMode(), Mode::browsing);

    click(button(bar, "presetSave"));
    field.insertTextAtCaret("Typed");
    ASSERT_TRUE(field.hasKeyboardFocus(false));
    field.giveAwayKeyboardFocus();
    // The loss of focus is delivered through the message loop, so the mode is read after it has
    // run.
    pump();
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    EXPECT_TRUE(display(bar).isVisible());

    // Stepping to another preset or asking to delete leaves the field as a click elsewhere does.
    click(button(bar, "presetSave"));
    click(button(bar, "presetNext"));
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    // The step above went from INIT to another factory preset, for which DEL is disabled. A user
    // preset has to be current before the question can open.
    source.load(7);
    click(button(bar, "presetSave"));
    click(button(bar, "presetDelete"));
    EXPECT_EQ(bar.getMode(), Mode::confirming);
    EXPECT_FALSE(field.isVisible());
    pump(); // the field's loss of focus arrives now and must not end the question
    EXPECT_EQ(bar.getMode(), Mode::confirming);

    // The log is not empty here, since stepping and load(7) wrote to it. So each call is checked
    // for the prefix instead: rfind with position 0 returns 0 when the text starts with "saveAs".
    for (const auto& call : source.log)
        EXPECT_NE(call.rfind("saveAs", 0), 0u) << call;
}

TEST_F(PresetBarWithDouble, AFailedSaveChangesNothingShown)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    // Taken before the failure is switched on, as the picture the bar must come back to pixel for
    // pixel.
    const auto before = renderOnHeader(bar);
    source.operationsSucceed = false;
    click(button(bar, "presetSave"));
    nameField(bar).insertTextAtCaret("Refused");
    press(nameField(bar), juce::KeyPress::returnKey);
    // The request did reach the source and was refused there, so the unchanged picture is not owed
    // to a save that was never tried.
    EXPECT_EQ(source.log, std::vector<std::string>{"saveAs Refused"});
    EXPECT_EQ(bar.getMode(), Mode::browsing);
    EXPECT_TRUE(samePixels(renderOnHeader(bar), before));
}

// ---------------------------------------------------------------------------------------------
// The menu

juce::StringArray describe(const juce::PopupMenu& menu) { return describeMenu(menu); }

TEST_F(PresetBarWithDouble, MenuGroupsTheFactorySectionAndListsUserPresetsAndFileActions)
{
    source.current = 6;
    PresetBar bar(source);
    // In these lines the number in brackets is the item id and a star is the tick. A group stands
    // where its first member was and gathers the later ones, so Chime moves up beside Glass but
    // keeps id 4 and badge F04, both taken from its place in the list. The tick of a current
    // preset inside a group also shows on the group.
    const juce::StringArray expected{"header FACTORY",
                                     "[1] F01  INIT",
                                     "sub BELL",
                                     "  [2] F02  Glass",
                                     "  [4] F04  Chime",
                                     "sub BASS",
                                     "  [3] F03  Sub",
                                     "[5] F05  Odd One",
                                     "sub bank *",
                                     "  [6] F06  BANK 00",
                                     "  [7] F07  BANK 01 *",
                                     "  ---",
                                     "  [3003] Delete this pack...",
                                     "---",
                                     "header USER",
                                     "[1001] U01  My Pad",
                                     "[1002] U02  Other",
                                     "---",
                                     "[2001] Export current...",
                                     "[2002] Import..."};
    EXPECT_EQ(describe(bar.buildMenu()), expected);

    // A user preset current: its item ticked, no sub-menu.
    source.current = 8;
    // No refresh() or onChange is needed after changing the source: the menu is built from what
    // the source says at the time of the call.
    const auto lines = describe(bar.buildMenu());
    EXPECT_TRUE(lines.contains("[1002] U02  Other *"));
    EXPECT_TRUE(lines.contains("sub bank"));
}

TEST_F(PresetBarWithDouble, MenuWithoutUserPresetsOrFileActionsHasNeitherSection)
{
    // Cuts the list to the seven factory entries, leaving no user preset.
    source.entries.resize(7);
    source.fileActions = false;
    PresetBar bar(source);
    const auto lines = describe(bar.buildMenu());
    EXPECT_FALSE(lines.contains("header USER"));
    EXPECT_FALSE(lines.contains("[2001] Export current..."));
    // The pack's last item also ends the whole menu, so no separator is left standing after it
    // with nothing below.
    EXPECT_EQ(lines[lines.size() - 1], "  [3003] Delete this pack...");
}

TEST_F(PresetBarWithDouble, AHundredFactoryPresetsReadF100)
{
    source.entries.clear();
    for (int i = 0; i < 100; ++i)
        source.entries.push_back({"P" + juce::String(i + 1), ""});
    source.numFactory = 100;
    source.current = 99;
    PresetBar bar(source);
    const auto lines = describe(bar.buildMenu());
    EXPECT_TRUE(lines.contains("[100] F100  P100 *"));
    // Places are padded to two digits and grow to three when they need it, hence F09 beside F100.
    EXPECT_TRUE(lines.contains("[9] F09  P9"));
    EXPECT_EQ(PresetBar::LcdDisplay::badgeText(99, 100), "F100");
}

TEST_F(PresetBarWithDouble, ChosenIdsLoadOpenDialogsOrDoNothing)
{
    PresetBar bar(source);
    DialogStandIn dialogs;
    bar.setFileDialog(dialogs.hook());
    bar.buildMenu();
    // An empty call means the id must leave no trace in the log. Factory ids are the index plus
    // one and user ids start at 1001, so 1500 is the 500th user preset: 7 + 499 = 506, which the
    // bar passes on although the list ends at 8.
    const struct
    {
        int id;
        const char* call;
    } cases[] = {{1, "load 0"},  {4, "load 3"},  {7, "load 6"}, {1001, "load 7"}, {1002, "load 8"},
                 {0, ""},        {-1, ""},       {1500, "load 506"} /* the source refuses it */,
                 {2000, ""},     {2003, ""},     {2999, ""}};
    for (const auto& c : cases)
    {
        source.log.clear();
        bar.handleMenuResult(c.id);
        EXPECT_EQ(source.lastCall(), c.call) << c.id;
        EXPECT_EQ(bar.getMode(), Mode::browsing) << c.id;
    }
    EXPECT_TRUE(dialogs.requests.empty());
    bar.handleMenuResult(2001);
    bar.handleMenuResult(2002);
    // Export and import go to the dialog and not straight to the source. The order of the requests
    // tells the two ids apart: 2001 saves, 2002 opens.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[0].request.saving);
    EXPECT_FALSE(dialogs.requests[1].request.saving);
}

TEST_F(PresetBarWithDouble, EveryItemOfAVeryLongListLoadsItsOwnEntry)
{
    // Past a thousand FACTORY entries and 999 user presets the short ids would run into the
    // file actions and the pack items; every item must still load the entry it shows.
    source.entries.clear();
    source.packs = {"big"};
    // 2000 entries in the pack, 100 factory entries outside it and 1100 user presets make 3200
    // items to load. This is enough to pass each of the id ranges around 1001, 2001 and 3001.
    for (int i = 0; i < 2100; ++i)
        source.entries.push_back({"E" + juce::String(i), i < 2000 ? "big" : ""});
    for (int n = 0; n < 1100; ++n)
        source.entries.push_back({"N" + juce::String(n), ""});
    source.numFactory = 2100;
    PresetBar bar(source);
    const auto menu = bar.buildMenu();

    std::set<int> ids;
    int items = 0;
    // The true makes the iterator go down into sub-menus; without it the 2000 entries of the pack
    // would be missed.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Headers, separators and the items that open a sub-menu carry id 0 and cannot be chosen.
        if (item.itemID == 0)
            continue;
        // insert() reports false for an id already seen, which would mean two items leading to the
        // same action.
        EXPECT_TRUE(ids.insert(item.itemID).second) << "id used twice: " << item.itemID;
        if (item.text == "Delete this pack...")
        {
            EXPECT_EQ(item.itemID, 3001);
            continue;
        }
        if (item.itemID == 2001 || item.itemID == 2002)
            continue;
        // "F0123  E122": the number after the letter is the entry's 1-based place in its section.
        const int number = item.text.substring(1).getIntValue();
        // User presets follow the factory section: number 5 under U is index 2100 + 5 - 1 = 2104.
        const int index = item.text.startsWithChar('F') ? number - 1 : source.numFactory + number - 1;
        source.log.clear();
        bar.handleMenuResult(item.itemID);
        // An assertion and not an expectation, so a shift in the ids stops at the first wrong item
        // instead of reporting thousands.
        ASSERT_EQ(source.lastCall(), "load " + std::to_string(index)) << item.text;
        // The index was worked out from the badge, so the name is compared as well: badge, name
        // and loaded entry must belong together.
        ASSERT_EQ(source.nameAt(index), item.text.fromFirstOccurrenceOf("  ", false, false));
        ++items;
    }
    // Guards against a menu that drops entries, since the loop alone would pass over a missing
    // item in silence. The delete, export and import items are not in this count.
    EXPECT_EQ(items, 3200);
    EXPECT_EQ(bar.getMode(), Mode::browsing);
}

TEST_F(PresetBarWithDouble, ClickingTheDisplayOpensTheMenuBelowItAndDismissingLoadsNothing)
{
    PresetBar bar(source);
    OnScreen screen(bar);
    auto& lcd = display(bar);
    // The event is made by hand and given straight to the display, with one click at (10, 10).
    // Opening the menu takes a turn of the message loop, hence the pump after it.
    lcd.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {}, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, &lcd, &lcd, juce::Time::getCurrentTime(), {10.0f, 10.0f},
                                   juce::Time::getCurrentTime(), 1, false));
    pump(100);
    ASSERT_TRUE(bar.isMenuShowing());
    auto* window = openMenuWindow();
    ASSERT_NE(window, nullptr);
    const auto displayOnScreen = lcd.getScreenBounds();
    // The menu may overlap the display's bottom edge by one pixel, but not cover more of it.
    EXPECT_GE(window->getScreenY(), displayOnScreen.getBottom() - 1);
    EXPECT_GE(window->getWidth(), displayOnScreen.getWidth());

    const auto picture = window->createComponentSnapshot(window->getLocalBounds());
    saveForInspection(picture, "menu");
    // Background, rim and the tinted FACTORY header.
    EXPECT_TRUE(near(picture.getPixelAt(window->getWidth() / 2, window->getHeight() - 4),
                     juce::Colour(0xff09090au), 2));
    // The rim is the accent laid at 65 % over the background. The tolerance is wider than for the
    // plain background above.
    EXPECT_TRUE(near(picture.getPixelAt(0, window->getHeight() / 2),
                     juce::Colour(0xff09090au).interpolatedWith(accent, 0.65f), 12));
    EXPECT_GT(countPixels(picture, {0, 0, window->getWidth(), 30}, accent, 40), 20);

    // Returns true when there was a menu to dismiss. The menu's result comes later through the
    // message loop, so the log is read after the pump.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    pump(100);
    EXPECT_FALSE(bar.isMenuShowing());
    EXPECT_TRUE(source.log.empty());
}

TEST_F(PresetBarWithDouble, ABarDestroyedWhileItsMenuIsOpenIgnoresTheMenu)
{
    {
        auto bar = std::make_unique<PresetBar>(source);
        OnScreen screen(*bar);
        bar->showMenu();
        pump(50);
        ASSERT_NE(openMenuWindow(), nullptr);
        // The bar goes first, while its window and the menu are still there. A menu callback
        // arriving after this must not touch the bar.
        bar.reset();
    }
    pump(100);
    EXPECT_EQ(openMenuWindow(), nullptr);
    EXPECT_TRUE(source.log.empty());
    // The source lives on after the bar, so the bar has to take its callback back. Left in place,
    // the next change of the source would call into a destroyed object.
    EXPECT_FALSE(static_cast<bool>(source.onChange));
}

// ---------------------------------------------------------------------------------------------
// Export and import

TEST_F(PresetBarWithDouble, ExportAsksForAFileNamedAfterThePresetAndExportsThePickedOne)
{
    source.load(7);
    source.log.clear();
    PresetBar bar(source);
    DialogStandIn dialogs;
    bar.setFileDialog(dialogs.hook());

    bar.handleMenuResult(PresetBar::exportItemId);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const auto& r = dialogs.requests[0].request;
    EXPECT_TRUE(r.saving);
    EXPECT_EQ(r.title, "Export preset");
    // The suggested name is the current preset's, made legal by exportFileName(), in the user's
    // documents folder.
    EXPECT_EQ(r.initialFile,
              juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("My Pad.kvfm"));
    EXPECT_EQ(r.filters, "*.kvfm;*.syx");
    EXPECT_EQ(r.flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                           juce::FileBrowserComponent::warnAboutOverwriting);

    // An empty File is how the dialog says that nothing was picked.
    dialogs.answer(juce::File());
    EXPECT_TRUE(source.log.empty()); // cancelled
    bar.handleMenuResult(PresetBar::exportItemId);
    const auto target = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("out.kvfm");
    dialogs.answer(target);
    EXPECT_EQ(source.log, std::vector<std::string>{"export " + target.getFullPathName().toStdString()});
}

TEST_F(PresetBarWithDouble, ExportFileNamesAreLegalAndKeepTheirDots)
{
    // Characters a file name cannot hold are dropped, not replaced: "a/b:c?*" becomes "abc". When
    // nothing is left the name falls back to "preset". The extension is added after the last dot,
    // so "Pad v1.2" does not lose its ".2".
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {{"My Pad", "My Pad.kvfm"},       {"Pad v1.2", "Pad v1.2.kvfm"},
                 {"a/b:c?*", "abc.kvfm"},         {"???", "preset.kvfm"},
                 {"", "preset.kvfm"},             {"E.PIANO <2>", "E.PIANO 2.kvfm"}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetBar::exportFileName(c.name), c.file) << c.name;
}

TEST_F(PresetBarWithDouble, ImportTakesAnExistingPickedFileOnly)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    DialogStandIn dialogs;
    bar.setFileDialog(dialogs.hook());

    bar.handleMenuResult(PresetBar::importItemId);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const auto& r = dialogs.requests[0].request;
    EXPECT_FALSE(r.saving);
    EXPECT_EQ(r.title, "Import preset");
    EXPECT_EQ(r.initialFile, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    EXPECT_EQ(r.filters, "*.kvfm;*.syx");
    EXPECT_EQ(r.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    // This reserves a name without creating a file, so the same path serves first as a missing
    // file and, once written, as an existing one.
    const juce::TemporaryFile temp(".syx");
    const auto folder = temp.getFile().getParentDirectory();
    // Three answers that must not reach the source: nothing picked, a path where no file exists,
    // and a folder, which exists but is no file.
    for (const auto& picked : {juce::File(), temp.getFile() /* not written yet */, folder})
    {
        bar.handleMenuResult(PresetBar::importItemId);
        dialogs.answer(picked);
    }
    EXPECT_TRUE(source.log.empty());

    ASSERT_TRUE(temp.getFile().replaceWithText("x"));
    bar.handleMenuResult(PresetBar::importItemId);
    dialogs.answer(temp.getFile());
    EXPECT_EQ(source.log, std::vector<std::string>{"import " + temp.getFile().getFullPathName().toStdString()});
    // The imported preset is current afterwards, at a user index. DEL was disabled for INIT, so
    // its being enabled shows that the bar followed.
    EXPECT_EQ(source.current, 7);
    EXPECT_TRUE(button(bar, "presetDelete").isEnabled());
}

TEST_F(PresetBarWithDouble, ANewDialogReplacesAnOpenOneAndAnswersToAGoneBarAreDropped)
{
    const juce::TemporaryFile temp(".syx");
    ASSERT_TRUE(temp.getFile().replaceWithText("x"));
    // Declared outside the block so that it outlives the bar and can still answer afterwards.
    DialogStandIn dialogs;
    {
        PresetBar bar(source);
        bar.setFileDialog(dialogs.hook());
        bar.chooseImportFile();
        bar.chooseExportFile();
        // Index 0 is the import request, the older of the two. Its answer names an existing file,
        // so it would be imported if the replaced dialog still counted.
        dialogs.answer(temp.getFile(), 0); // the import dialog was replaced
        EXPECT_TRUE(source.log.empty());
        bar.chooseImportFile();
    }
    dialogs.answer(temp.getFile()); // the bar is gone
    EXPECT_TRUE(source.log.empty());
}

TEST_F(PresetBarWithDouble, WithoutAStandInTheBarOpensOneDialogAndClosesItWhenItGoes)
{
    // A window on screen: the framework's own dialog on a bare Linux display, the system's on
    // Windows.
    // The system's dialog opens on a thread of its own: the windows are awaited (5 s at most).
    const auto dialogsAfterAWhile = [](const juce::StringArray& wanted)
    {
        auto titles = kf::test::openFileDialogTitles();
        // Polls in steps of 20 ms and returns as soon as the titles match. After 5000 ms it
        // returns what is open, so the comparison outside fails with the actual titles.
        for (int waited = 0; titles != wanted && waited < 5000; waited += 20)
        {
            pump(20);
            titles = kf::test::openFileDialogTitles();
        }
        return titles;
    };
    {
        PresetBar bar(source);
        OnScreen screen(bar);
        bar.chooseImportFile();
        pump(100);
        bar.chooseExportFile();
        pump(100);
        // The whole list is compared, so an import dialog still open beside the export one fails
        // here.
        EXPECT_EQ(dialogsAfterAWhile({"Export preset"}), juce::StringArray{"Export preset"});
    }
    pump(100);
    // The block above destroyed the bar with its dialog open; the dialog has to go with it.
    EXPECT_TRUE(dialogsAfterAWhile({}).isEmpty());
    EXPECT_TRUE(source.log.empty());
}

// ---------------------------------------------------------------------------------------------
// The display

TEST_F(PresetBarWithDouble, BadgeNamesTheSectionAndPlace)
{
    const struct
    {
        int index, factoryCount;
        // The place is counted from 1 within its section. Index 104 after 5 factory presets is 104
        // - 5 + 1 = 100, so U100. With no factory presets the first entry is already U01.
        const char* text;
    } cases[] = {{-1, 5, "---"}, {0, 5, "F01"}, {4, 5, "F05"}, {5, 5, "U01"}, {104, 5, "U100"}, {0, 0, "U01"}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetBar::LcdDisplay::badgeText(c.index, c.factoryCount), c.text);
}

TEST_F(PresetBarWithDouble, DisplayDrawsGlassRimBadgeAndName)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    auto& lcd = display(bar);
    // The points and areas below are in the display's own coordinates and hold for this size, so
    // the test stops here if the layout differs.
    ASSERT_EQ(lcd.getBounds(), juce::Rectangle<int>(196, 8, 168, 28));
    const auto image = renderComponent(lcd);
    saveForInspection(image, "display");

    EXPECT_TRUE(near(image.getPixelAt(100, 20), juce::Colour(0xff080809u), 1)); // glass
    EXPECT_TRUE(near(image.getPixelAt(80, 0), juce::Colour(0xff080809u).interpolatedWith(accent, 0.65f), 10)); // rim
    // Badge: tinted cell with blue text; the separator after it; the name in light text.
    EXPECT_TRUE(near(image.getPixelAt(6, 5), juce::Colour(0xff080809u).interpolatedWith(accent, 0.16f), 6));
    // The badge's text is told from its cell by the tolerance: the cell has just 16 % of the
    // accent mixed in, too far from the full blue to be counted.
    EXPECT_GT(countPixels(image, {4, 3, 32, 22}, accent, 30), 12);
    EXPECT_TRUE(near(image.getPixelAt(39, 14), juce::Colour(0xff2a2a34u), 6));
    EXPECT_GT(countPixels(image, {56, 4, 60, 20}, nameColour, 30), 20);
    // Shows that the area right of a short name is empty, which the modified mark tests rely on.
    EXPECT_EQ(countPixels(image, {120, 4, 40, 20}, nameColour, 60), 0); // "INIT" is short

    // Hovering brightens the rim.
    lcd.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, &lcd, &lcd, {}, {}, {}, 0, false));
    EXPECT_TRUE(lcd.isHovered());
    const auto hovered = renderComponent(lcd);
    EXPECT_GT(hovered.getPixelAt(80, 0).getBlue(), image.getPixelAt(80, 0).getBlue() + 20);
}

TEST_F(PresetBarWithDouble, ModifiedMarkFollowsTheNameAndStaysInsideWithALongName)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    auto& lcd = display(bar);
    const juce::Rectangle<int> markArea{100, 2, 68, 26}; // right of a short name

    // Set without a notification: the display asks the source for the state when it paints, and
    // the next line paints it.
    source.modified = true;
    const auto shortName = renderComponent(lcd);
    saveForInspection(shortName, "display-modified");
    // "INIT" ends about 30 pixels into the name area (x 56); the mark follows 4 pixels later.
    const int firstMarkColumn = [&]
    {
        // Looks column by column from the start of the name area at 56, past the badge, whose text
        // has the same blue. If no mark is found the -1 fails the lower bound below.
        for (int x = 56; x < 168; ++x)
            if (countPixels(shortName, {x, 4, 1, 20}, accent, 40) > 0)
                return x;
        return -1;
    }();
    EXPECT_GT(firstMarkColumn, 70);
    EXPECT_LT(firstMarkColumn, 110);

    source.entries[0].name = "A very long preset name that cannot fit";
    const auto longName = renderComponent(lcd);
    saveForInspection(longName, "display-modified-long");
    // The name stops short, the mark sits in the last 24 pixels, nothing beyond 8 from the edge.
    EXPECT_GT(countPixels(longName, {144, 4, 16, 20}, accent, 40), 3);
    // The display is 168 wide and the mark has to end 8 before the edge, at 160. Columns 161 to
    // 165 are looked at.
    EXPECT_EQ(countPixels(longName, {161, 4, 5, 20}, accent, 40), 0);

    source.modified = false;
    // The long name is still set, so the area is not empty; it is the blue of the mark that has to
    // be gone.
    EXPECT_EQ(countPixels(renderComponent(lcd), markArea, accent, 40), 0);
}

TEST_F(PresetBarWithDouble, TheTimerRepaintsTheDisplayWhenTheModifiedStateChanges)
{
    PresetBar bar(source);
    EXPECT_EQ(bar.getTimerInterval(), 125);
    OnScreen screen(bar);
    auto* peer = screen.component().getPeer();
    ASSERT_NE(peer, nullptr);
    // timerCallback() is called through the base class, where it is public whatever access the bar
    // gives its own override.
    juce::Timer& timer = bar;
    timer.stopTimer(); // ticks by hand from here on
    // The window paints from the message loop, one frame after another has reached the screen:
    // let it paint until it has nothing left to paint.
    const auto settle = [&]
    {
        // The display asks isModified() when it paints, so that counter shows whether anything was
        // painted. Starting from -1 makes at least one round run, a round without a new call ends
        // the loop, and 20 rounds is the limit.
        for (int i = 0, before = -1; i < 20 && before != source.isModifiedCalls; ++i)
        {
            before = source.isModifiedCalls;
            pump(40);
            peer->performAnyPendingRepaintsNow();
        }
    };
    const auto tickAndPaint = [&]
    {
        const int before = source.isModifiedCalls;
        timer.timerCallback();
        settle();
        return source.isModifiedCalls - before; // 1 for the tick, more when the display painted
    };
    // An unchanged tick repaints nothing. Other tests' windows share the display, and one of
    // them passing over the bar paints it once more; a bar that repaints on every tick paints
    // on all three ticks.
    const auto someTickPaintsNothing = [&]
    {
        bool quiet = false;
        // Exactly one call is the tick's own question with no painting after it. One such tick out
        // of three is enough.
        for (int i = 0; i < 3 && !quiet; ++i)
            quiet = tickAndPaint() == 1;
        return quiet;
    };
    // The window's first painting must be over before counting starts, or it would pass for a
    // repaint caused by the tick.
    settle();

    source.modified = true;
    // One call from the tick and at least one from the painting it caused.
    EXPECT_GE(tickAndPaint(), 2);
    EXPECT_TRUE(someTickPaintsNothing());
    source.modified = false;
    EXPECT_GE(tickAndPaint(), 2);
    EXPECT_TRUE(someTickPaintsNothing());
}

// ---------------------------------------------------------------------------------------------
// Buttons and the menu's look

TEST_F(PresetBarWithDouble, StampsAndArrowsInTheirColours)
{
    PresetBar bar(source);
    bar.setSize(504, 44);
    // The stripe over the top of the body: row 1, where the body is still its top colour.
    const auto stripe = [](juce::Button& b) { return renderComponent(b).getPixelAt(25, 1); };
    // What a stripe looks like over the body: 85 % of its colour mixed into the body's top colour.
    const auto onBody = [](juce::Colour c) { return juce::Colour(0xff1e1e26u).interpolatedWith(c, 0.85f); };
    const auto textPixels = [](juce::Button& b, juce::Colour c) { return countPixels(renderComponent(b), {8, 6, 34, 18}, c, 30); };
    auto& save = button(bar, "presetSave");
    auto& del = button(bar, "presetDelete");
    auto& yes = button(bar, "presetConfirm");
    auto& no = button(bar, "presetCancel");

    EXPECT_TRUE(near(stripe(save), onBody(accent), 4));
    EXPECT_GT(textPixels(save, nameColour), 10);
    EXPECT_FALSE(del.isEnabled()); // INIT is a factory preset
    EXPECT_TRUE(near(stripe(del), onBody(juce::Colour(0xff4a6070u)), 4));
    EXPECT_GT(textPixels(del, juce::Colour(0xff4a6070u)), 10);
    // Loading a user preset notifies the bar, which enables DEL. The same button is then expected
    // in yellow, where it was grey a line before.
    source.load(7);
    EXPECT_TRUE(near(stripe(del), onBody(juce::Colour(0xffe8c03du)), 4));
    EXPECT_GT(textPixels(del, juce::Colour(0xffe8c03du)), 10);
    EXPECT_TRUE(near(stripe(yes), onBody(juce::Colour(0xffe04848u)), 4));
    EXPECT_TRUE(near(stripe(no), onBody(juce::Colour(0xff4a6070u)), 4));
    EXPECT_GT(textPixels(no, nameColour), 10);

    // Pressed: the light turns round and the stripe is a pixel thinner.
    const auto atRest = renderComponent(save);
    // Sets the look of a held button without a mouse event, so SAVE's action does not run.
    save.setState(juce::Button::buttonDown);
    const auto pressed = renderComponent(save);
    // Row 2 belongs to the stripe at rest and to the body when pressed, so its blue drops sharply.
    EXPECT_GT(atRest.getPixelAt(25, 2).getBlue(), pressed.getPixelAt(25, 2).getBlue() + 80);
    EXPECT_TRUE(near(pressed.getPixelAt(25, 1), accent, 4)); // a pressed button is also under the mouse
    // Column 3 lies left of the label and shows the body alone. Pressed, the body is lighter at
    // the bottom (row 26) than at the top (row 5); at rest it is the other way round.
    EXPECT_GT(pressed.getPixelAt(3, 26).getBlue(), pressed.getPixelAt(3, 5).getBlue());
    EXPECT_LT(atRest.getPixelAt(3, 26).getBlue(), atRest.getPixelAt(3, 5).getBlue());

    // Arrow grey at rest, light under the mouse, blue while pressed.
    auto& next = button(bar, "presetNext");
    // Paints the button anew on each call, so it sees the state set just before. The area is the
    // middle 10 by 12 pixels of the 22 by 28 button, clear of its edges.
    const auto arrowPixels = [&](juce::Colour c) { return countPixels(renderComponent(next), {6, 8, 10, 12}, c, 40); };
    EXPECT_GT(arrowPixels(juce::Colour(0xff4a6070u)), 4);
    next.setState(juce::Button::buttonOver);
    EXPECT_GT(arrowPixels(nameColour), 4);
    next.setState(juce::Button::buttonDown);
    EXPECT_GT(arrowPixels(accent), 4);
}

TEST_F(PresetBarWithDouble, MenuLookColours)
{
    // The look is made on its own, without a bar or an open menu, because the colours and the font
    // are set by the look itself.
    PresetBar::MenuLook look;
    EXPECT_EQ(look.findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0xff09090au));
    EXPECT_EQ(look.findColour(juce::PopupMenu::textColourId), nameColour);
    EXPECT_EQ(look.findColour(juce::PopupMenu::highlightedTextColourId), nameColour);
    EXPECT_EQ(look.findColour(juce::PopupMenu::headerTextColourId), accent);
    EXPECT_EQ(look.findColour(juce::PopupMenu::highlightedBackgroundColourId), accent.withAlpha(0.22f));
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 13.0f);
    // Compares the typeface object, not its name: the menu has to use the very one the theme hands
    // out.
    EXPECT_EQ(look.getPopupMenuFont().getTypefacePtr(), TavemarkTheme::themeTypeface(TavemarkTheme::Face::sans));
}

} // namespace
