#include "ui/panel/KorvaFmPanel.h"

#include "state/ParameterWriter.h"
#include "state/Parameters.h"
#include "state/StateProperties.h"
#include "ui/controls/HelpTexts.h"
#include "ui/controls/UiLanguage.h"
#include "ui/links/SiteLinks.h"
#include "ui/panel/KnobText.h"
#include "ui/panel/UiConfig.h"
#include "ui/theme/TavemarkTheme.h"

namespace
{

namespace layout = kf::ui::layout;
namespace params = kf::params;
using Apvts = juce::AudioProcessorValueTreeState;

// Knob styles (accent colours): SOUND and EDIT knobs lime, SPATIAL cyan, OUT slate.
constexpr int soundStyle = 0;
constexpr int spatialStyle = 2;
constexpr int outStyle = 3;

enum class KnobText
{
    integer,
    lfoRate,
    vibrato,
    timbre,
    lfoDelay,
};

struct KnobEntry
{
    const char* id;
    int parameter;
    int style;
    bool fadeWhenDisabled; // the refresh disables it depending on the voice
    KnobText text;
};

// The twenty knobs of the bottom row and the OP and LFO pages, in adding order.
const std::array<KnobEntry, 20> knobTable{{
    {"knob-tone", params::tone, soundStyle, true, KnobText::integer},
    {"knob-length", params::length, soundStyle, false, KnobText::integer},
    {"knob-character", params::character, soundStyle, false, KnobText::integer},
    {"knob-space", params::space, spatialStyle, false, KnobText::integer},
    {"knob-width", params::width, spatialStyle, false, KnobText::integer},
    {"knob-split", params::split, spatialStyle, false, KnobText::integer},
    {"edit-a-ratio", params::eARatio, soundStyle, true, KnobText::integer},
    {"edit-a-amount", params::eAAmount, soundStyle, true, KnobText::integer},
    {"edit-b-ratio", params::eBRatio, soundStyle, true, KnobText::integer},
    {"edit-b-amount", params::eBAmount, soundStyle, true, KnobText::integer},
    {"edit-feedback", params::eFeedback, soundStyle, false, KnobText::integer},
    {"edit-mod-attack", params::eModAttack, soundStyle, true, KnobText::integer},
    {"edit-mod-decay", params::eModDecay, soundStyle, true, KnobText::integer},
    {"edit-attack", params::eAttack, soundStyle, false, KnobText::integer},
    {"edit-sustain", params::eSustain, soundStyle, false, KnobText::integer},
    {"edit-release", params::eRelease, soundStyle, false, KnobText::integer},
    {"lfo-rate", params::lfoRate, soundStyle, false, KnobText::lfoRate},
    {"lfo-vibrato", params::lfoVibrato, soundStyle, false, KnobText::vibrato},
    {"lfo-timbre", params::lfoTimbre, soundStyle, false, KnobText::timbre},
    {"lfo-delay", params::lfoDelay, soundStyle, false, KnobText::lfoDelay},
}};

constexpr int knobOptions = TavemarkHardwareKnob::optionBezel;

// The motion box lists the motions in the order a player thinks of them; each item's id is the
// HOLD MOVE index, so OFF (0) is no item: it is the separate button.
constexpr int motionOrder[] = {1, 2, 5, 6, 3, 4};

const juce::String& paramId(int index) { return params::idOf(index); }

juce::String typeId(int k) { return juce::String("type-") + layout::typeButtons()[static_cast<size_t>(k)].key; }

} // namespace

// ---- ValueBox -------------------------------------------------------------------------------

KorvaFmPanel::ValueBox::ValueBox() : TavemarkSlider(TavemarkTheme::accentBlue)
{
    setSliderStyle(juce::Slider::LinearBar);
    setTextBoxStyle(juce::Slider::TextBoxLeft, false, 82, 30);
    setTextBoxIsEditable(true);
    setColour(juce::Slider::backgroundColourId, TavemarkTheme::wellFill);
    setColour(juce::Slider::trackColourId, TavemarkTheme::accentCyan.withAlpha(0.28f));
    setColour(juce::Slider::textBoxTextColourId, TavemarkTheme::brightText);
    setColour(juce::Slider::textBoxOutlineColourId, TavemarkTheme::wellEdge);
    setColour(juce::Slider::textBoxBackgroundColourId, TavemarkTheme::fieldFill);
    letClicksThroughTextBox();
}

