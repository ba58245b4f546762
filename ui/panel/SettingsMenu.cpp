/*
 * Builds the settings popup from the processor's present state, shows it asynchronously and turns
 * the chosen id into a change on the processor. The ids are the only link between build and
 * handleResult, so both must use the same bases and target arrays. A file choice runs from
 * chooseFile through loadFile to the processor and ends in an info bar message. Menu and dialog
 * answers arrive later, so their callbacks hold a weak pointer to this object's self cell, and a
 * serial number sorts out answers from replaced dialogs.
 */
#include "ui/panel/SettingsMenu.h"

#include "state/InstrumentState.h"
#include "ui/controls/UiLanguage.h"
#include "ui/panel/HelpTexts.h"
#include "plugin/TuningFile.h"

namespace kf::ui
{

namespace
{

// The language is asked for on every call, so the next menu or message follows a change of
// language.
juce::String text(SettingsText which)
{
    return settingsText(which, tavemark::uiIsEnglish());
}

// The id must not be 0, which JUCE reports for a menu closed without a choice.
juce::PopupMenu::Item item(int id, const juce::String& label, bool ticked = false, bool enabled = true)
{
    juce::PopupMenu::Item i(label);
    i.itemID = id;
    i.isTicked = ticked;
    i.isEnabled = enabled;
    return i;
}

// A target's position here is its id offset, used by build to number the items and by handleResult
// to find the target again. Both, at index 2, has id 202.
constexpr WheelTarget wheelTargets[] = {WheelTarget::Vibrato, WheelTarget::Timbre, WheelTarget::Both,
                                        WheelTarget::Off};
constexpr PressureTarget pressureTargets[] = {PressureTarget::Brightness, PressureTarget::Vibrato,
                                              PressureTarget::Off};
constexpr int numWheelTargets = static_cast<int>(std::size(wheelTargets));
constexpr int numPressureTargets = static_cast<int>(std::size(pressureTargets));

// loadFile calls this only after finding a problem, so none is not expected; it shares the general
// text.
juce::String problemText(TuningFile::Problem problem)
{
    switch (problem)
    {
    case TuningFile::Problem::tooLarge:
        return text(SettingsText::fileTooLarge);
    case TuningFile::Problem::binary:
        return text(SettingsText::fileBinary);
    case TuningFile::Problem::unreadable:
    case TuningFile::Problem::none:
        break;
    }
    return text(SettingsText::fileUnreadable);
}

} // namespace

// self holds a plain pointer back to this object. Callbacks keep only weak references to that
// cell, so they neither prolong its life nor touch the menu once it is gone.
SettingsMenu::SettingsMenu(kf::KorvaFmProcessor& p, tavemark::InfoBar& bar, tavemark::HeaderMenuButton& b)
    : processor(p), infoBar(bar), button(b), self(std::make_shared<SettingsMenu*>(this))
{
    button.onClick = [this] { show(); };
}

SettingsMenu::~SettingsMenu()
{
    // The button is only referenced and may outlive this menu, so its handler must not keep
    // pointing here.
    button.onClick = nullptr;
    *self = nullptr;
    // Together with the cleared pointer, the new serial turns away a dialog answer that still
    // arrives during or after this teardown.
    ++dialogSerial;
    fileChooser.reset();
    // An open menu draws with this menu's look; it must close before the look goes.
    if (showing)
        juce::PopupMenu::dismissAllActiveMenus();
}

juce::PopupMenu SettingsMenu::build()
{
    // One copy of the settings serves all the ticks below, so they agree with each other.
    const auto settings = processor.getInstrumentSettings();
    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLook);

    // Each sub-menu carries the look as well, so it draws the same when shown alone.
    juce::PopupMenu tuning;
    tuning.setLookAndFeel(&menuLook);
    tuning.addItem(item(loadScaleId, text(SettingsText::loadScale)));
    tuning.addItem(item(loadMappingId, text(SettingsText::loadMapping)));
    tuning.addSeparator();
    tuning.addItem(item(equalTemperamentId, text(SettingsText::equalTemperament), !processor.isTuned()));
    // The two name lines appear only when there is a name, and are disabled because they inform
    // rather than act.
    if (processor.getScaleName().isNotEmpty())
        tuning.addItem(
            item(scaleNameId, text(SettingsText::scalePrefix) + processor.getScaleName(), false, false));
    if (processor.getKeyboardMappingName().isNotEmpty())
        tuning.addItem(item(mappingNameId,
                            text(SettingsText::mappingPrefix) + processor.getKeyboardMappingName(), false,
                            false));
    // The last argument ticks the sub-menu's own entry, so a tuning in force is visible without
    // opening it. The equal temperament item inside carries the opposite tick.
    menu.addSubMenu(text(SettingsText::tuning), std::move(tuning), true, nullptr, processor.isTuned());

