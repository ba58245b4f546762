#pragma once

#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/HeaderMenuButton.h"
#include "ui/controls/InfoBar.h"
#include "ui/presetbar/PresetBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kf::ui
{

// The menu of the header's settings button: the instrument settings the processor keeps beside
// the parameters (MPE, bend range, what the mod wheel and pressure move, program change) and the
// tuning (a Scala scale and keyboard mapping, or back to equal temperament). Each opening reads
// the processor afresh, so the ticks show what plays now. A picked file is read here (capped)
// and its text handed to the processor; the info bar then says what was loaded, or why not, and
// nothing changes on a refusal. Message thread only.
class SettingsMenu
{
public:
    // Menu item ids; the bend range's items are bendItemBase + semitones, the targets' items
    // the base + the target's index.
    static constexpr int loadScaleId = 1;
    static constexpr int loadMappingId = 2;
    static constexpr int equalTemperamentId = 3;
    static constexpr int scaleNameId = 4;   // disabled: the scale in force
    static constexpr int mappingNameId = 5; // disabled: the mapping in force
    static constexpr int mpeId = 10;
    static constexpr int programChangeId = 11;
    static constexpr int bendItemBase = 100;
    static constexpr int mpeMembersNoteId = 199; // disabled
    static constexpr int wheelItemBase = 200;
    static constexpr int pressureItemBase = 300;

    SettingsMenu(kf::KorvaFmProcessor& processor, tavemark::InfoBar& infoBar,
                 tavemark::HeaderMenuButton& button);
    ~SettingsMenu();

    // The menu as show() shows it, built from the processor's settings now.
    juce::PopupMenu build();
    // Opens the menu below the button; the choice is acted on when it closes.
    void show();
    bool isShowing() const noexcept { return showing; }
    // Acts on a chosen item's id (0 or less: dismissed).
    void handleResult(int itemId);

    // The file dialogs (a new one replaces one still open) and what is done with the file.
    void chooseScaleFile();
    void chooseMappingFile();
    void loadScaleFile(const juce::File& file);
    void loadMappingFile(const juce::File& file);
    // Replaces the platform's dialogs (tests), as the preset bar's.
    void setFileDialog(tavemark::PresetBar::FileDialog replacement) { fileDialog = std::move(replacement); }

    static constexpr int menuItemHeight = 22;

private:
    enum class Kind
    {
        scale,
        mapping
    };
    void chooseFile(Kind kind);
    void loadFile(Kind kind, const juce::File& file);
    void changeSettings(const std::function<void(InstrumentSettings&)>& change);

    kf::KorvaFmProcessor& processor;
    tavemark::InfoBar& infoBar;
    tavemark::HeaderMenuButton& button;
    tavemark::PresetBar::MenuLook menuLook;
    bool showing = false;

    tavemark::PresetBar::FileDialog fileDialog;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int dialogSerial = 0;
    // Answers of a menu or dialog that arrive after this menu is gone find this empty.
    std::shared_ptr<SettingsMenu*> self;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsMenu)
};

} // namespace kf::ui
