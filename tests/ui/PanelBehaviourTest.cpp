// What a musician does with the panel and what the panel shows back: its own buttons write
// parameters as single host gestures, the ALG page follows the selected operator, host
// automation shows within a tick, knobs are enabled only where they change the voice, hover
// help reaches nested children, and the size box resizes the window and remembers the size.
#include "formats/VoiceHex.h"
#include "state/Parameters.h"
#include "state/StateProperties.h"
#include "synth/TypeTemplates.h"
#include "ui/PanelTestSupport.h"
#include "ui/ViewTestSupport.h"
#include "ui/panel/HelpTexts.h"
#include "ui/controls/UiLanguage.h"
#include "ui/links/UiSettingsFile.h"
#include "ui/panel/KnobText.h"
#include "ui/panel/UiConfig.h"
#include "ui/presetbar/PresetBar.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tavemark::TavemarkSelectButton;
using tavemark::TavemarkHardwareKnob;
using tavemark::uiIsEnglish;
using kf::ui::GradientMeter;
using kf::ui::KorvaFmPanel;
using tavemark::PresetBar;

namespace
{

namespace layout = kf::ui::layout;
namespace params = kf::params;
using kf::test::OpenEditor;

int indexOf(const char* id)
{
    for (int i = 0; i < params::count; ++i)
        if (params::idOf(i) == id)
            return i;
    return -1;
}

void click(juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::Button*>(&c))
        b->triggerClick();
    kf::test::pumpMessages(5); // triggerClick posts the click
}

// A DX7 voice to import: the BELL record with its own algorithm byte.
juce::String importedVoiceHex(int algorithmByte)
{
    auto voice = kf::makeTypeVoice(kf::typeTemplate(kf::typeBell));
    voice[kf::VoiceParams::algorithm] = static_cast<int8_t>(algorithmByte);
    return kf::voiceToHex(voice);
}

TEST(PanelBehaviour, TypeClickDropsAnImportedVoiceAndRewritesTheType)
{
    OpenEditor e(1.0f, false);
    auto& tree = e.processor.getParameterState().state;
    tree.setProperty(kf::stateprops::syxVoice, importedVoiceHex(11), nullptr);
    tree.setProperty(kf::stateprops::voiceType, true, nullptr);
    e.panel().refreshFromProcessor();
    ASSERT_TRUE(e.processor.hasImportedVoice());
    EXPECT_EQ(e.panel().getShownType(), -1);
    EXPECT_EQ(e.panel().voiceInfoLine(0), "DX7 voice (.syx):");
    EXPECT_EQ(e.childAs<kf::ui::AlgSourceView>("alg-source").getText(), "DX7 VOICE: 12");
    for (int k = 0; k < layout::kNumTypes; ++k)
        EXPECT_FALSE(e.childAs<TavemarkSelectButton>(layout::control(layout::typeButton(k)).id).isLit());

    // The TYPE already chosen (E.PIANO): the voice goes, and the host still sees a gesture.
    kf::test::HostLog host(e.processor);
    click(e.child("type-epiano"));
    EXPECT_FALSE(e.processor.hasImportedVoice());
    EXPECT_EQ(tree.getProperty(kf::stateprops::syxVoice).toString(), "");
    EXPECT_FALSE(tree.hasProperty(kf::stateprops::voiceType));
    const int type = indexOf("type");
    EXPECT_EQ(host.joined(), "B" + juce::String(type) + " C" + juce::String(type) + " E" + juce::String(type));
    EXPECT_EQ(e.panel().getShownType(), 0);
    EXPECT_TRUE(e.childAs<TavemarkSelectButton>("type-epiano").isLit());
    EXPECT_EQ(e.panel().voiceInfoLine(0), "Electric piano.");
    EXPECT_EQ(e.childAs<kf::ui::AlgSourceView>("alg-source").getText(), "E.PIANO: 5");

    host.events.clear();
    click(e.child("type-organ"));
    EXPECT_EQ(e.param("type"), 4.0f);
    EXPECT_TRUE(e.childAs<TavemarkSelectButton>("type-organ").isLit());
    EXPECT_FALSE(e.childAs<TavemarkSelectButton>("type-epiano").isLit());
    EXPECT_EQ(e.panel().voiceInfoLine(1), "Six stacked partials.");
    EXPECT_EQ(e.childAs<kf::ui::AlgNumberView>("alg-number").getNumber(), 32);
}

