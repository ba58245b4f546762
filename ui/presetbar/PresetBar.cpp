#include "ui/presetbar/PresetBar.h"

#include "ui/controls/UiLanguage.h"
#include "ui/presetbar/PresetBarColours.h"
#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

namespace
{

namespace colours = presetbarcolours;

// Row and control sizes of the layout, in pixels.
constexpr int rowHeight = 28;           // the row's height in a bar taller than tallestRow
constexpr int tallestRow = 36;
constexpr int controlsWidth = 168;      // everything but the display: arrows, gaps, SAVE, DEL
constexpr int minimumDisplayWidth = 120;
constexpr int arrowWidth = 22;
constexpr int stampWidth = 50;
constexpr int glyphPitch = 28;          // the magnifier and the star, as far apart as "<" and the display

const juce::String noPresetText = "(no preset)";
const juce::String presetExtension = ".kvfm";

} // namespace

PresetBar::PresetBar(PresetSource& sourceIn) : source(sourceIn)
{
    // The buttons leave the keyboard to the host: a plug-in that keeps the focus after a click
    // would swallow the host's shortcuts.
    for (juce::Button* b : std::initializer_list<juce::Button*>{&previousButton, &nextButton, &saveButton, &deleteButton,
                                                                &confirmButton, &cancelButton, &searchButton,
                                                                &favouriteButton})
    {
        b->setWantsKeyboardFocus(false);
        b->setComponentID(b->getName());
    }
    // The magnifier and the star are pressed while the search field types: they must leave it
    // the focus.
    searchButton.setMouseClickGrabsKeyboardFocus(false);
    favouriteButton.setMouseClickGrabsKeyboardFocus(false);
    display.setComponentID("presetDisplay");
    nameField.setComponentID(nameField.getName());
    confirmLabel.setComponentID(confirmLabel.getName());

    previousButton.onClick = [this]
    {
        cancelNaming();
        cancelSearch();
        source.loadPrevious();
    };
    nextButton.onClick = [this]
    {
        cancelNaming();
        cancelSearch();
        source.loadNext();
    };
    searchButton.onClick = [this]
    {
        if (mode == Mode::searching)
            cancelSearch();
        else
            startSearch();
    };
    favouriteButton.onClick = [this] { starPressed(); };
    saveButton.onClick = [this] { startNaming(); };
    deleteButton.onClick = [this] { deletePressed(); };
    confirmButton.onClick = [this] { confirmed(); };
    cancelButton.onClick = [this] { endConfirm(); };
    display.onPress = [this] { showMenu(); };
    display.onType = [this](const juce::String& text) { startSearch(text); };
    display.setWantsKeyboardFocus(true);

    nameField.setFont(TavemarkTheme::sansBoldFont(12.5f));
    nameField.setIndents(8, 4);
    nameField.setColour(juce::TextEditor::backgroundColourId, colours::lcdFill());
    nameField.setColour(juce::TextEditor::textColourId, TavemarkTheme::menuText);
    nameField.setColour(juce::TextEditor::outlineColourId, TavemarkTheme::accentBlue.withAlpha(0.65f));
    nameField.setColour(juce::TextEditor::focusedOutlineColourId, TavemarkTheme::accentBlue);
    nameField.setColour(juce::TextEditor::highlightColourId, TavemarkTheme::accentBlue.withAlpha(0.3f));
    nameField.setColour(juce::CaretComponent::caretColourId, TavemarkTheme::menuText);
    nameField.onReturnKey = [this] { finishNaming(); };
    nameField.onEscapeKey = [this] { cancelNaming(); };
    // The field reports a loss of focus through a message; by then it may have the focus again
    // (SAVE pressed anew), and that later session is not cancelled.
    nameField.onFocusLost = [this]
    {
        if (!nameField.hasKeyboardFocus(false))
            cancelNaming();
    };

    searchField.setComponentID("presetSearchField");
    searchField.setFont(TavemarkTheme::sansBoldFont(12.5f));
    searchField.setIndents(8, 4);
    searchField.setColour(juce::TextEditor::backgroundColourId, colours::lcdFill());
    searchField.setColour(juce::TextEditor::textColourId, TavemarkTheme::menuText);
    searchField.setColour(juce::TextEditor::outlineColourId, TavemarkTheme::accentBlue.withAlpha(0.65f));
    searchField.setColour(juce::TextEditor::focusedOutlineColourId, TavemarkTheme::accentBlue);
    searchField.setColour(juce::TextEditor::highlightColourId, TavemarkTheme::accentBlue.withAlpha(0.3f));
    searchField.setColour(juce::CaretComponent::caretColourId, TavemarkTheme::menuText);
    searchField.setTextToShowWhenEmpty(searchPrompt(uiIsEnglish()), TavemarkTheme::textMuted);
    searchField.onTextChange = [this] { updateResults(); };
    // Closed from the keyboard, the search hands the focus back to the display, so that typing
    // again starts a new search.
    searchField.onReturnKey = [this]
    {
        acceptSearch();
        if (mode == Mode::browsing && display.isShowing())
            display.grabKeyboardFocus();
    };
    searchField.onEscapeKey = [this]
    {
        cancelSearch();
        if (display.isShowing())
            display.grabKeyboardFocus();
    };
    searchField.onStep = [this](int rows) { stepSearch(rows); };
    // As with the name field: a loss of focus arrives later, and counts only if it still holds.
    searchField.onFocusLost = [this]
    {
        if (!searchField.hasKeyboardFocus(false))
            cancelSearch();
    };
    searchList.onPick = [this](int row)
    {
        searchList.setSelectedRow(row);
        acceptSearch();
    };

    confirmLabel.setFont(TavemarkTheme::sansBoldFont(12.5f));
    confirmLabel.setColour(juce::Label::textColourId, colours::danger);
    confirmLabel.setJustificationType(juce::Justification::centredLeft);
    confirmLabel.setMinimumHorizontalScale(1.0f);
    confirmLabel.setInterceptsMouseClicks(false, false);

    for (juce::Component* c : std::initializer_list<juce::Component*>{&previousButton, &display, &nextButton, &saveButton,
                                                                      &deleteButton, &nameField, &confirmLabel,
                                                                      &confirmButton, &cancelButton, &searchButton,
                                                                      &favouriteButton, &searchField})
        addChildComponent(c);
    setMode(Mode::browsing);

    source.onChange = [this] { refresh(); };
    refresh();
    startTimer(timerIntervalMs);
}

