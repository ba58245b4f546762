// Finding a sound from the preset bar, over the instrument's own library in a folder of the
// test's own: typing on the display, the matches across the factory, a pack and user presets,
// up / down / Return / Escape, the mouse, a query that finds nothing, the star and the
// favourites in the menu and in the search.
#include "formats/PackFile.h"
#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/UiLanguage.h"

#include "support/ToolProcess.h"
#include "ui/PresetBarTestSupport.h"
#include "ui/ViewTestSupport.h"

namespace
{

using namespace kf::test::presetbar;
using tavemark::PresetBar;
using Mode = PresetBar::Mode;

std::vector<uint8_t> packOf(std::vector<kf::PresetData> presets, bool isPack)
{
    return kf::writePackFile(kf::PresetDocument{std::move(presets), isPack});
}

class PresetBarSearch : public PresetBarTestBase
{
protected:
    void SetUp() override
    {
        PresetBarTestBase::SetUp();
        ASSERT_TRUE(presetFolder.createDirectory());
        // "zephyr" is in no factory preset: a pack of two and a user preset hold it.
        put("Zephyr.kvfm", packOf({{"Zephyr Lead", "SYX", {}, {}}, {"Zephyr Keys", "SYX", {}, {}}}, true));
        put("Airy.kvfm", packOf({{"Airy Zephyr Pad", "PAD", {{"type", 3.0f}}, {}}}, false));
        put("Mine.kvfm", packOf({{"Mine", "BASS", {{"type", 2.0f}, {"tone", 80.0f}}, {}}}, false));
        processor = std::make_unique<kf::KorvaFmProcessor>(presetFolder);
        bar = std::make_unique<PresetBar>(library());
    }
    void TearDown() override
    {
        bar.reset();
        PresetBarTestBase::TearDown();
    }

    void put(const juce::String& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(presetFolder.getChildFile(name).replaceWithData(bytes.data(), bytes.size()));
    }

    kf::PresetLibrary& library() { return processor->getPresets(); }
    int indexOf(const char* ref) { return library().findRef(ref); }
    juce::RangedAudioParameter& param(const char* id)
    {
        return *processor->getParameterState().getParameter(id);
    }
    float plain(const char* id) { return param(id).convertFrom0to1(param(id).getValue()); }
    void setPlain(const char* id, float v) { param(id).setValueNotifyingHost(param(id).convertTo0to1(v)); }

    // The refs of the matches listed now.
    std::vector<juce::String> listed()
    {
        std::vector<juce::String> refs;
        for (const int i : bar->getSearchList().getResults())
            refs.push_back(library().entryAt(i).ref);
        return refs;
    }
    juce::String selectedRef()
    {
        const auto& list = bar->getSearchList();
        const int row = list.getSelectedRow();
        return row < 0 ? juce::String() : library().entryAt(list.getResults()[(size_t)row]).ref;
    }

    // The Mine preset playing with its TONE turned: a sound the search must be able to return to.
    void playModifiedMine()
    {
        library().load(indexOf("U:Mine.kvfm"));
        setPlain("tone", 35.0f);
        ASSERT_TRUE(library().isModified());
    }
    void expectModifiedMine()
    {
        EXPECT_EQ(library().currentRef(), "U:Mine.kvfm");
        EXPECT_NEAR(plain("tone"), 35.0f, 1e-3f);
        EXPECT_NEAR(plain("type"), 2.0f, 1e-3f);
        EXPECT_TRUE(library().isModified());
    }

