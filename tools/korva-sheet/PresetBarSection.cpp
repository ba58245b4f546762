// The preset bar in each of its modes, its buttons in every state and its menu, over a small
// preset list of the sheet's own.
#include "SheetSection.h"

#include "ui/presetbar/PresetBar.h"
#include "ui/theme/TavemarkTheme.h"

#include <set>

namespace kf::sheet
{
namespace
{

using tavemark::PresetBar;

// A fixed list: INIT, two BELL presets, a BASS, a pack "ROM1A" of two voices, three user presets.
class SheetPresets : public tavemark::PresetSource
{
public:
    // The group is left empty for INIT and the user presets. For the others it is a type such as
    // BELL, or the name of the pack.
    struct Entry
    {
        juce::String name, group;
    };
    // The order matters, since the samples below pick presets by index: 0 to 6 are factory
    // presets, with the pack at 5 and 6, and 7 to 9 are the user's.
    std::vector<Entry> entries{{"INIT", ""},        {"Glass Bell", "BELL"}, {"Tine Keys", "E.PIANO"},
                               {"Cathedral", "BELL"}, {"Rubber Sub", "BASS"}, {"BRASS   1", "ROM1A"},
                               {"STRINGS 2", "ROM1A"}, {"Night Drive", ""},  {"Warm Pad", ""},
                               {"Wide Choir", ""}};
    // The boundary between factory and user presets. It must follow any entry added to or removed
    // from the factory part, or names would change sides.
    int numFactory = 7;
    // An index into entries, or -1 for no current preset.
    int current = 1;
    juce::String name; // when set, the current name instead of the entry's
    bool modified = false;

    int size() const override { return (int) entries.size(); }
    int factoryCount() const override { return numFactory; }
    int currentIndex() const override { return current; }
    // An index outside the list gives an empty name, which includes the -1 of no preset.
    juce::String nameAt(int i) const override { return i >= 0 && i < size() ? entries[(size_t) i].name : juce::String(); }
    // A name that is set wins over the entry, so a sample can show a long text without adding a
    // preset. With current at -1 and no name the result is empty, and the list isn't looked up.
    juce::String currentName() const override { return name.isNotEmpty() || current < 0 ? name : nameAt(current); }
    bool isFactory(int i) const override { return i >= 0 && i < numFactory; }
    // The loading calls do nothing and the editing calls below report failure, so operating the
    // bar can't change what a later row shows.
    void loadPrevious() override {}
    void loadNext() override {}
    void load(int) override {}
    bool saveAs(const juce::String&) override { return false; }
    bool deleteCurrent() override { return false; }
    bool isModified() const override { return modified; }
    bool hasFileActions() const override { return true; }
    bool exportCurrent(const juce::File&) override { return false; }
    bool importFile(const juce::File&) override { return false; }
    juce::String fileFilter() const override { return "*.kvfm;*.syx"; }
    // The factory test also keeps the index within entries, as long as numFactory is no larger
    // than the list.
    juce::String groupNameAt(int i) const override { return isFactory(i) ? entries[(size_t) i].group : juce::String(); }
    bool isPack(const juce::String& group) const override { return group == "ROM1A"; }
    bool deletePack(const juce::String&) override { return false; }
    // A constant is enough because none of the overrides changes the list.
    int listRevision() const override { return 1; }
    // Factory presets use their group as category. User presets all report PAD, so a search for
    // "pad" can find Night Drive and Wide Choir, whose names don't contain it.
    juce::String categoryAt(int i) const override { return isFactory(i) ? groupNameAt(i) : juce::String("PAD"); }
    // One favourite from each side: Glass Bell (1) and Warm Pad (8).
    std::set<int> favourites{1, 8};
    bool isFavourite(int i) const override { return favourites.count(i) != 0; }
    bool setFavourite(int, bool) override { return false; }
    void holdSound() override {}
    void returnToHeldSound() override {}
};

constexpr int barWidth = 504; // as the editor's header places it
constexpr int barHeight = 44;
// A reference and not a copy, so the colour is read when drawing. A copy would be made during
// static initialisation, perhaps before the theme's colour has its value.
const juce::Colour& headerBand = tavemark::TavemarkTheme::headerBand;

// Finds a direct child of the bar by its component id. The id must exist and the child must be a
// T, because the result of the cast is dereferenced without a test.
template <typename T>
T& partOf(PresetBar& bar, const char* id)
{
    return *dynamic_cast<T*>(bar.findChildWithID(id));
}

// Paints the header's band behind the bar, then the bar. The caption is centred on the bar's own
// height: 15 px down for a height of 44, 7 px for the narrow one of 28.
void drawBarRow(juce::Graphics& g, PresetBar& bar, int y, const juce::String& caption)
{
    g.setColour(headerBand);
    g.fillRect(0, y, bar.getWidth(), bar.getHeight());
    paintAt(g, bar, 0, y);
    note(g, caption, barWidth + 16, y + bar.getHeight() / 2 - 7, 300);
}

void drawModes(juce::Graphics& g)
{
    int y = 0;
    // Makes a new bar for each row, so a mode entered by prepare, such as naming, ends with its
    // row. The preset list is passed in and can be shared, as user is by four rows. prepare runs
    // after the bar has its size.
    const auto row = [&](SheetPresets& presets, const juce::String& caption,
                         const std::function<void(PresetBar&)>& prepare = {}, int width = barWidth, int height = barHeight)
    {
        PresetBar bar(presets);
        bar.setSize(width, height);
        if (prepare)
            prepare(bar);
        drawBarRow(g, bar, y, caption);
        y += height + 8;
    };

    SheetPresets factory;
    row(factory, "browsing: factory preset (a favourite: star lit), DEL off");
    SheetPresets user;
    user.current = 8;
    user.modified = true;
    row(user, "browsing: user preset, modified, display under the mouse",
        [](PresetBar& bar)
        {
            auto& display = partOf<PresetBar::LcdDisplay>(bar, "presetDisplay");
            // The handler is called directly with an event built by hand, as there is no real
            // pointer over the bar. Its position and times are left at zero.
            display.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                                0.0f, 0.0f, 0.0f, &display, &display, {}, {}, {}, 0, false));
        });
    SheetPresets pack;
    // BRASS   1, the first voice of the pack, which isn't among the favourites.
    pack.current = 5;
    row(pack, "browsing: pack preset, not a favourite");
    SheetPresets none;
    none.current = -1;
    row(none, "browsing: no current preset");
    SheetPresets longName;
    longName.current = 9;
    longName.name = "A far too long name for the little display";
    longName.modified = true;
    row(longName, "browsing: long name, modified");
    row(user, "naming (SAVE)",
        [](PresetBar& bar)
        {
            // Calling onClick runs the handler at once, whereas triggerClick would post a message
            // that comes too late for this painting. The click must come first, because it puts
            // the bar into the naming mode whose editor the next line fills.
            dynamic_cast<juce::Button*>(bar.findChildWithID("presetSave"))->onClick();
            partOf<juce::TextEditor>(bar, "presetName").insertTextAtCaret("Warm Pad 2");
        });
    row(user, "confirming: delete a preset",
        [](PresetBar& bar) { dynamic_cast<juce::Button*>(bar.findChildWithID("presetDelete"))->onClick(); });
    row(pack, "confirming: delete a pack",
        [](PresetBar& bar)
        {
            // The menu is built for its effect on the bar, and the returned one is dropped. A
            // pack's item id is firstPackItemId plus its place in the pack names, so the first
            // pack has exactly firstPackItemId. A name not in the list would give -1 and an id
            // outside the packs.
            bar.buildMenu();
            bar.handleMenuResult(PresetBar::firstPackItemId + bar.getPackNames().indexOf("ROM1A"));
        });
    row(user, "narrow (300 x 28): the display keeps 120 px", {}, 300, 28);
}