PresetBar::~PresetBar()
{
    stopTimer();
    source.onChange = nullptr;
    ++dialogSerial;
    fileChooser.reset();
    searchList.onPick = nullptr;
    // An open menu draws with this bar's look; it must close before the look goes.
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();
}

// ---------------------------------------------------------------------------------------------
// State shown

void PresetBar::refresh()
{
    const int index = source.currentIndex();
    deleteButton.setEnabled(index == -1 || index >= source.factoryCount());
    updateStar();
    display.repaint();
    if (mode == Mode::searching)
    {
        // A rebuilt list (a file added elsewhere) changes the matches; a preset tried out
        // leaves them and the selection as they are.
        if (!search.isCurrentFor(source))
            updateResults();
        searchList.repaint();
    }
}

void PresetBar::timerCallback()
{
    const bool modified = source.isModified();
    if (modified != lastShownModified)
    {
        lastShownModified = modified;
        display.repaint();
    }
}

void PresetBar::setMode(Mode newMode)
{
    // The mode changes first: hiding a focused name field reports a loss of focus, which must
    // not be taken for the user's cancel once the bar has moved on.
    mode = newMode;
    const bool browsing = newMode == Mode::browsing;
    const bool naming = newMode == Mode::naming;
    const bool confirming = newMode == Mode::confirming;
    const bool searching = newMode == Mode::searching;

    confirmLabel.setVisible(confirming);
    confirmButton.setVisible(confirming);
    cancelButton.setVisible(confirming);
    nameField.setVisible(naming);
    searchField.setVisible(searching);
    display.setVisible(browsing);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&previousButton, &nextButton, &saveButton,
                                                                      &deleteButton})
        c->setVisible(!confirming);
    searchButton.setVisible(!confirming && glyphsFit);
    favouriteButton.setVisible(!confirming && glyphsFit);
    searchButton.setToggleState(searching, juce::dontSendNotification);
    updateStar();
}

// ---------------------------------------------------------------------------------------------
// Saving

void PresetBar::startNaming()
{
    cancelSearch();
    nameField.setText({}, juce::dontSendNotification);
    setMode(Mode::naming);
    nameField.grabKeyboardFocus();
}

void PresetBar::finishNaming()
{
    if (mode != Mode::naming)
        return;
    const auto name = nameField.getText().trim();
    setMode(Mode::browsing);
    if (name.isNotEmpty())
        tellOutcome(source.saveAs(name));
}

void PresetBar::cancelNaming()
{
    if (mode == Mode::naming)
        setMode(Mode::browsing);
}

// ---------------------------------------------------------------------------------------------
// Deleting

juce::String PresetBar::deleteQuestion(const juce::String& presetName)
{
    return "DELETE  \"" + (presetName.isEmpty() ? noPresetText : presetName) + "\"  ?";
}

juce::String PresetBar::deletePackQuestion(const juce::String& packName)
{
    return "DELETE PACK  \"" + packName + "\"  ?";
}

void PresetBar::deletePressed()
{
    cancelNaming();
    cancelSearch();
    const int index = source.currentIndex();
    if (index >= 0 && index < source.factoryCount())
        return; // factory and pack presets are not deleted one by one
    pendingPack.clear();
    confirmDelete(deleteQuestion(source.currentName()));
}

void PresetBar::confirmDelete(const juce::String& question)
{
    confirmLabel.setText(question, juce::dontSendNotification);
    setMode(Mode::confirming);
}