TEST(PanelBehaviour, AlgorithmStepsMakeAnExplicitOverrideAndFadeCharacter)
{
    OpenEditor e(1.0f, false);
    auto& character = e.child("knob-character");
    EXPECT_FLOAT_EQ(character.getAlpha(), 1.0f);
    EXPECT_EQ(e.panel().voiceInfoLine(1), "Tine strike, warm body.");

    // E.PIANO plays algorithm 5 on "TYPE"; "<" writes algorithm 4 as an override.
    click(e.child("alg-prev"));
    EXPECT_EQ(e.param("alg"), 4.0f);
    EXPECT_TRUE(e.panel().isAlgorithmChanged());
    EXPECT_NEAR(character.getAlpha(), 0.4f, 0.01f);
    EXPECT_EQ(e.panel().voiceInfoLine(1), "ALG 4 (changed)");
    EXPECT_EQ(e.childAs<kf::ui::AlgNumberView>("alg-number").getNumber(), 4);
    EXPECT_EQ(e.childAs<kf::ui::AlgDiagramView>("alg-diagram").getAlgorithm(), 3);

    // Back to the TYPE's own number: the same as "TYPE", so CHARACTER counts again.
    click(e.child("alg-next"));
    EXPECT_EQ(e.param("alg"), 5.0f);
    EXPECT_FALSE(e.panel().isAlgorithmChanged());
    EXPECT_FLOAT_EQ(character.getAlpha(), 1.0f);
    EXPECT_EQ(e.panel().voiceInfoLine(1), "Tine strike, warm body.");

    // The steps wrap around: 32 → 1 and 1 → 32.
    e.panel().setParameterValue("alg", 32.0f);
    click(e.child("alg-next"));
    EXPECT_EQ(e.param("alg"), 1.0f);
    click(e.child("alg-prev"));
    EXPECT_EQ(e.param("alg"), 32.0f);
}

TEST(PanelBehaviour, HostAutomationIsMirroredWithinOneTick)
{
    OpenEditor e(1.0f, false);
    auto& width = e.child("knob-width");
    auto& motion = e.childAs<juce::ComboBox>("move-mode");

    e.automate("note_korva", 0.0f); // CENTER
    kf::test::pumpMessages(3 * KorvaFmPanel::kRefreshIntervalMs);
    EXPECT_TRUE(e.childAs<TavemarkSelectButton>("note-center").isLit());
    EXPECT_FALSE(e.childAs<TavemarkSelectButton>("note-pitch").isLit());
    EXPECT_NEAR(width.getAlpha(), 0.4f, 0.01f);

    e.automate("note_korva", 4.0f); // SCATTER
    e.automate("hold_move", 5.0f);  // ORBIT CW
    e.automate("notes_each", 1.0f);
    kf::test::pumpMessages(3 * KorvaFmPanel::kRefreshIntervalMs);
    EXPECT_TRUE(e.childAs<TavemarkSelectButton>("note-scatter").isLit());
    EXPECT_FLOAT_EQ(width.getAlpha(), 1.0f);
    EXPECT_EQ(motion.getSelectedId(), 5);
    EXPECT_EQ(motion.getSelectedItemIndex(), 2); // the third item
    EXPECT_FALSE(e.childAs<TavemarkSelectButton>("move-off").isLit());
    EXPECT_FLOAT_EQ(motion.getAlpha(), 1.0f);
    EXPECT_TRUE(e.childAs<TavemarkSelectButton>("link-each").isLit());
    EXPECT_FALSE(e.childAs<TavemarkSelectButton>("link-together").isLit());

    e.automate("hold_move", 0.0f);
    kf::test::pumpMessages(3 * KorvaFmPanel::kRefreshIntervalMs);
    EXPECT_EQ(motion.getSelectedId(), 0);
    EXPECT_EQ(motion.getText(), "");
    EXPECT_TRUE(e.childAs<TavemarkSelectButton>("move-off").isLit());
    EXPECT_NEAR(motion.getAlpha(), 0.6f, 0.01f);
    EXPECT_EQ(motion.getTextWhenNothingSelected(), kf::ui::motionPrompt(uiIsEnglish()));
}