// One column per state, 220 px apart, with the button classes built on their own and not taken
// from a bar. This allows states to be forced that a whole bar wouldn't show together.
void drawParts(juce::Graphics& g)
{
    const struct
    {
        const char* name;
        juce::Button::ButtonState state;
        bool enabled;
    } states[] = {{"idle", juce::Button::buttonNormal, true},
                  {"hover", juce::Button::buttonOver, true},
                  {"pressed", juce::Button::buttonDown, true},
                  {"disabled", juce::Button::buttonNormal, false}};
    const struct
    {
        const char* text;
        PresetBar::StampKind kind;
    } stamps[] = {{"SAVE", PresetBar::StampKind::save},
                  {"DEL", PresetBar::StampKind::del},
                  {"YES", PresetBar::StampKind::yes},
                  {"NO", PresetBar::StampKind::no}};

    int x = 0;
    for (const auto& s : states)
    {
        g.setColour(headerBand);
        g.fillRect(x, 0, 210, 4 * 36 + 8);
        int y = 4;
        for (const auto* arrow : {"<", ">"})
        {
            PresetBar::ChevronButton chevron("chevron", arrow);
            chevron.setSize(22, 28);
            chevron.setEnabled(s.enabled);
            chevron.setState(s.state);
            // The left arrow goes to x + 8 and the right one to x + 38, next to it.
            paintAt(g, chevron, x + 8 + (arrow[0] == '>' ? 30 : 0), y);
        }
        for (const auto& st : stamps)
        {
            PresetBar::StampButton stamp("stamp", st.text, st.kind);
            stamp.setSize(50, 28);
            stamp.setEnabled(s.enabled);
            stamp.setState(s.state);
            // The enum value serves as the place in a grid of two columns: 0 and 1 on top, 2 and 3
            // below. A value of 3 gives x + 130, y + 36. This depends on the four kinds having the
            // values 0 to 3.
            const int i = (int) st.kind;
            paintAt(g, stamp, x + 70 + (i % 2) * 60, y + (i / 2) * 36);
        }
        // The magnifier and the star below the chevrons; lit (searching, a favourite) below them.
        for (const bool lit : {false, true})
        {
            PresetBar::GlyphButton magnifier("magnifier", PresetBar::GlyphButton::Glyph::magnifier);
            PresetBar::GlyphButton star("star", PresetBar::GlyphButton::Glyph::star);
            for (auto* b : {&magnifier, &star})
            {
                b->setSize(22, 28);
                b->setEnabled(s.enabled);
                b->setState(s.state);
                b->setToggleState(lit, juce::dontSendNotification);
            }
            paintAt(g, magnifier, x + 8, y + (lit ? 72 : 36));
            paintAt(g, star, x + 38, y + (lit ? 72 : 36));
        }
        note(g, s.name, x + 8, 4 * 36 + 14, 190);
        x += 220;
    }
}

