#pragma once

#include "presets/PresetSearch.h"
#include "presets/PresetSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavemark
{

// The strip in the editor's header through which the user browses, loads, saves, deletes,
// exports and imports presets: "<", an LCD-like display of the current preset (a click opens the
// menu of every preset), ">", SAVE and DEL. SAVE turns the display into a name field; DEL (and
// "Delete this pack..." in the menu) asks in place with YES and NO. The bar talks only to a
// PresetSource: it knows no files and no parameters, and shows no messages (a failed operation
// changes nothing it shows; `onProblem` hears why). Message thread only.
//
// Left of "<" stand the magnifier and the star. The magnifier (or typing while the display has
// the keyboard focus) turns the display into a search field with a list of matches under the
// bar; up and down try the matches out, Return or a click keeps one, Escape goes back to the
// sound that was playing. The star marks the current preset as a favourite; while searching it
// narrows the list to the favourites. Favourites also head the menu.
class PresetBar : public juce::Component, public juce::Timer
{
public:
    // The exclusive modes: browsing (display and buttons), naming (the name field in place of
    // the display), confirming (question, YES and NO in place of everything else) and searching
    // (the search field in place of the display, the list of matches under the bar).
    enum class Mode
    {
        browsing,
        naming,
        confirming,
        searching
    };

    enum class StampKind
    {
        save = 0,
        del = 1,
        yes = 2,
        no = 3
    };

    // The display: index badge, name and modified mark. It reads the source as it paints; a
    // press is handed to `onPress` (the bar opens its menu).
    class LcdDisplay : public juce::Component
    {
    public:
        explicit LcdDisplay(PresetSource& source);

        bool isHovered() const noexcept { return hovered; }
        std::function<void()> onPress;

        // The badge of an entry: "---" for none, "F01".. for the FACTORY section, "U01".. after it.
        static juce::String badgeText(int index, int factoryCount);

        void paint(juce::Graphics& g) override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        // A letter, digit or sign typed while the display has the focus starts a search with it.
        bool keyPressed(const juce::KeyPress& key) override;
        std::function<void(const juce::String&)> onType;

    private:
        PresetSource& source;
        bool hovered = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LcdDisplay)
    };

    // "<" and ">": an open arrow over a faint base line.
    class ChevronButton : public juce::Button
    {
    public:
        ChevronButton(const juce::String& buttonName, const juce::String& arrow);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChevronButton)
    };

    // The magnifier and the star: a small glyph over the faint base line of the chevrons. The
    // star is filled while the button's toggle state is on.
    class GlyphButton : public juce::Button
    {
    public:
        enum class Glyph
        {
            magnifier,
            star
        };
        GlyphButton(const juce::String& buttonName, Glyph glyph);
        Glyph getGlyph() const noexcept { return glyph; }
        // A five-pointed star around (cx, cy), its first point upwards.
        static juce::Path starPath(float cx, float cy, float outer, float inner);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        Glyph glyph;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlyphButton)
    };

    // The search field: a text field whose up and down keys step through the matches.
    class SearchField : public juce::TextEditor
    {
    public:
        SearchField();
        std::function<void(int)> onStep; // -1 up, +1 down
        bool keyPressed(const juce::KeyPress& key) override;
    };

    // The matches of a search, one row each (badge, name, group or category, star), under the
    // bar and over whatever lies below it. It never takes the keyboard focus from the field.
    class SearchList : public juce::Component
    {
    public:
        explicit SearchList(PresetSource& source);

        // Rows of entry indices; `emptyText` is shown when there are none. Selects the first row.
        void setResults(std::vector<int> indices, const juce::String& emptyText);
        const std::vector<int>& getResults() const noexcept { return results; }
        // The selected row, or -1; setting one scrolls it into view.
        int getSelectedRow() const noexcept { return selected; }
        void setSelectedRow(int row);
        int getFirstShownRow() const noexcept { return firstShown; }
        // The row at a point of the list, or -1.
        int rowAt(juce::Point<int> position) const;
        // The height that shows every row up to maxRows (one row for the empty text).
        int preferredHeight() const;
        const juce::String& getEmptyText() const noexcept { return emptyText; }

        std::function<void(int row)> onPick; // a row clicked

        static constexpr int rowHeight = 22;
        static constexpr int maxRows = 10;

        void paint(juce::Graphics& g) override;
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        int shownRows() const;
        void scrollTo(int first);

        PresetSource& source;
        std::vector<int> results;
        juce::String emptyText;
        int selected = -1;
        int firstShown = 0;
        int hoveredRow = -1;
        float wheelRemainder = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SearchList)
    };

    // SAVE, DEL, YES and NO: a dark stamp with a coloured stripe along its top edge.
    class StampButton : public juce::Button
    {
    public:
        StampButton(const juce::String& buttonName, const juce::String& text, StampKind kind);
        StampKind getKind() const noexcept { return kind; }
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        StampKind kind;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StampButton)
    };

    // The look of the preset menu: near-black with a blue rim and tinted section headers.
    class MenuLook : public juce::LookAndFeel_V4
    {
    public:
        MenuLook();
        void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
        void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                        const juce::String& sectionName) override;
        juce::Font getPopupMenuFont() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MenuLook)
    };

    // What an export or import dialog is asked for.
    struct FileRequest
    {
        bool saving = false;
        juce::String title;
        juce::File initialFile;
        juce::String filters;   // the source's wildcard list
        int flags = 0;          // juce::FileBrowserComponent flags
    };
    // Shows a file dialog and hands the picked file (an empty File when cancelled) to `picked`,
    // at once or later. Replaces the platform's native dialogs where none can be shown (tests).
    using FileDialog = std::function<void(const FileRequest& request, std::function<void(const juce::File&)> picked)>;

    // Menu item ids. The first thousand FACTORY entries and the first 999 user presets keep the
    // short ids 1..1000 and 1001..1999; longer lists go on in ranges of their own, so that no
    // entry of a large collection takes the id of a file action or of deleting a pack.
    static constexpr int exportItemId = 2001;
    static constexpr int importItemId = 2002;
    static constexpr int firstPackItemId = 3001;       // "Delete this pack..." of group 1, 2, ...
    static constexpr int moreFactoryItemBase = 100000000; // + entry index, from the 1001st entry
    static constexpr int moreUserItemBase = 200000000;    // + user number, from the 1000th preset
    static int factoryItemId(int index);
    static int userItemId(int userNumber);

    explicit PresetBar(PresetSource& source);
    ~PresetBar() override;

    Mode getMode() const noexcept { return mode; }

    // Told the outcome of every save, delete, export and import started from the bar: what the
    // source ran into when it refused, `none` when it succeeded (so that a message about an
    // earlier failure can go). The bar itself shows nothing; may be empty.
    std::function<void(PresetSource::Problem)> onProblem;

    // Enables DEL for a user preset (or none) and repaints the display; called on every change
    // the source reports.
    void refresh();

    // Builds the preset menu and shows it below the display; the chosen item is acted on when
    // the menu closes, if the bar still exists.
    void showMenu();
    bool isMenuShowing() const noexcept { return menuShowing; }
    // The menu as showMenu shows it. Remembers the group names (packNames) its ids refer to.
    juce::PopupMenu buildMenu();
    // Acts on the id of a chosen menu item (0 or less: the menu was dismissed).
    void handleMenuResult(int itemId);
    const juce::StringArray& getPackNames() const noexcept { return packNames; }

    // The export and import dialogs. A new one closes a dialog that is still open.
    void chooseExportFile();
    void chooseImportFile();
    void setFileDialog(FileDialog replacement) { fileDialog = std::move(replacement); }
    // The file name offered for an export: the name made legal ("preset" when nothing is
    // left) with the preset extension.
    static juce::String exportFileName(const juce::String& presetName);

    // The question asked before deleting the current preset or a pack.
    static juce::String deleteQuestion(const juce::String& presetName);
    static juce::String deletePackQuestion(const juce::String& packName);

    // Search. startSearch remembers the sound playing and opens the field with the text;
    // the matches follow every change of the text or of the favourites filter.
    void startSearch(const juce::String& text = {});
    // Keeps the selected match (loading it unless it is playing already) and closes the search.
    void acceptSearch();
    // Goes back to the sound that played before the search and closes it.
    void cancelSearch();
    // Moves the selection by rows and plays the preset selected (trying it out).
    void stepSearch(int rows);
    bool isFavouritesOnly() const noexcept { return favouritesOnly; }
    void setFavouritesOnly(bool only);
    // The component the list of matches is shown in, over its other children; by default the
    // bar's highest ancestor that draws at the bar's own scale.
    void setSearchListHost(juce::Component* host) { listHost = host; }
    SearchField& getSearchField() noexcept { return searchField; }
    SearchList& getSearchList() noexcept { return searchList; }
    // The text shown when a search finds nothing, and the field's prompt (English or Japanese).
    static juce::String noMatchText(bool favouritesOnly, bool anyWords, bool english);
    static juce::String searchPrompt(bool english);

    // The help id of the bar's own part at a point of the bar (magnifier, star, search field,
    // the list of matches), or an empty text where the bar's general help applies.
    juce::String helpIdAt(juce::Point<int> position) const;

    // Menu ids of the FAVOURITES group: this base + the entry index.
    static constexpr int favouriteItemBase = 300000000;

    void resized() override;

    static constexpr int timerIntervalMs = 125;
    static constexpr int menuItemHeight = 22;

