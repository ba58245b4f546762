#pragma once

#include "presets/PresetSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tavemark
{

// The strip in the editor's header through which the user browses, loads, saves, deletes,
// exports and imports presets: "<", an LCD-like display of the current preset (a click opens the
// menu of every preset), ">", SAVE and DEL. SAVE turns the display into a name field; DEL (and
// "Delete this pack..." in the menu) asks in place with YES and NO. The bar talks only to a
// PresetSource: it knows no files and no parameters, and shows no messages (a failed operation
// changes nothing it shows; `onProblem` hears why). Message thread only.
class PresetBar : public juce::Component, public juce::Timer
{
public:
    // The three exclusive modes: browsing (display and buttons), naming (the name field in place
    // of the display) and confirming (question, YES and NO in place of everything else).
    enum class Mode
    {
        browsing,
        naming,
        confirming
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