TEST(PanelBehaviour, OwnControlsWriteTheirParametersAsOneGestureEach)
{
    OpenEditor e(1.0f, false);
    kf::test::HostLog host(e.processor);
    auto gesture = [](const char* id)
    {
        const auto i = juce::String(indexOf(id));
        return "B" + i + " C" + i + " E" + i;
    };
    const struct
    {
        const char* control;
        const char* parameter;
        float value;
    } cases[] = {
        {"note-alt", "note_korva", 3.0f},    {"note-center", "note_korva", 0.0f}, {"link-each", "notes_each", 1.0f},
        {"link-together", "notes_each", 0.0f}, {"move-off", "hold_move", 0.0f},
    };
    for (const auto& c : cases)
    {
        host.events.clear();
        click(e.child(c.control));
        EXPECT_EQ(e.param(c.parameter), c.value) << c.control;
        EXPECT_EQ(host.joined(), gesture(c.parameter)) << c.control;
    }

    // The motion box: choosing an item sets HOLD MOVE to its id.
    host.events.clear();
    e.childAs<juce::ComboBox>("move-mode").setSelectedId(6, juce::sendNotificationSync);
    EXPECT_EQ(e.param("hold_move"), 6.0f);
    EXPECT_EQ(host.joined(), gesture("hold_move"));

    // RESET puts the base place back in the middle, one gesture per parameter.
    e.automate("korva_x", -0.7f);
    e.automate("korva_y", 0.9f);
    host.events.clear();
    click(e.child("xy-reset"));
    EXPECT_EQ(e.param("korva_x"), 0.0f);
    EXPECT_EQ(e.param("korva_y"), 0.5f);
    EXPECT_EQ(host.joined(), gesture("korva_x") + " " + gesture("korva_y"));

    // Values are made legal; an unknown id sets nothing.
    host.events.clear();
    e.panel().setParameterValue("op2_fb", 3.6f);
    EXPECT_EQ(e.param("op2_fb"), 4.0f);
    e.panel().setParameterValue("no_such_parameter", 1.0f);
    EXPECT_EQ(host.joined(), gesture("op2_fb"));
}