    menu.addItem(item(mpeId, text(SettingsText::mpe), settings.mpe));

    juce::PopupMenu bend;
    bend.setLookAndFeel(&menuLook);
    // The id carries the semitones directly: 2 becomes 102, and handleResult subtracts the base
    // again. The largest range must stay below 99, or its id would reach mpeMembersNoteId, 199.
    for (int st = InstrumentSettings::kMinBendRange; st <= InstrumentSettings::kMaxBendRange; ++st)
        bend.addItem(item(bendItemBase + st, juce::String::fromUTF8("\xc2\xb1") + juce::String(st),
                          st == settings.bendRange));
    bend.addSeparator();
    bend.addItem(item(mpeMembersNoteId, text(SettingsText::mpeMembersNote), false, false));
    menu.addSubMenu(text(SettingsText::bendRange), std::move(bend));

    juce::PopupMenu wheel;
    wheel.setLookAndFeel(&menuLook);
    // The tick comes from comparing targets, so reordering the array moves the items without
    // ticking the wrong one.
    for (int i = 0; i < numWheelTargets; ++i)
        wheel.addItem(item(wheelItemBase + i, wheelTargetName(wheelTargets[i]),
                           wheelTargets[i] == settings.wheelTarget));
    menu.addSubMenu(text(SettingsText::modWheel), std::move(wheel));

    juce::PopupMenu pressure;
    pressure.setLookAndFeel(&menuLook);
    for (int i = 0; i < numPressureTargets; ++i)
        pressure.addItem(item(pressureItemBase + i, pressureTargetName(pressureTargets[i]),
                              pressureTargets[i] == settings.pressureTarget));
    menu.addSubMenu(text(SettingsText::pressure), std::move(pressure));

    menu.addItem(item(programChangeId, text(SettingsText::programChange), settings.programChange));
    return menu;
}

void SettingsMenu::show()
{
    auto menu = build();
    // Set before the menu opens and cleared in its callback; the destructor relies on it to know
    // whether a menu must be dismissed.
    showing = true;
    button.setMenuOpen(true);
    std::weak_ptr<SettingsMenu*> alive = self;
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(&button).withMinimumWidth(160).withStandardItemHeight(
            menuItemHeight),
        [alive](int result)
        {
            // Both tests are needed: the lock fails once the cell is freed, while the null pointer
            // covers a destructor that has begun but not yet released it.
            const auto owner = alive.lock();
            if (owner == nullptr || *owner == nullptr)
                return;
            auto& menu = **owner;
            // The open state is reset for a dismissal too, and before the choice is acted on,
            // which may open a file dialog.
            menu.showing = false;
            menu.button.setMenuOpen(false);
            menu.handleResult(result);
        });
}

// Single ids are matched first, then the three ranges, which must not overlap. Id 203 gives wheel
// index 3, Off; id 301 gives pressure index 1, Vibrato. The disabled name lines, 4 and 5, have no
// branch and do nothing.
void SettingsMenu::handleResult(int itemId)
{
    if (itemId <= 0)
        return;
    if (itemId == loadScaleId)
        chooseScaleFile();
    else if (itemId == loadMappingId)
        chooseMappingFile();
    else if (itemId == equalTemperamentId)
    {
        processor.useEqualTemperament();
        infoBar.showMessage(text(SettingsText::backToEqual), tavemark::InfoBar::Message::note);
    }
    else if (itemId == mpeId)
        changeSettings([](InstrumentSettings& s) { s.mpe = !s.mpe; });
    else if (itemId == programChangeId)
        changeSettings([](InstrumentSettings& s) { s.programChange = !s.programChange; });
    else if (itemId >= bendItemBase + InstrumentSettings::kMinBendRange &&
             itemId <= bendItemBase + InstrumentSettings::kMaxBendRange)
        changeSettings([itemId](InstrumentSettings& s) { s.bendRange = itemId - bendItemBase; });
    else if (itemId >= wheelItemBase && itemId < wheelItemBase + numWheelTargets)
        changeSettings([itemId](InstrumentSettings& s)
                       { s.wheelTarget = wheelTargets[static_cast<size_t>(itemId - wheelItemBase)]; });
    else if (itemId >= pressureItemBase && itemId < pressureItemBase + numPressureTargets)
        changeSettings(
            [itemId](InstrumentSettings& s)
            { s.pressureTarget = pressureTargets[static_cast<size_t>(itemId - pressureItemBase)]; });
}