    kf::test::TempFolder folder;
    juce::File presetFolder = folder.dir.getChildFile("Presets");
    std::unique_ptr<kf::KorvaFmProcessor> processor;
    std::unique_ptr<PresetBar> bar;
};

using Refs = std::vector<juce::String>;
const Refs zephyrs{"P:Zephyr.kvfm#0", "P:Zephyr.kvfm#1", "U:Airy.kvfm"};

TEST_F(PresetBarSearch, TypingOnTheDisplayFindsMatchesOfEveryKindAndTheKeysTryKeepAndReturn)
{
    playModifiedMine();
    OnScreen screen(*bar, 504, 320, 44);
    auto& field = bar->getSearchField();

    // A letter typed on the focused display starts the search with it; a space or a shortcut
    // is left to the host.
    display(*bar).grabKeyboardFocus();
    EXPECT_FALSE(display(*bar).keyPressed(juce::KeyPress(' ', {}, ' ')));
    EXPECT_FALSE(display(*bar).keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ(bar->getMode(), Mode::browsing);
    type(display(*bar), "Z");
    ASSERT_EQ(bar->getMode(), Mode::searching);
    EXPECT_TRUE(field.hasKeyboardFocus(false));
    EXPECT_EQ(field.getText(), "Z");
    type(field, "ePh");
    EXPECT_EQ(listed(), zephyrs); // a pack's two and a user preset, in list order
    EXPECT_TRUE(bar->getSearchList().isVisible());
    EXPECT_EQ(selectedRef(), "P:Zephyr.kvfm#0");
    expectModifiedMine(); // nothing played before a key steps

    // Down plays the selected match, the next Down the one after; Up goes back; the selection
    // stops at the ends.
    press(field, juce::KeyPress::downKey);
    EXPECT_EQ(library().currentRef(), "P:Zephyr.kvfm#0");
    press(field, juce::KeyPress::downKey);
    EXPECT_EQ(library().currentRef(), "P:Zephyr.kvfm#1");
    press(field, juce::KeyPress::downKey);
    press(field, juce::KeyPress::downKey);
    EXPECT_EQ(library().currentRef(), "U:Airy.kvfm");
    EXPECT_EQ(selectedRef(), "U:Airy.kvfm");
    press(field, juce::KeyPress::upKey);
    EXPECT_EQ(library().currentRef(), "P:Zephyr.kvfm#1");
    EXPECT_EQ(bar->getMode(), Mode::searching);

    // Escape: the sound that played before, with its change, and its preset current again.
    press(field, juce::KeyPress::escapeKey);
    EXPECT_EQ(bar->getMode(), Mode::browsing);
    EXPECT_FALSE(bar->getSearchList().isShowing());
    expectModifiedMine();
    // The display has the keys again: typing starts a new search, empty of the old text.
    EXPECT_TRUE(display(*bar).hasKeyboardFocus(false));
    type(display(*bar), "q");
    EXPECT_EQ(bar->getMode(), Mode::searching);
    EXPECT_EQ(field.getText(), "q");
    press(field, juce::KeyPress::escapeKey);

    // Return keeps the match tried last.
    click(button(*bar, "presetSearch"));
    ASSERT_EQ(bar->getMode(), Mode::searching);
    EXPECT_EQ(field.getText(), "");
    type(field, "zephyr keys");
    EXPECT_EQ(listed(), Refs{"P:Zephyr.kvfm#1"});
    press(field, juce::KeyPress::downKey);
    press(field, juce::KeyPress::returnKey);
    EXPECT_EQ(bar->getMode(), Mode::browsing);
    EXPECT_EQ(library().currentRef(), "P:Zephyr.kvfm#1");
    EXPECT_FALSE(library().isModified());

    // Return without trying loads the first match.
    click(button(*bar, "presetSearch"));
    type(bar->getSearchField(), "airy");
    press(field, juce::KeyPress::returnKey);
    EXPECT_EQ(library().currentRef(), "U:Airy.kvfm");
    EXPECT_NEAR(plain("type"), 3.0f, 1e-3f);
}

TEST_F(PresetBarSearch, AQueryMatchingNothingSaysSoAndReturnLeavesTheSoundAlone)
{
    playModifiedMine();
    OnScreen screen(*bar, 504, 320, 44);
    bar->startSearch("zephyr qqq");
    pump();
    EXPECT_TRUE(listed().empty());
    const auto& list = bar->getSearchList();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.getSelectedRow(), -1);
    EXPECT_EQ(list.getEmptyText(), PresetBar::noMatchText(false, true, tavemark::uiIsEnglish()));
    saveForInspection(kf::test::renderComponent(screen.component()), "search-nothing");

    press(bar->getSearchField(), juce::KeyPress::downKey); // nothing to try
    press(bar->getSearchField(), juce::KeyPress::returnKey);
    EXPECT_EQ(bar->getMode(), Mode::browsing);
    expectModifiedMine();

    // Only white space typed: no list at all.
    bar->startSearch("   ");
    pump();
    EXPECT_FALSE(bar->getSearchList().isVisible());
}

TEST_F(PresetBarSearch, AClickOnAMatchKeepsItAndLosingTheFocusGoesBack)
{
    playModifiedMine();
    OnScreen screen(*bar, 504, 320, 44);
    bar->startSearch("zephyr");
    pump();
    auto& list = bar->getSearchList();
    ASSERT_EQ(listed(), zephyrs);
    // The list lies under the bar, inside the window, as wide as display to DEL.
    EXPECT_EQ(list.getParentComponent(), &screen.component());
    EXPECT_EQ(list.getY(), bar->getBottom() - 8 + 2);
    EXPECT_EQ(list.getX(), display(*bar).getX());
    EXPECT_EQ(list.getRight(), button(*bar, "presetDelete").getRight());
    EXPECT_EQ(list.getHeight(), 2 + 3 * PresetBar::SearchList::rowHeight);
    saveForInspection(kf::test::renderComponent(screen.component()), "search-open");

    // A click on the third row, in the list's own coordinates.
    const auto third = juce::Point<float>(60.0f, 1.0f + 2.5f * PresetBar::SearchList::rowHeight);
    EXPECT_EQ(list.rowAt(third.toInt()), 2);
    list.mouseUp(kf::test::mouseAt(list, third));
    pump();
    EXPECT_EQ(bar->getMode(), Mode::browsing);
    EXPECT_EQ(library().currentRef(), "U:Airy.kvfm");
    EXPECT_EQ(list.getParentComponent(), nullptr);

    // Trying a match, then clicking elsewhere: the search closes and the sound goes back.
    playModifiedMine();
    bar->startSearch("zephyr");
    pump();
    press(bar->getSearchField(), juce::KeyPress::downKey);
    ASSERT_EQ(library().currentRef(), "P:Zephyr.kvfm#0");
    bar->getSearchField().giveAwayKeyboardFocus();
    pump();
    EXPECT_EQ(bar->getMode(), Mode::browsing);
    expectModifiedMine();
}

TEST_F(PresetBarSearch, TheStarMarksFavouritesThatHeadTheMenuAndFilterTheSearch)
{
    OnScreen screen(*bar, 504, 320, 44);
    auto& star = button(*bar, "presetFavourite");
    library().load(indexOf("P:Zephyr.kvfm#1"));
    EXPECT_FALSE(star.getToggleState());

    click(star);
    EXPECT_TRUE(library().isFavourite(indexOf("P:Zephyr.kvfm#1")));
    EXPECT_TRUE(star.getToggleState());
    library().load(indexOf("U:Mine.kvfm"));
    EXPECT_FALSE(star.getToggleState());
    click(star);
    EXPECT_TRUE(star.getToggleState());

    // The menu begins with them, in list order; their items load them.
    const auto lines = kf::test::presetbar::describeMenu(bar->buildMenu());
    const int factory = library().factoryCount();
    const int keys = indexOf("P:Zephyr.kvfm#1");
    const int mine = indexOf("U:Mine.kvfm");
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "header FAVOURITES");
    EXPECT_EQ(lines[1], "[" + juce::String(PresetBar::favouriteItemBase + keys) + "] " +
                            PresetBar::LcdDisplay::badgeText(keys, factory) + "  Zephyr Keys");
    EXPECT_EQ(lines[2], "[" + juce::String(PresetBar::favouriteItemBase + mine) + "] " +
                            PresetBar::LcdDisplay::badgeText(mine, factory) + "  Mine *");
    EXPECT_EQ(lines[3], "---");
    EXPECT_EQ(lines[4], "header FACTORY");
    bar->handleMenuResult(PresetBar::favouriteItemBase + keys);
    EXPECT_EQ(library().currentRef(), "P:Zephyr.kvfm#1");