TEST(PanelBehaviour, AlgPageFollowsTheSelectedOperator)
{
    OpenEditor e(1.0f, false);
    e.panel().showPage(layout::pageAlg);
    e.panel().setParameterValue("op3_wave", 8.0f);
    e.panel().setParameterValue("op3_fb", 5.0f);

    auto& wave = e.childAs<juce::ComboBox>("op-wave");
    auto& feedback = e.childAs<TavemarkHardwareKnob>("op-fb");
    auto& place = e.childAs<TavemarkHardwareKnob>("op-pos");
    auto& waveView = e.childAs<kf::ui::WaveView>("op-wave-view");
    auto& diagram = e.childAs<kf::ui::AlgDiagramView>("alg-diagram");
    EXPECT_EQ(wave.getSelectedItemIndex(), 0);

    // A click on OP3's box (not its lamp) selects it.
    const auto box = diagram.opBox(3);
    diagram.mouseDown(kf::test::mouseAt(diagram, box.getCentre() + juce::Point<float>(8.0f, 4.0f)));
    EXPECT_EQ(e.panel().getSelectedOperator(), 3);
    EXPECT_EQ(diagram.getSelectedOp(), 3);
    EXPECT_EQ(wave.getSelectedItemIndex(), 8);
    EXPECT_EQ(waveView.getWave(), 8);
    EXPECT_EQ(feedback.getValue(), 5.0);
    EXPECT_EQ(feedback.valueText(), "5");

    // The controls now write OP3's parameters.
    wave.setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(e.param("op3_wave"), 2.0f);
    EXPECT_EQ(e.param("op1_wave"), 0.0f);
    place.setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(e.param("op3_pos"), 40.0f);

    // PLACE fades on a carrier (OP3 is a carrier of algorithm 5, OP4 a modulator).
    EXPECT_NEAR(place.getAlpha(), 0.35f, 0.01f);
    e.panel().selectOperator(4);
    EXPECT_FLOAT_EQ(place.getAlpha(), 1.0f);

    // The lamp switches the operator; the diagram shows it.
    const auto lamp = diagram.opBox(4).getTopLeft() + juce::Point<float>(8.0f, 8.0f);
    diagram.mouseDown(kf::test::mouseAt(diagram, lamp));
    EXPECT_EQ(e.param("op4_on"), 0.0f);
    EXPECT_FALSE(diagram.getOpOn()[3]);
    EXPECT_EQ(e.panel().getSelectedOperator(), 4);

    e.panel().selectOperator(0);
    EXPECT_EQ(e.panel().getSelectedOperator(), 1);
    e.panel().selectOperator(9);
    EXPECT_EQ(e.panel().getSelectedOperator(), 6);
}

TEST(PanelBehaviour, ModKnobsAreEnabledOnlyWhereTheVoiceHasSuchAnOperator)
{
    struct Case
    {
        const char* name;
        int type;
        int algorithm;  // ALGORITHM index: 0 = the TYPE's own
        int switchedOff; // operator switched off, or 0
        bool modA, modB, tone;
    };
    const Case cases[] = {
        {"E.PIANO, algorithm 5: three carriers, three MOD A", kf::typeEPiano, 0, 0, true, false, true},
        {"BASS, algorithm 1: its MOD B (OP5) is silent", kf::typeBass, 0, 0, true, false, true},
        {"E.PIANO on algorithm 1: OP5 is MOD B", kf::typeEPiano, 1, 0, true, true, true},
        {"...with OP5 switched off", kf::typeEPiano, 1, 5, true, false, true},
        {"ORGAN, algorithm 32: no modulator; TONE keeps its carriers", kf::typeOrgan, 0, 0, false, false, true},
        {"ORGAN on algorithm 32 chosen explicitly: the same as TYPE", kf::typeOrgan, 32, 0, false, false, true},
        {"E.PIANO on algorithm 32: an override without modulators", kf::typeEPiano, 32, 0, false, false, false},
        {"BRASS, algorithm 22", kf::typeBrass, 0, 0, true, false, true},
    };
    OpenEditor e(1.0f, false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int op = 1; op <= 6; ++op)
            e.panel().setParameterValue(params::idOf(params::opIndex(op, params::opOn)), 1.0f);
        e.panel().setParameterValue("type", static_cast<float>(c.type));
        e.panel().setParameterValue("alg", static_cast<float>(c.algorithm));
        if (c.switchedOff != 0)
            e.panel().setParameterValue(params::idOf(params::opIndex(c.switchedOff, params::opOn)), 0.0f);
        for (const char* id : {"edit-a-ratio", "edit-a-amount", "edit-mod-attack", "edit-mod-decay"})
            EXPECT_EQ(e.child(id).isEnabled(), c.modA) << id;
        for (const char* id : {"edit-b-ratio", "edit-b-amount"})
            EXPECT_EQ(e.child(id).isEnabled(), c.modB) << id;
        EXPECT_EQ(e.child("knob-tone").isEnabled(), c.tone);
        // The knobs that never depend on the voice stay enabled.
        EXPECT_TRUE(e.child("edit-feedback").isEnabled());
        EXPECT_TRUE(e.child("edit-attack").isEnabled());
    }
}