// Reads the settings again instead of reusing those the menu was built from, so a change made
// while it was open is kept. The callback alters its own field, and the whole set is written back.
void SettingsMenu::changeSettings(const std::function<void(InstrumentSettings&)>& change)
{
    auto settings = processor.getInstrumentSettings();
    change(settings);
    processor.setInstrumentSettings(settings);
}

// The public choose and load functions only fix the Kind, which is private to the class.
void SettingsMenu::chooseScaleFile()
{
    chooseFile(Kind::scale);
}
void SettingsMenu::chooseMappingFile()
{
    chooseFile(Kind::mapping);
}
void SettingsMenu::loadScaleFile(const juce::File& file)
{
    loadFile(Kind::scale, file);
}
void SettingsMenu::loadMappingFile(const juce::File& file)
{
    loadFile(Kind::mapping, file);
}

void SettingsMenu::chooseFile(Kind kind)
{
    tavemark::PresetBar::FileRequest request;
    request.title = text(kind == Kind::scale ? SettingsText::chooseScale : SettingsText::chooseMapping);
    request.initialFile = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    request.filters = kind == Kind::scale ? "*.scl" : "*.kbm";
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // One dialog at a time: a new one closes the old, whose answer is then ignored.
    fileChooser.reset();
    // If a first dialog took serial 1 and a second took 2, an answer carrying 1 no longer matches
    // dialogSerial and is dropped.
    const int serial = ++dialogSerial;
    std::weak_ptr<SettingsMenu*> alive = self;
    auto picked = [alive, serial, kind](const juce::File& file)
    {
        const auto owner = alive.lock();
        if (owner == nullptr || *owner == nullptr || (*owner)->dialogSerial != serial)
            return;
        // An empty File means the dialog was cancelled; nothing is loaded and no message appears.
        if (file != juce::File())
            (*owner)->loadFile(kind, file);
    };
    // A replacement dialog gets the same request and callback, so its answer passes the same
    // checks as one from the platform's dialog.
    if (fileDialog)
    {
        fileDialog(request, std::move(picked));
        return;
    }
    // launchAsync returns at once, and destroying the chooser closes its dialog, so it is kept in
    // a member until it is replaced or this menu goes.
    fileChooser =
        std::make_unique<juce::FileChooser>(request.title, request.initialFile, request.filters, true);
    fileChooser->launchAsync(request.flags, [picked = std::move(picked)](const juce::FileChooser& chooser)
                             { picked(chooser.getResult()); });
}

void SettingsMenu::loadFile(Kind kind, const juce::File& file)
{
    const auto name = file.getFileName();
    const auto read = TuningFile::read(file);
    // An empty reason stands for success throughout. The processor is asked only when the file
    // could be read, and its returned text, if any, is the refusal.
    juce::String reason;
    if (read.problem != TuningFile::Problem::none)
        reason = problemText(read.problem);
    else
        reason = kind == Kind::scale ? processor.loadScale(read.text, name)
                                     : processor.loadKeyboardMapping(read.text, name);
    if (reason.isNotEmpty())
    {
        infoBar.showMessage(refusalText(name, reason, tavemark::uiIsEnglish()),
                            tavemark::InfoBar::Message::refusal);
        return;
    }
    // The name is read back from the processor after loading, so the message agrees with the name
    // line the tuning menu will show.
    infoBar.showMessage(kind == Kind::scale
                            ? text(SettingsText::scaleLoaded) + processor.getScaleName()
                            : text(SettingsText::mappingLoaded) + processor.getKeyboardMappingName(),
                        tavemark::InfoBar::Message::note);
}

} // namespace kf::ui