    // In the search the star is a filter: the favourites alone, with or without words.
    bar->startSearch();
    pump();
    EXPECT_FALSE(bar->getSearchList().isVisible()); // nothing typed, no filter: no list
    click(star);
    EXPECT_TRUE(bar->isFavouritesOnly());
    EXPECT_TRUE(star.getToggleState());
    EXPECT_TRUE(bar->getSearchField().hasKeyboardFocus(false)); // the star leaves the field the keys
    EXPECT_EQ(listed(), (Refs{"P:Zephyr.kvfm#1", "U:Mine.kvfm"}));
    type(bar->getSearchField(), "zeph");
    EXPECT_EQ(listed(), Refs{"P:Zephyr.kvfm#1"});
    type(bar->getSearchField(), "yr lead");
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(bar->getSearchList().getEmptyText(),
              PresetBar::noMatchText(true, true, tavemark::uiIsEnglish()));
    click(star);
    EXPECT_EQ(listed(), Refs{"P:Zephyr.kvfm#0"});
    press(bar->getSearchField(), juce::KeyPress::escapeKey);

    // The stars are the library's: a new bar and a rebuilt list show them.
    library().reload();
    bar = std::make_unique<PresetBar>(library());
    EXPECT_TRUE(button(*bar, "presetFavourite").getToggleState());
    click(button(*bar, "presetFavourite"));
    EXPECT_FALSE(library().isFavourite(indexOf("P:Zephyr.kvfm#1")));
}