TEST(PanelBehaviour, ImportedVoiceTakesItsOwnAlgorithm)
{
    OpenEditor e(1.0f, false);
    e.processor.getParameterState().state.setProperty(kf::stateprops::syxVoice, importedVoiceHex(31), nullptr);
    e.panel().refreshFromProcessor();
    // Algorithm 32 from the voice: six carriers, nothing for MOD A; CHARACTER cannot act.
    EXPECT_EQ(e.panel().getEffectiveAlgorithm(), 31);
    EXPECT_FALSE(e.panel().isAlgorithmChanged());
    EXPECT_FALSE(e.child("edit-a-ratio").isEnabled());
    EXPECT_FALSE(e.child("knob-tone").isEnabled());
    EXPECT_NEAR(e.child("knob-character").getAlpha(), 0.4f, 0.01f);
    EXPECT_EQ(e.panel().voiceInfoLine(1), e.processor.getPresets().currentName());
}

// Moves the real mouse (the desktop's main mouse source) over a panel point through the
// window's peer, as the virtual display would.
void moveMouseTo(OpenEditor& e, juce::Point<float> panelPoint)
{
    auto* peer = e.editor->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto windowPoint = panelPoint * e.editor->getUiScale();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, windowPoint, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
    kf::test::pumpMessages(5);
}

TEST(PanelBehaviour, HoverHelpReachesNestedChildrenAndTheVoiceInfo)
{
    OpenEditor e(1.5f);
    kf::test::pumpMessages(30);
    auto& info = e.panel().getInfoBar();
    const struct
    {
        juce::Point<float> at;
        const char* id;
    } cases[] = {
        {{300.0f, 440.0f}, "knob-tone"},
        {{640.0f, 22.0f}, "preset-bar"}, // the preset bar's display, a child of the bar
        {{540.0f, 318.0f}, "rate-note"}, // the text label inside the combo box
        {{80.0f, 410.0f}, "type-epiano"}, // the voice description under the TYPE buttons
        {{200.0f, 470.0f}, ""},          // a gap: the default text
        {{254.0f, 300.0f}, ""},          // between two plates
        {{840.0f, 300.0f}, "out-meter"},
        {{100.0f, 60.0f}, ""},           // the info bar itself explains nothing
    };
    // Other tests share the virtual display and its one pointer: a window of theirs opening
    // under it, or a move of theirs, reaches this window as a real pointer event now and then.
    // A move that another event overtook is made again; a wrong answer stays wrong.
    const auto hoverAfterMove = [&](juce::Point<float> at, const juce::String& expected)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            moveMouseTo(e, at);
            if (info.getHoverId() == expected)
                break;
        }
        return info.getHoverId();
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(hoverAfterMove(c.at, c.id), c.id) << c.at.toString();
        EXPECT_EQ(e.panel().hoverIdAt(c.at.toInt()), c.id);
    }
    // The help follows the TYPE shown.
    e.panel().setParameterValue("type", 2.0f);
    EXPECT_EQ(hoverAfterMove({80.0f, 430.0f}, "type-bass"), "type-bass");
    EXPECT_EQ(info.getDisplayedText(), kf::ui::helpText("type-bass", uiIsEnglish()));

    // Leaving the window clears the help.
    EXPECT_EQ(hoverAfterMove({300.0f, 440.0f}, "knob-tone"), "knob-tone");
    EXPECT_EQ(hoverAfterMove({950.0f, 300.0f}, ""), "");
}