private:
    void timerCallback() override;
    void setMode(Mode newMode);
    void startNaming();
    void finishNaming();
    void cancelNaming();
    void deletePressed();
    void confirmDelete(const juce::String& question);
    void confirmed();
    void endConfirm();
    void openFileDialog(const FileRequest& request, std::function<void(const juce::File&)> onPicked);
    void starPressed();
    void updateStar();
    void updateResults();
    void endSearch();
    void placeSearchList();
    void tellOutcome(bool succeeded);

    PresetSource& source;
    MenuLook menuLook;

    ChevronButton previousButton{"presetPrevious", "<"};
    LcdDisplay display{source};
    ChevronButton nextButton{"presetNext", ">"};
    StampButton saveButton{"presetSave", "SAVE", StampKind::save};
    StampButton deleteButton{"presetDelete", "DEL", StampKind::del};
    StampButton confirmButton{"presetConfirm", "YES", StampKind::yes};
    StampButton cancelButton{"presetCancel", "NO", StampKind::no};
    juce::TextEditor nameField{"presetName"};
    juce::Label confirmLabel{"presetQuestion"};
    GlyphButton searchButton{"presetSearch", GlyphButton::Glyph::magnifier};
    GlyphButton favouriteButton{"presetFavourite", GlyphButton::Glyph::star};
    SearchField searchField;
    SearchList searchList{source};
    PresetSearch search;
    bool favouritesOnly = false;
    bool glyphsFit = true; // the magnifier and the star fit left of "<"
    juce::Component::SafePointer<juce::Component> listHost;
    bool tried = false;    // a match was played since the search started
    int lastTried = -1;    // the entry played last while searching

    Mode mode = Mode::browsing;
    juce::StringArray packNames;
    juce::String pendingPack;
    bool lastShownModified = false;
    bool menuShowing = false;

    FileDialog fileDialog;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int dialogSerial = 0; // tells a dialog's answer from the answer of one that was replaced

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};

} // namespace tavemark
