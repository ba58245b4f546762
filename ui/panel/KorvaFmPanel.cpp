/*
 * Builds the panel's sections, keeps them in step with the processor and turns mouse positions
 * into help ids. Data flows one way: a timer tick or a user action ends in refreshFromProcessor,
 * which reads one snapshot, works out what changed since the last one and hands the same tick to
 * each section. Choosing a type, stepping the algorithm or toggling an operator goes through the
 * parameter port first and then refreshes at once. Hovering runs separately, from the mouse
 * callbacks through hoverIdAt to the info bar in the header, so it needs the header alive.
 */
#include "ui/panel/KorvaFmPanel.h"

#include "state/Parameters.h"
#include "ui/panel/UiConfig.h"
#include "ui/panel/sections/AlgPage.h"
#include "ui/panel/sections/HeaderSection.h"
#include "ui/panel/sections/KorvaPage.h"
#include "ui/panel/sections/LfoPage.h"
#include "ui/panel/sections/OpPage.h"
#include "ui/panel/sections/OutColumn.h"
#include "ui/panel/sections/PageTabs.h"
#include "ui/presetbar/PresetBar.h"
#include "ui/panel/sections/SoundRow.h"
#include "ui/panel/sections/TypeColumn.h"
#include "ui/theme/TavemarkTheme.h"
#include "ui/views/AlgDiagramView.h"

#include <algorithm>
#include <cmath>