// The preset search opens its list of matches over the panel, under the bar, at every scale;
// the bar's new parts and the list have help texts of their own in both languages.
TEST(PanelBehaviour, PresetSearchListsOverThePanelAndItsPartsExplainThemselves)
{
    for (const float scale : {1.0f, 1.5f})
    {
        SCOPED_TRACE(scale);
        OpenEditor e(scale);
        kf::test::pumpMessages(30);
        auto& bar = e.childAs<tavemark::PresetBar>("preset-bar");
        bar.startSearch("a");
        kf::test::pumpMessages(30);
        auto& list = bar.getSearchList();
        ASSERT_EQ(list.getParentComponent(), &e.panel());
        ASSERT_FALSE(list.getResults().empty());
        const auto barBounds = bar.getBoundsInParent();
        EXPECT_EQ(list.getBounds(), juce::Rectangle<int>(barBounds.getX() + 196, 38, 308,
                                                        2 + PresetBar::SearchList::maxRows *
                                                                PresetBar::SearchList::rowHeight));
        EXPECT_EQ(e.panel().getLocalBounds().getUnion(list.getBounds()), e.panel().getLocalBounds());
        kf::test::saveForInspection(kf::test::renderComponent(*e.editor), juce::String("panel-search-") +
                                                                              juce::String(juce::roundToInt(scale * 100)));

        const struct
        {
            juce::Point<int> at;
            const char* id;
        } cases[] = {
            {{barBounds.getX() + 123, 22}, "preset-search"},
            {{barBounds.getX() + 151, 22}, "preset-favourites-only"},
            {{barBounds.getX() + 250, 22}, "preset-search-field"},
            {{barBounds.getX() + 250, 60}, "preset-search-results"}, // over the XY pad's plate
            {{barBounds.getX() + 400, 22}, "preset-bar"},             // SAVE
        };
        for (const auto& c : cases)
            EXPECT_EQ(e.panel().hoverIdAt(c.at), c.id) << c.at.toString();
        bar.cancelSearch();
        EXPECT_EQ(e.panel().hoverIdAt({barBounds.getX() + 151, 22}), "preset-favourite");
        EXPECT_EQ(e.panel().hoverIdAt({barBounds.getX() + 250, 60}), "");
    }
    for (const char* id : {"preset-search", "preset-favourite", "preset-favourites-only", "preset-search-field",
                           "preset-search-results"})
    {
        const auto english = kf::ui::helpText(id, true);
        const auto japanese = kf::ui::helpText(id, false);
        EXPECT_TRUE(english.isNotEmpty() && japanese.isNotEmpty()) << id;
        EXPECT_NE(english, japanese) << id;
    }
}

TEST(PanelBehaviour, SizeBoxResizesTheWindowAndStoresTheSize)
{
    const auto settings = kf::ui::uiSettingsFile();
    settings.deleteFile();
    OpenEditor e(1.0f);
    auto& box = e.panel().getUiSizeBox();
    const auto& steps = kf::ui::UiConfig::get().scaleSteps;
    ASSERT_EQ(box.getNumItems(), static_cast<int>(steps.size()));
    EXPECT_EQ(box.getItemText(5), "125 %");
    EXPECT_EQ(box.getItemText(8), "200 %");

    int changes = 0;
    auto chosen = e.panel().onScaleChosen;
    e.panel().onScaleChosen = [&](float f)
    {
        ++changes;
        chosen(f);
    };
    box.setSelectedId(kf::ui::scaleStepIndex(1.5f), juce::sendNotificationSync);
    EXPECT_EQ(changes, 1); // showing the new step does not choose it again
    EXPECT_EQ(e.editor->getWidth(), 1350);
    EXPECT_EQ(e.editor->getHeight(), 840);
    EXPECT_EQ(e.editor->getUiScale(), 1.5f);
    EXPECT_EQ(box.getText(), "150 %");
    EXPECT_EQ(settings.loadFileAsString(), "1.50");
    EXPECT_EQ(e.panel().getBounds(), juce::Rectangle<int>(0, 0, 900, 560));

    // The next editor opens at the stored size.
    {
        OpenEditor next(kf::ui::defaultUiScale(), false);
        EXPECT_EQ(next.editor->getWidth(), 1350);
    }
    // Window sizes of the steps: 900 s by 560 s rounded.
    for (const auto& c : {std::tuple{0.7f, 630, 392}, std::tuple{1.25f, 1125, 700}, std::tuple{1.75f, 1575, 980},
                          std::tuple{2.0f, 1800, 1120}})
    {
        e.editor->setUiScale(std::get<0>(c));
        EXPECT_EQ(e.editor->getWidth(), std::get<1>(c));
        EXPECT_EQ(e.editor->getHeight(), std::get<2>(c));
    }
    settings.deleteFile();
}