juce::String KorvaFmPanel::ValueBox::getTextFromValue(double value) { return kf::ui::knobtext::integer(value); }

void KorvaFmPanel::ValueBox::lookAndFeelChanged()
{
    TavemarkSlider::lookAndFeelChanged(); // rebuilds the text box
    letClicksThroughTextBox();
}

void KorvaFmPanel::ValueBox::letClicksThroughTextBox()
{
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Label*>(child) != nullptr)
            child->setInterceptsMouseClicks(false, false);
}

// ---- ChildMouseForwarder --------------------------------------------------------------------

bool KorvaFmPanel::ChildMouseForwarder::fromChild(const juce::MouseEvent& e) const
{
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

KorvaFmPanel::KorvaFmPanel(KorvaFmProcessor& p)
    : processor(p),
      state(p.getParameterState()),
      // The typefaces come first: everything built after them measures text with them.
      typefacesLoaded((TavemarkTheme::loadThemeTypefaces(), true)),
      xyPad(state),
      opFeedback(soundStyle, kf::ui::knobtext::integer, knobOptions),
      opPlace(soundStyle, kf::ui::knobtext::integer, knobOptions),
      outKnob(outStyle, kf::ui::knobtext::outGain, knobOptions),
      presetBar(p.getPresets()),
      infoBar([](const juce::String& id) { return kf::ui::helpText(id, uiIsEnglish()); },
              [] { return kf::ui::defaultHelpText(uiIsEnglish()); }, [] { return juce::String(); }),
      manualLink("manual", "Manual", [] { return tavemark::hardware::manualUrl(uiIsEnglish()); }),
      feedbackLink("feedback", "Feedback", [] { return tavemark::hardware::feedbackUrl(uiIsEnglish()); })
{
    juce::ignoreUnused(typefacesLoaded);
    for (int i = 0; i < params::count; ++i)
        rawValues[static_cast<size_t>(i)] = state.getRawParameterValue(paramId(i));
    setLookAndFeel(&lookAndFeel);
    logo = TavemarkTheme::createLogoDrawable();

    setUpKnobs();
    setUpButtons();
    setUpCombos();
    setUpViews();
    addChildrenInOrder();
    describeForScreenReaders();

    // Hover help for every child, however deeply nested.
    addMouseListener(&mouseForwarder, true);

    setSize(layout::kPanelWidth, layout::kPanelHeight);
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
    setLookAndFeel(nullptr);
    // The attachments go before the controls they move.
    rateAttachment.reset();
    buttonAttachments.clear();
    sliderAttachments.clear();
    waveAttachment.reset();
    feedbackAttachment.reset();
    placeAttachment.reset();
}

void KorvaFmPanel::setUpKnobs()
{
    for (size_t i = 0; i < knobTable.size(); ++i)
    {
        const auto& entry = knobTable[i];
        std::function<juce::String(double)> format;
        switch (entry.text)
        {
            case KnobText::integer: format = kf::ui::knobtext::integer; break;
            case KnobText::vibrato: format = kf::ui::knobtext::vibrato; break;
            case KnobText::timbre: format = kf::ui::knobtext::timbre; break;
            case KnobText::lfoDelay: format = kf::ui::knobtext::lfoDelay; break;
            case KnobText::lfoRate:
                // The text follows LFO SYNC; the refresh re-reads it when SYNC changes.
                format = [this](double v) { return kf::ui::knobtext::lfoRate(v, params::isOn(rawValue(params::lfoSync))); };
                break;
        }
        const int options = knobOptions | (entry.fadeWhenDisabled ? TavemarkHardwareKnob::optionFadeWhenDisabled : 0);
        knobs[i] = std::make_unique<TavemarkHardwareKnob>(entry.style, std::move(format), options);
        auto& knob = *knobs[i];
        knob.setName(entry.id);
        knob.setComponentID(entry.id);
        sliderAttachments.push_back(std::make_unique<Apvts::SliderAttachment>(state, paramId(entry.parameter), knob));
    }

    for (auto* knob : {&opFeedback, &opPlace, &outKnob})
    {
        const char* id = knob == &opFeedback ? "op-fb" : knob == &opPlace ? "op-pos" : "out";
        knob->setName(id);
        knob->setComponentID(id);
    }
    sliderAttachments.push_back(std::make_unique<Apvts::SliderAttachment>(state, paramId(params::out), outKnob));
}

void KorvaFmPanel::setUpButtons()
{
    const auto& types = layout::typeButtons();
    for (int k = 0; k < static_cast<int>(types.size()); ++k)
    {
        const auto& t = types[static_cast<size_t>(k)];
        typeButtons[static_cast<size_t>(k)] = std::make_unique<TavemarkSelectButton>(typeId(k), t.label, t.subLabel);
        auto& b = *typeButtons[static_cast<size_t>(k)];
        b.setComponentID(typeId(k));
        b.onClick = [this, k] { typeClicked(k); };
    }

    const auto& notes = layout::noteButtons();
    for (int j = 0; j < static_cast<int>(notes.size()); ++j)
    {
        const juce::String id = juce::String("note-") + notes[static_cast<size_t>(j)].key;
        noteButtons[static_cast<size_t>(j)] = std::make_unique<TavemarkSelectButton>(id, notes[static_cast<size_t>(j)].label);
        auto& b = *noteButtons[static_cast<size_t>(j)];
        b.setComponentID(id);
        b.onClick = [this, j] { setParameterValue(paramId(params::noteKorva), static_cast<float>(j)); };
    }

    const struct
    {
        juce::Component* component;
        const char* id;
    } ids[] = {{&tabKorva, "tab-korva"},       {&tabEdit, "tab-edit"},         {&pageOpButton, "edit-page-op"},
               {&pageLfoButton, "edit-page-lfo"}, {&pageAlgButton, "edit-page-alg"}, {&xyReset, "xy-reset"},
               {&moveOff, "move-off"},         {&rateSync, "rate-sync"},       {&depth, "depth"},
               {&linkTogether, "link-together"}, {&linkEach, "link-each"},     {&lfoSync, "lfo-sync"},
               {&algPrev, "alg-prev"},         {&algNext, "alg-next"}};
    for (const auto& entry : ids)
        entry.component->setComponentID(entry.id);
    depth.setName("depth");

    tabKorva.onClick = [this] { showPage(layout::pageKorva); };
    tabEdit.onClick = [this] { showPage(lastEditPage); };
    pageOpButton.onClick = [this] { showPage(layout::pageOp); };
    pageLfoButton.onClick = [this] { showPage(layout::pageLfo); };
    pageAlgButton.onClick = [this] { showPage(layout::pageAlg); };
    xyReset.onClick = [this] { resetBasePlace(); };
    moveOff.onClick = [this] { setParameterValue(paramId(params::holdMove), 0.0f); };
    linkTogether.onClick = [this] { setParameterValue(paramId(params::notesEach), 0.0f); };
    linkEach.onClick = [this] { setParameterValue(paramId(params::notesEach), 1.0f); };
    algPrev.onClick = [this] { stepAlgorithm(-1); };
    algNext.onClick = [this] { stepAlgorithm(+1); };

    buttonAttachments.push_back(std::make_unique<Apvts::ButtonAttachment>(state, paramId(params::moveSync), rateSync));
    buttonAttachments.push_back(std::make_unique<Apvts::ButtonAttachment>(state, paramId(params::lfoSync), lfoSync));
    sliderAttachments.push_back(std::make_unique<Apvts::SliderAttachment>(state, paramId(params::moveDepth), depth));
    depth.updateText(); // the attachment installs the parameter's text; the box shows integers

    manualLink.setComponentID("manual");
    feedbackLink.setComponentID("feedback");
    for (auto* link : {&manualLink, &feedbackLink})
    {
        link->setLinkColour(TavemarkTheme::linkText);
        link->getProperties().set("tmClickable", true);
    }
}

void KorvaFmPanel::setUpCombos()
{
    rateNote.setComponentID("rate-note");
    rateNote.addItemList(params::moveRateNames(), 1);
    rateAttachment = std::make_unique<Apvts::ComboBoxAttachment>(state, paramId(params::moveRate), rateNote);

    opWave.setComponentID("op-wave");
    opWave.addItemList(params::waveNames(), 1);

    moveMode.setComponentID("move-mode");
    for (int id : motionOrder)
        moveMode.addItem(params::holdMoveNames()[id], id);
    moveMode.setTextWhenNothingSelected(kf::ui::motionPrompt(uiIsEnglish()));
    moveMode.onChange = [this]
    {
        const int id = moveMode.getSelectedId();
        if (id >= 0)
            setParameterValue(paramId(params::holdMove), static_cast<float>(id));
    };

    uiSizeBox.setComponentID("ui-size");
    const auto& steps = kf::ui::UiConfig::get().scaleSteps;
    for (size_t i = 0; i < steps.size(); ++i)
        uiSizeBox.addItem(juce::String(juce::roundToInt(steps[i] * 100.0f)) + " %", static_cast<int>(i) + 1);
    uiSizeBox.setSelectedId(kf::ui::scaleStepIndex(1.0f), juce::dontSendNotification);
    uiSizeBox.onChange = [this] { uiSizeChosen(); };
}

void KorvaFmPanel::setUpViews()
{
    algDiagram.setComponentID("alg-diagram");
    algDiagram.onSelect = [this](int op) { selectOperator(op); };
    algDiagram.onToggle = [this](int op)
    {
        kf::ui::toggleOperatorSwitch(state, op);
        refreshFromProcessor();
    };
    waveView.setComponentID("op-wave-view");
    meter.setComponentID("out-meter");
    meter.setStyle(GradientMeter::outputStyle());
    presetBar.setComponentID("preset-bar");
    infoBar.setComponentID("info-bar");
    infoBar.setFont(TavemarkTheme::sansFont(13.5f));
}

void KorvaFmPanel::addChildrenInOrder()
{
    // The order of the layout table is the adding order, and so the z-order.
    for (const auto& place : layout::places())
    {
        juce::Component* c = nullptr;
        const juce::String id(place.id);
        for (size_t i = 0; i < knobTable.size() && c == nullptr; ++i)
            if (id == knobTable[i].id)
                c = knobs[i].get();
        for (size_t k = 0; k < typeButtons.size() && c == nullptr; ++k)
            if (id == typeButtons[k]->getComponentID())
                c = typeButtons[k].get();
        for (size_t j = 0; j < noteButtons.size() && c == nullptr; ++j)
            if (id == noteButtons[j]->getComponentID())
                c = noteButtons[j].get();
        for (auto* other : std::initializer_list<juce::Component*>{
                 &lfoSync, &algPrev, &algNext, &algNumber, &algSource, &algDiagram, &opWave, &waveView, &opFeedback,
                 &opPlace, &tabKorva, &tabEdit, &pageOpButton, &pageLfoButton, &pageAlgButton, &xyPad, &xyReset,
                 &moveOff, &moveMode, &rateNote, &rateSync, &depth, &linkTogether, &linkEach, &meter, &outKnob,
                 &presetBar, &infoBar, &manualLink, &feedbackLink, &uiSizeBox})
            if (c == nullptr && id == other->getComponentID())
                c = other;
        jassert(c != nullptr); // every entry of the table is a control of the panel
        if (c == nullptr)
            continue;
        c->setBounds(place.bounds);
        addChildComponent(c);
        c->setVisible(place.pages == layout::onAll || layout::showsOn(place.pages, layout::pageKorva));
    }
}

void KorvaFmPanel::describeForScreenReaders()
{
    const bool english = uiIsEnglish();
    for (const auto& place : layout::places())
        if (auto* c = findChildWithID(place.id))
        {
            c->setTitle(place.title);
            const auto help = kf::ui::helpText(place.id, english);
            if (help.isNotEmpty())
                c->setDescription(help);
        }
}

// ---- Pages, operator, parameters ------------------------------------------------------------

void KorvaFmPanel::showPage(int page)
{
    const int p = juce::jlimit(0, layout::kNumPages - 1, page);
    currentPage = p;
    if (p != layout::pageKorva)
        lastEditPage = p;
    tabKorva.setLit(p == layout::pageKorva);
    tabEdit.setLit(p != layout::pageKorva);
    pageOpButton.setLit(p == layout::pageOp);
    pageLfoButton.setLit(p == layout::pageLfo);
    pageAlgButton.setLit(p == layout::pageAlg);

    for (const auto& place : layout::places())
        if (place.pages != layout::onAll)
            if (auto* c = findChildWithID(place.id))
                c->setVisible(layout::showsOn(place.pages, p));

    // The page captions are part of the cached layer.
    renderBackgroundCache();
    repaint();
}

void KorvaFmPanel::selectOperator(int op)
{
    selectedOperator = juce::jlimit(1, 6, op);
    waveAttachment.reset();
    feedbackAttachment.reset();
    placeAttachment.reset();
    const int n = selectedOperator;
    waveAttachment = std::make_unique<Apvts::ComboBoxAttachment>(state, paramId(params::opIndex(n, params::opWave)), opWave);
    feedbackAttachment =
        std::make_unique<Apvts::SliderAttachment>(state, paramId(params::opIndex(n, params::opFb)), opFeedback);
    placeAttachment =
        std::make_unique<Apvts::SliderAttachment>(state, paramId(params::opIndex(n, params::opPlace)), opPlace);
    opFeedback.valueFormatter = kf::ui::knobtext::integer;
    opPlace.valueFormatter = kf::ui::knobtext::integer;
    opFeedback.refreshValueText();
    opPlace.refreshValueText();
    refreshFromProcessor();
    repaint(layout::kOperatorCaption);
}

void KorvaFmPanel::setParameterValue(const juce::String& parameterId, float value)
{
    if (auto* p = state.getParameter(parameterId))
        kf::writeParameter(*p, value);
    refreshFromProcessor();
}

float KorvaFmPanel::rawValue(int parameterIndex) const
{
    const auto* v = rawValues[static_cast<size_t>(parameterIndex)];
    return v != nullptr ? v->load(std::memory_order_relaxed) : 0.0f;
}

void KorvaFmPanel::typeClicked(int typeIndex)
{
    // Picking a TYPE drops an imported voice, even when the TYPE is the one already chosen.
    state.state.setProperty(kf::stateprops::syxVoice, juce::String(), nullptr);
    state.state.removeProperty(kf::stateprops::voiceType, nullptr);
    shownType = -2;
    setParameterValue(paramId(params::type), static_cast<float>(typeIndex));
}

void KorvaFmPanel::resetBasePlace()
{
    for (int index : {params::korvaX, params::korvaY})
        if (auto* p = state.getParameter(paramId(index)))
            kf::writeParameter(*p, p->convertFrom0to1(p->getDefaultValue()));
}

void KorvaFmPanel::stepAlgorithm(int direction)
{
    // The ALGORITHM index k >= 1 stands for algorithm k (0..31 + 1); stepping wraps around.
    const int current = juce::jlimit(0, 31, effectiveAlgorithm);
    const int next = ((current + direction) % 32 + 32) % 32;
    setParameterValue(paramId(params::alg), static_cast<float>(next + 1));
}

void KorvaFmPanel::uiSizeChosen()
{
    if (!onScaleChosen)
        return;
    const auto& steps = kf::ui::UiConfig::get().scaleSteps;
    const int id = uiSizeBox.getSelectedId();
    const float factor = id >= 1 && id <= static_cast<int>(steps.size()) ? steps[static_cast<size_t>(id - 1)]
                                                                          : kf::ui::nearestScaleStep(1.0f);
    onScaleChosen(factor);
}

// ---- Hover help -----------------------------------------------------------------------------

juce::String KorvaFmPanel::hoverIdAt(juce::Point<int> position) const
{
    juce::String id;
    for (auto* child : getChildren())
        if (child->isVisible() && child->getBounds().contains(position))
        {
            const auto& childId = child->getComponentID();
            if (childId.isNotEmpty() && childId != "info-bar")
                id = childId; // a later child lies on top
        }
    if (id.isEmpty() && layout::inVoiceInfoHover(position) && shownType >= 0 && shownType < 8)
        id = typeId(shownType);
    return id;
}

void KorvaFmPanel::updateHover(const juce::MouseEvent& e)
{
    if (closing)
        return;
    const auto id = hoverIdAt(e.getEventRelativeTo(this).getPosition());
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
        infoBar.setHoverId({});
}

void KorvaFmPanel::timerCallback() { refreshFromProcessor(); }