void PresetBar::confirmed()
{
    const bool deleted = pendingPack.isNotEmpty() ? source.deletePack(pendingPack) : source.deleteCurrent();
    endConfirm();
    tellOutcome(deleted);
}

void PresetBar::endConfirm()
{
    pendingPack.clear();
    setMode(Mode::browsing);
}

// ---------------------------------------------------------------------------------------------
// Export and import

juce::String PresetBar::exportFileName(const juce::String& presetName)
{
    // The name is offered as typed (no trimming), only without the characters file systems
    // refuse. The extension is part of the offer, so that a name with a dot in it ("Pad v1.2")
    // is not taken for a name with an extension when the file is written.
    auto name = juce::File::createLegalFileName(presetName);
    if (name.isEmpty())
        name = "preset";
    return name + presetExtension;
}

void PresetBar::chooseExportFile()
{
    cancelNaming();
    cancelSearch();
    FileRequest request;
    request.saving = true;
    request.title = "Export preset";
    request.initialFile = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                              .getChildFile(exportFileName(source.currentName()));
    request.filters = source.fileFilter();
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting;
    openFileDialog(request,
                   [this](const juce::File& file)
                   {
                       if (file != juce::File())
                           tellOutcome(source.exportCurrent(file));
                   });
}

void PresetBar::chooseImportFile()
{
    cancelNaming();
    cancelSearch();
    FileRequest request;
    request.title = "Import preset";
    request.initialFile = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    request.filters = source.fileFilter();
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    openFileDialog(request,
                   [this](const juce::File& file)
                   {
                       if (file == juce::File())
                           return;
                       if (!file.existsAsFile())
                       {
                           if (onProblem)
                               onProblem(PresetSource::Problem::notAPresetFile);
                           return;
                       }
                       const bool imported = source.importFile(file);
                       if (imported)
                           refresh();
                       tellOutcome(imported);
                   });
}

void PresetBar::tellOutcome(bool succeeded)
{
    if (onProblem)
        onProblem(succeeded ? PresetSource::Problem::none : source.lastProblem());
}

void PresetBar::openFileDialog(const FileRequest& request, std::function<void(const juce::File&)> onPicked)
{
    // One dialog at a time: a new one closes the old, whose answer is then ignored.
    fileChooser.reset();
    const int serial = ++dialogSerial;
    juce::Component::SafePointer<PresetBar> safeThis(this);
    auto picked = [safeThis, serial, onPicked = std::move(onPicked)](const juce::File& file)
    {
        if (safeThis != nullptr && safeThis->dialogSerial == serial)
            onPicked(file);
    };

    if (fileDialog)
    {
        fileDialog(request, std::move(picked));
        return;
    }
    fileChooser = std::make_unique<juce::FileChooser>(request.title, request.initialFile, request.filters, true);
    fileChooser->launchAsync(request.flags,
                             [picked = std::move(picked)](const juce::FileChooser& chooser)
                             { picked(chooser.getResult()); });
}

// ---------------------------------------------------------------------------------------------
// Layout

void PresetBar::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    // One row: the bar's height, or a 28-pixel row centred in a taller bar.
    int y = 0;
    int h = height;
    if (height > tallestRow)
    {
        h = rowHeight;
        y = (height - rowHeight) / 2;
    }

    // The display takes half of what the buttons leave, at least 120 pixels; the group ends at
    // the bar's right edge.
    const int d = std::max((width - controlsWidth) / 2, minimumDisplayWidth);
    const int x0 = width - (d + controlsWidth);

    previousButton.setBounds(x0, y, arrowWidth, h);
    display.setBounds(x0 + 28, y, d, h);
    nameField.setBounds(x0 + 28, y + 1, d, h - 2);
    nextButton.setBounds(x0 + d + 34, y, arrowWidth, h);
    saveButton.setBounds(x0 + d + 62, y, stampWidth, h);
    deleteButton.setBounds(x0 + d + 118, y, stampWidth, h);

    // The question spans the arrows and the display; YES and NO take the places of SAVE and DEL.
    confirmLabel.setBounds(x0, y, d + 62, h);
    confirmButton.setBounds(x0 + d + 62, y, stampWidth, h);
    cancelButton.setBounds(x0 + d + 118, y, stampWidth, h);

    // The search field takes the display's place; the magnifier and the star stand left of "<"
    // in the room the bar leaves there, and only where there is room for them.
    searchField.setBounds(x0 + 28, y + 1, d, h - 2);
    glyphsFit = x0 >= 2 * glyphPitch;
    searchButton.setBounds(x0 - 2 * glyphPitch, y, arrowWidth, h);
    favouriteButton.setBounds(x0 - glyphPitch, y, arrowWidth, h);
    searchButton.setVisible(mode != Mode::confirming && glyphsFit);
    favouriteButton.setVisible(mode != Mode::confirming && glyphsFit);
    if (mode == Mode::searching)
        placeSearchList();
}

} // namespace tavemark