namespace kf::ui
{

namespace
{

// Halves go to the even neighbour under the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// NaN and infinity give 0, because casting them to int is undefined.
int roundedIndex(float raw)
{
    return std::isfinite(raw) ? static_cast<int>(std::nearbyint(raw)) : 0;
}

} // namespace

// ---- ChildMouseForwarder --------------------------------------------------------------------

bool KorvaFmPanel::ChildMouseForwarder::fromChild(const juce::MouseEvent& e) const
{
    // The listener is registered on the panel with nested children included, so it also hears the
    // panel's own events. Those already reach the panel's mouse methods directly, and forwarding
    // them would handle them twice.
    return e.originalComponent != panel;
}

void KorvaFmPanel::ChildMouseForwarder::mouseMove(const juce::MouseEvent& e)
{
    if (fromChild(e))
        panel->mouseMove(e.getEventRelativeTo(panel));
}

void KorvaFmPanel::ChildMouseForwarder::mouseEnter(const juce::MouseEvent& e)
{
    if (fromChild(e))
        panel->mouseEnter(e.getEventRelativeTo(panel));
}

void KorvaFmPanel::ChildMouseForwarder::mouseExit(const juce::MouseEvent& e)
{
    if (fromChild(e))
        panel->mouseExit(e.getEventRelativeTo(panel));
}

void KorvaFmPanel::ChildMouseForwarder::mouseDown(const juce::MouseEvent& e)
{
    if (fromChild(e))
        panel->mouseDown(e.getEventRelativeTo(panel));
}

// ---- Construction ---------------------------------------------------------------------------

KorvaFmPanel::KorvaFmPanel(kf::KorvaFmProcessor& p)
    : processor(p),
      parameterPort(p.getParameterState()),
      // The typefaces come first: everything built after them measures text with them.
      typefacesLoaded((tavemark::TavemarkTheme::loadThemeTypefaces(), true))
{
    juce::ignoreUnused(typefacesLoaded);
    // Set before the sections exist, so that components added below the panel find this look when
    // they ask for theirs.
    setLookAndFeel(&lookAndFeel);
    logo = tavemark::TavemarkTheme::createLogoDrawable();

    soundRow = std::make_unique<SoundRow>(*this);
    opPage = std::make_unique<OpPage>(*this);
    lfoPage = std::make_unique<LfoPage>(*this);
    algPage = std::make_unique<AlgPage>(*this);
    typeColumn = std::make_unique<TypeColumn>(*this);
    pageTabs = std::make_unique<PageTabs>(*this);
    korvaPage = std::make_unique<KorvaPage>(*this);
    outColumn = std::make_unique<OutColumn>(*this);
    header = std::make_unique<HeaderSection>(*this);
    // Each section is filed under its own section number, so the order of construction above has
    // no effect on the z-order.
    for (auto* s : std::initializer_list<PanelSection*>{soundRow.get(), opPage.get(), lfoPage.get(), algPage.get(),
                                                         typeColumn.get(), pageTabs.get(), korvaPage.get(),
                                                         outColumn.get(), header.get()})
        sections[static_cast<size_t>(s->getSection())] = s;
    // The sections follow the table, so the controls lie in the table's order (its z-order).
    for (auto* s : sections)
        addAndMakeVisible(s);
    // Each key of the table must have been registered by a section by now; a null entry here means
    // that a control was never built.
    jassert(std::all_of(controls.begin(), controls.end(), [](auto* c) { return c != nullptr; }));

    // Hover help for every child, however deeply nested.
    addMouseListener(&mouseForwarder, true);

    setSize(layout::kPanelWidth, layout::kPanelHeight);
    // This already runs the first refresh. shownType is still -2, which no mirrored type can
    // equal, so that tick reports the type as changed.
    selectOperator(1);
    showPage(layout::pageKorva);
    refreshFromProcessor();
    startTimer(kRefreshIntervalMs);
}

KorvaFmPanel::~KorvaFmPanel()
{
    closing = true;
    stopTimer();
    removeMouseListener(&mouseForwarder);
    // The look is a member and dies before the Component base does, so the base must not keep
    // pointing to it.
    setLookAndFeel(nullptr);
}

void KorvaFmPanel::registerControl(layout::Ctl key, juce::Component& component)
{
    // Only the address is kept, without ownership; registering a key again replaces the earlier
    // control.
    controls[static_cast<size_t>(key)] = &component;
}

juce::Component* KorvaFmPanel::findControl(const juce::String& id) const
{
    const auto* row = layout::find(id);
    return row != nullptr ? findControl(row->key) : nullptr;
}

juce::ComboBox& KorvaFmPanel::getUiSizeBox() noexcept { return header->getUiSizeBox(); }
tavemark::InfoBar& KorvaFmPanel::getInfoBar() noexcept { return header->getInfoBar(); }
tavemark::PresetBar& KorvaFmPanel::getPresetBar() noexcept { return header->getPresetBar(); }
SettingsMenu& KorvaFmPanel::getSettingsMenu() noexcept { return header->getSettingsMenu(); }

// ---- Pages, operator, parameters ------------------------------------------------------------

void KorvaFmPanel::showPage(int page)
{
    const int p = juce::jlimit(0, layout::kNumPages - 1, page);
    currentPage = p;
    // The KORVA page is left out, so the EDIT tab can return to the page that was open before it.
    if (p != layout::pageKorva)
        lastEditPage = p;
    for (auto* s : sections)
        s->showPage(p);

    // The page captions are part of the cached layer.
    renderBackgroundCache();
    repaint();
}

void KorvaFmPanel::selectOperator(int op)
{
    // Stored before the refresh, since the tick carries the selected operator to the sections.
    selectedOperator = juce::jlimit(1, 6, op);
    algPage->bindOperator(selectedOperator);
    refreshFromProcessor();
    algPage->repaintOperatorCaption();
}

void KorvaFmPanel::setParameterValue(const juce::String& parameterId, float value)
{
    for (int i = 0; i < params::count; ++i)
        if (params::idOf(i) == parameterId)
        {
            parameterPort.write(i, value);
            break;
        }
    // Runs for an unknown id too; then nothing was written and the controls are merely mirrored
    // again.
    refreshFromProcessor();
}

void KorvaFmPanel::setParameterValue(int parameterIndex, float value)
{
    parameterPort.write(parameterIndex, value);
    refreshFromProcessor();
}

void KorvaFmPanel::chooseType(int typeIndex)
{
    processor.dropImportedVoice();
    // Forces the next refresh to report a type change even for the type already shown: with 3
    // shown and 3 chosen, 3 is compared with -2. The imported voice is dropped first because a
    // snapshot still marked as imported would show no type.
    shownType = -2;
    setParameterValue(params::type, static_cast<float>(typeIndex));
}

void KorvaFmPanel::stepAlgorithm(int direction)
{
    // The ALGORITHM index k >= 1 stands for algorithm k (0..31 + 1); stepping wraps around.
    const int current = juce::jlimit(0, 31, effectiveAlgorithm);
    // Adding 32 is needed because % keeps the sign in C++: from 0 a step of -1 gives -1, then 31,
    // and 32 is written. From 31 a step of +1 gives 0, and 1 is written. The start is the
    // algorithm last mirrored, not the parameter's own value.
    const int next = ((current + direction) % 32 + 32) % 32;
    setParameterValue(params::alg, static_cast<float>(next + 1));
}

void KorvaFmPanel::toggleOperator(int op)
{
    toggleOperatorSwitch(parameterPort, op);
    refreshFromProcessor();
}

void KorvaFmPanel::resetBasePlace()
{
    // No refresh is requested here; the next timer tick mirrors the new place.
    for (int index : {params::korvaX, params::korvaY})
        parameterPort.resetToDefault(index);
}

void KorvaFmPanel::chooseScale(int id)
{
    if (!onScaleChosen)
        return;
    const auto& steps = UiConfig::get().scaleSteps;
    // Ids count from 1, so id 1 picks steps[0]. Any id outside the list, such as the 0 of a box
    // with no selection, falls back to the step nearest 1.0.
    const float factor = id >= 1 && id <= static_cast<int>(steps.size()) ? steps[static_cast<size_t>(id - 1)]
                                                                          : nearestScaleStep(1.0f);
    onScaleChosen(factor);
}

// ---- The refresh ----------------------------------------------------------------------------

void KorvaFmPanel::refreshFromProcessor()
{
    processor.readEditorSnapshot(snapshot);
    const auto& voice = snapshot.voice;

    // The TYPE shown: none while an imported voice plays.
    const int t = voice.imported ? -1 : juce::jlimit(0, 7, roundedIndex(parameterPort.value(params::type)));
    const bool typeChanged = t != shownType;
    shownType = t;

    // Compared before the three fields are overwritten below. A change of the imported flag counts
    // even when the algorithm number stays the same.
    const bool algorithmShownChanged = voice.effectiveAlgorithm != effectiveAlgorithm
                                       || voice.algorithmChanged != algorithmChanged
                                       || voice.imported != importedVoiceInUse;
    effectiveAlgorithm = voice.effectiveAlgorithm;
    algorithmChanged = voice.algorithmChanged;
    importedVoiceInUse = voice.imported;

    const PanelTick tick{snapshot, parameterPort, shownType, typeChanged, algorithmShownChanged, selectedOperator};
    for (auto* s : sections)
        s->refresh(tick);
}

void KorvaFmPanel::timerCallback() { refreshFromProcessor(); }

// ---- Hover help -----------------------------------------------------------------------------

juce::String KorvaFmPanel::hoverIdAt(juce::Point<int> position) const
{
    // The table's order is the controls' z-order: a later control lies on top. The info bar
    // explains nothing of its own.
    juce::String id;
    for (const auto& row : layout::controls())
    {
        // The last match wins. isVisible reads the control's own flag and not its parents', so a
        // control must itself be hidden to drop out here. The bounds are the table's, in panel
        // coordinates, and so do not depend on the window scale.
        const auto* c = findControl(row.key);
        if (row.key != layout::Ctl::infoBar && c != nullptr && c->isVisible() && row.bounds.contains(position))
            id = row.id;
    }
    // Only a fallback: over the voice info the help is that of the shown type's button, and an
    // imported voice (-1) has none.
    if (id.isEmpty() && layout::inVoiceInfoHover(position) && shownType >= 0 && shownType < layout::kNumTypes)
        id = layout::control(layout::typeButton(shownType)).id;
    // The preset bar's own parts (the magnifier, the star, the search and its list of matches,
    // which lies over other controls) explain themselves.
    if (auto* bar = dynamic_cast<tavemark::PresetBar*>(findControl(layout::Ctl::presetBar)); bar != nullptr && bar->isVisible())
    {
        const auto part = bar->helpIdAt(bar->getLocalPoint(this, position));
        if (part.isNotEmpty())
            id = part;
    }
    return id;
}

void KorvaFmPanel::updateHover(const juce::MouseEvent& e)
{
    if (closing)
        return;
    const auto id = hoverIdAt(e.getEventRelativeTo(this).getPosition());
    auto& infoBar = getInfoBar();
    // Moves arrive continuously, so the info bar is told only when the id differs.
    if (id != infoBar.getHoverId())
        infoBar.setHoverId(id);
}

void KorvaFmPanel::mouseMove(const juce::MouseEvent& e) { updateHover(e); }
void KorvaFmPanel::mouseEnter(const juce::MouseEvent& e) { updateHover(e); }
void KorvaFmPanel::mouseDown(const juce::MouseEvent& e) { updateHover(e); }

void KorvaFmPanel::mouseExit(const juce::MouseEvent& e)
{
    // Leaving the panel into one of its own children keeps the help.
    if (!closing && !getLocalBounds().contains(e.getEventRelativeTo(this).getPosition()))
        getInfoBar().setHoverId({});
}

} // namespace kf::ui