TEST(PanelBehaviour, MeterShowsTheLevelAndNothingForNonFiniteValues)
{
    OpenEditor e(1.0f, false);
    auto& meter = e.childAs<GradientMeter>("out-meter");
    EXPECT_EQ(meter.getStyle().minDb, -60.0f);
    EXPECT_EQ(meter.getStyle().maxDb, 0.0f);
    EXPECT_EQ(meter.getLevelDb(), -120.0f); // the processor's level before any block

    // A block of loud notes publishes a level the next refresh shows.
    e.processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int key : {48, 55, 60, 64})
        midi.addEvent(juce::MidiMessage::noteOn(1, key, juce::uint8(127)), 0);
    for (int b = 0; b < 8; ++b)
    {
        e.processor.processBlock(buffer, midi);
        midi.clear();
    }
    e.panel().refreshFromProcessor();
    EXPECT_NEAR(meter.getLevelDb(), e.processor.getMeterDb(), 0.05f);
    EXPECT_GT(meter.getLevelDb(), -30.0f);
    EXPECT_TRUE(meter.showLevel(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(meter.getLevelDb(), -61.0f);
}

TEST(PanelBehaviour, KnobTextsAndAccessibleDescriptions)
{
    struct Case
    {
        juce::String text, expected;
    };
    namespace kt = kf::ui::knobtext;
    const Case cases[] = {
        {kt::lfoRate(0.0, false), "10s"},  {kt::lfoRate(50.0, false), "707ms"}, {kt::lfoRate(100.0, false), "50ms"},
        {kt::lfoRate(25.0, false), "2.7s"}, {kt::lfoRate(10.0, true), "1/16"},  {kt::lfoRate(30.0, true), "1/4"},
        {kt::lfoRate(100.0, true), "2 BARS"}, {kt::lfoDelay(1500.0), "1.5s"},   {kt::lfoDelay(999.0), "999ms"},
        {kt::vibrato(25.0), "12ct"},       {kt::timbre(40.4), "40%"},           {kt::outGain(3.4), "+3"},
        {kt::outGain(0.0), "0"},           {kt::outGain(-0.4), "0"},            {kt::outGain(-12.0), "-12"},
        {kt::integer(2.5), "2"},           {kt::integer(3.5), "4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);

    // The LFO RATE knob's text follows LFO SYNC; the DEPTH box shows integers.
    OpenEditor e(1.0f, false);
    auto& rate = e.childAs<TavemarkHardwareKnob>("lfo-rate");
    EXPECT_EQ(rate.valueText(), "707ms");
    e.automate("lfo_sync", 1.0f);
    e.panel().refreshFromProcessor();
    EXPECT_EQ(rate.valueText(), "1/4"); // 50 → 2.5 steps, halves to even
    e.automate("move_depth", 37.4f);
    EXPECT_EQ(e.childAs<juce::Slider>("depth").getTextFromValue(37.4), "37");

    // Every control carries its id, a title and, where it has help, that help as its description.
    for (const auto& row : layout::controls())
    {
        auto& c = e.child(row.id);
        EXPECT_EQ(c.getComponentID(), row.id);
        EXPECT_EQ(c.getTitle(), row.title) << row.id;
        EXPECT_FALSE(c.getTitle().isEmpty()) << row.id;
        EXPECT_EQ(c.getDescription(), kf::ui::helpText(row.key, uiIsEnglish())) << row.id;
    }
}

} // namespace