TEST_F(PresetBarSearch, ALongListScrollsToFollowTheSelection)
{
    bar->setSize(504, 44);
    bar->startSearch("e"); // most of the factory presets
    auto& list = bar->getSearchList();
    auto& field = bar->getSearchField();
    ASSERT_GT(list.getResults().size(), 20u);
    const int rows = PresetBar::SearchList::maxRows;
    ASSERT_EQ(list.getHeight(), 2 + rows * PresetBar::SearchList::rowHeight);

    for (int i = 0; i < rows + 2; ++i)
        press(field, juce::KeyPress::downKey);
    EXPECT_EQ(list.getSelectedRow(), rows + 1);
    EXPECT_EQ(list.getFirstShownRow(), 2); // the selection on the last row shown
    EXPECT_EQ(library().currentIndex(), list.getResults()[size_t(rows + 1)]);

    press(field, juce::KeyPress::pageUpKey);
    EXPECT_EQ(list.getSelectedRow(), 1);
    EXPECT_EQ(list.getFirstShownRow(), 1);
    press(field, juce::KeyPress::pageUpKey);
    EXPECT_EQ(list.getSelectedRow(), 0);                                          // and no further
    EXPECT_EQ(list.rowAt({10, 1 + rows * PresetBar::SearchList::rowHeight}), -1); // below the last row
}

TEST_F(PresetBarSearch, TheBarNamesItsPartsForTheHelpAndHidesThemWhereThereIsNoRoom)
{
    bar->setSize(504, 44);
    const auto centre = [this](const char* id) { return part(*bar, id).getBounds().getCentre(); };
    EXPECT_EQ(bar->helpIdAt(centre("presetSearch")), "preset-search");
    EXPECT_EQ(bar->helpIdAt(centre("presetFavourite")), "preset-favourite");
    EXPECT_EQ(bar->helpIdAt(centre("presetDisplay")), "");
    // Left of "<", as far apart as "<" and the display, inside the bar.
    EXPECT_EQ(part(*bar, "presetFavourite").getBounds(), juce::Rectangle<int>(140, 8, 22, 28));
    EXPECT_EQ(part(*bar, "presetSearch").getBounds(), juce::Rectangle<int>(112, 8, 22, 28));

    bar->setSize(300, 44); // "<" at 12: no room left of it
    EXPECT_FALSE(part(*bar, "presetSearch").isVisible());
    EXPECT_FALSE(part(*bar, "presetFavourite").isVisible());
    bar->setSize(504, 44);
    EXPECT_TRUE(part(*bar, "presetSearch").isVisible());
}

} // namespace