void drawMenu(juce::Graphics& g)
{
    // The real menu, shown inside a component of the sheet instead of on the desktop.
    SheetPresets presets;
    // STRINGS 2, a voice of ROM1A, so the menu has a pack to tick.
    presets.current = 6;
    // Declared before the bar, so it is destroyed after it.
    juce::Component parent;
    parent.setSize(900, 300);
    PresetBar bar(presets);
    bar.setBounds(0, 0, barWidth, barHeight);
    parent.addAndMakeVisible(bar);
    auto& display = partOf<PresetBar::LcdDisplay>(bar, "presetDisplay");
    // With a parent component the menu window becomes a child of that parent as soon as it is
    // shown, so painting the parent further down includes it. The call doesn't wait for a choice.
    bar.buildMenu().showMenuAsync(juce::PopupMenu::Options()
                                      .withParentComponent(&parent)
                                      .withTargetComponent(&display)
                                      .withMinimumWidth(display.getWidth())
                                      .withStandardItemHeight(PresetBar::menuItemHeight));
    g.setColour(headerBand);
    g.fillRect(0, 0, 900, barHeight);
    paintAt(g, parent, 0, 0);
    note(g, "the menu: FAVOURITES, FACTORY with TYPE groups and a pack (ticked: it holds the current preset), USER, file actions",
         barWidth + 16, 60, 380);
    // Comes after the painting, which needs the menu open. The short run of the message loop lets
    // the closing be handled while parent, bar and display still exist.
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// The bar, four rows of the list and 16 px of spacing. It sets the parent's height, the step from
// sample to sample and the section's height, so the three stay in line.
constexpr int searchSampleHeight = barHeight + 2 + 2 + 4 * PresetBar::SearchList::rowHeight + 12;

void drawSearch(juce::Graphics& g)
{
    // The real search list, shown in a component of the sheet under each bar.
    const struct
    {
        // By names and categories, "bell" fits Glass Bell and Cathedral, the latter through its
        // category BELL alone. An empty query leaves the choice to the favourites filter.
        const char* query;
        bool favouritesOnly;
        int current;
        const char* caption;
    } samples[] = {
        {"bell", false, 1, "searching \"bell\": names and categories, the first match selected, favourites starred"},
        {"pad", false, 8, "searching \"pad\": user presets; the one playing in blue"},
        {"", true, 8, "searching, the star on: the favourites alone"},
        {"qqq", false, 1, "searching: nothing matches"},
    };
    int y = 0;
    for (const auto& sample : samples)
    {
        SheetPresets presets;
        presets.current = sample.current;
        juce::Component parent;
        parent.setSize(barWidth, searchSampleHeight);
        PresetBar bar(presets);
        bar.setBounds(0, 0, barWidth, barHeight);
        parent.addAndMakeVisible(bar);
        // The host is named before the search starts, so the list opens inside parent and is
        // painted with it.
        bar.setSearchListHost(&parent);
        bar.startSearch(sample.query);
        if (sample.favouritesOnly)
            bar.setFavouritesOnly(true);
        g.setColour(headerBand);
        g.fillRect(0, y, barWidth, barHeight);
        paintAt(g, parent, 0, y);
        note(g, sample.caption, barWidth + 16, y + barHeight / 2 - 7, 370);
        y += searchSampleHeight;
    }
}

} // namespace

std::vector<SheetSection> presetBarSections()
{
    // drawModes has nine rows: eight of 44 + 8 px and the narrow one of 28, which starts at y =
    // 416 and ends at 444. A row added there needs the 8 raised. The search factor 4 is the number
    // of samples.
    return {{"preset bar", 900, 8 * (barHeight + 8) + 28, drawModes},
            {"preset bar buttons", 900, 4 * 36 + 30, drawParts},
            {"preset search", 900, 4 * searchSampleHeight, drawSearch},
            {"preset menu", 900, 300, drawMenu}};
}

} // namespace kf::sheet
