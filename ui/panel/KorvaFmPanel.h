#pragma once

#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/InfoBar.h"
#include "ui/controls/TavemarkHardwareKnob.h"
#include "ui/controls/TavemarkLedButton.h"
#include "ui/controls/TavemarkSelectButton.h"
#include "ui/controls/TavemarkSlider.h"
#include "ui/links/HeaderLink.h"
#include "ui/panel/PanelLayout.h"
#include "ui/panel/VoiceMirror.h"
#include "ui/presetbar/PresetBar.h"
#include "ui/theme/TavemarkLookAndFeel.h"
#include "ui/views/AlgDiagramView.h"
#include "ui/views/AlgNumberView.h"
#include "ui/views/AlgSourceView.h"
#include "ui/views/GradientMeter.h"
#include "ui/views/WaveView.h"
#include "ui/views/XyPadView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The one child of the editor window: every control of the instrument laid out in fixed
// 900 x 560 coordinates (the window scales the whole panel), its four pages, the static layer
// drawn once into a cache, and the behaviour: its own buttons write parameters, the ALG page
// follows the selected operator, hovering shows help, and every 16 ms it mirrors the processor
// (lit buttons, enabled knobs, the algorithm views, the meter, the dots of the notes). It reads
// the processor only through parameter values and what the audio thread publishes (meter,
// the voices' places); it never calls into the audio path. Message thread only.
class KorvaFmPanel : public juce::Component, private juce::Timer
{
public:
    // The DEPTH box: a bar with its value as an integer; the whole box is a drag area, so its
    // text box lets clicks through (again after every rebuild of the text box).
    class ValueBox : public TavemarkSlider
    {
    public:
        ValueBox();
        juce::String getTextFromValue(double value) override;
        void lookAndFeelChanged() override;

    private:
        void letClicksThroughTextBox();
    };

    // Hands the mouse events of every nested child to the panel, so hovering any control,
    // however deep, updates the help text.
    class ChildMouseForwarder : public juce::MouseListener
    {
    public:
        explicit ChildMouseForwarder(KorvaFmPanel& owner) : panel(&owner) {}
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseEnter(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        bool fromChild(const juce::MouseEvent& e) const;
        KorvaFmPanel* panel;
    };

    using AlgNumberView = kf::ui::AlgNumberView;
    using AlgSourceView = kf::ui::AlgSourceView;

    static constexpr int kRefreshIntervalMs = 16;

    explicit KorvaFmPanel(KorvaFmProcessor& processor);
    ~KorvaFmPanel() override;

    // Called with the scale the user picks in the window-size box; set by the editor.
    std::function<void(float)> onScaleChosen;

    // 0 KORVA, 1 OP, 2 LFO, 3 ALG (limited).
    void showPage(int page);
    int getCurrentPage() const noexcept { return currentPage; }

    // Binds the ALG page to operator op (limited to 1..6).
    void selectOperator(int op);
    int getSelectedOperator() const noexcept { return selectedOperator; }

    // Sets a parameter by id in its own units (made legal) as one host gesture, then mirrors
    // the processor at once. An unknown id sets nothing.
    void setParameterValue(const juce::String& parameterId, float value);

    // Mirrors the processor into the controls; only what changed is touched.
    void refreshFromProcessor();

    juce::ComboBox& getUiSizeBox() noexcept { return uiSizeBox; }
    InfoBar& getInfoBar() noexcept { return infoBar; }
    tavemark::PresetBar& getPresetBar() noexcept { return presetBar; }

    // The component id the help shows for a point in panel coordinates (may be empty).
    juce::String hoverIdAt(juce::Point<int> position) const;

    // The two voice info lines as they are shown now.
    juce::String voiceInfoLine(int line) const;
    int getShownType() const noexcept { return shownType; }
    int getEffectiveAlgorithm() const noexcept { return effectiveAlgorithm; }
    bool isAlgorithmChanged() const noexcept { return algorithmChanged; }
    const juce::Image& getBackgroundCache() const noexcept { return backgroundCache; }

    // Draws what the background cache holds: plates, wells, captions and the page's captions.
    void drawStaticLayer(juce::Graphics& g) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    void timerCallback() override;

    void setUpKnobs();
    void setUpButtons();
    void setUpCombos();
    void setUpViews();
    void addChildrenInOrder();
    void describeForScreenReaders();

    void renderBackgroundCache();
    void drawBaseLayer(juce::Graphics& g) const; // the static layer without the page captions
    const juce::Image& screenLayerFor(float deviceScale);
    void updateHover(const juce::MouseEvent& e);
    void typeClicked(int typeIndex);
    void resetBasePlace();
    void stepAlgorithm(int direction);
    void uiSizeChosen();
    void repaintVoiceInfo();

    // Helpers of the refresh.
    void mirrorEnablement(const kf::ui::VoiceMirror& mirror);
    void mirrorAlgorithmViews(const kf::SynthSettings& settings, const kf::ui::VoiceMirror& mirror);
    void mirrorPlacement(const kf::SynthSettings& settings);
    float rawValue(int parameterIndex) const;

    KorvaFmProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    std::array<std::atomic<float>*, kf::params::count> rawValues{};
    bool typefacesLoaded;
    TavemarkLookAndFeel lookAndFeel;
    juce::Image backgroundCache;
    juce::Image baseLayer; // the cache without the page captions, kept for page changes
    // The cache resampled once to the pixels of the screen it is painted on, so a repaint (the
    // pad's notes move every tick) copies pixels instead of resampling the cache each time.
    juce::Image screenLayer;
    float screenLayerScale = 0.0f;
    std::unique_ptr<juce::Drawable> logo;

    std::array<std::unique_ptr<TavemarkSelectButton>, 8> typeButtons;
    TavemarkSelectButton tabKorva{"tabKorva", "KORVA"};
    TavemarkSelectButton tabEdit{"tabEdit", "EDIT"};
    TavemarkSelectButton pageOpButton{"pageOp", "OP"};
    TavemarkSelectButton pageLfoButton{"pageLfo", "LFO"};
    TavemarkSelectButton pageAlgButton{"pageAlg", "ALG"};

    kf::ui::XyPadView xyPad;
    TavemarkSelectButton xyReset{"xyReset", "RESET"};
    std::array<std::unique_ptr<TavemarkSelectButton>, 5> noteButtons;
    TavemarkSelectButton moveOff{"moveOff", "OFF"};
    juce::ComboBox moveMode{"move-mode"};
    juce::ComboBox rateNote{"rate-note"};
    TavemarkLedButton rateSync{"rateSync", "SYNC"};
    ValueBox depth;
    TavemarkSelectButton linkTogether{"linkTogether", "TOGETHER"};
    TavemarkSelectButton linkEach{"linkEach", "EACH"};

    // TONE … SPLIT, the ten OP-page knobs, the four LFO-page knobs (the order of the knob table).
    static constexpr int kNumKnobs = 20;
    std::array<std::unique_ptr<TavemarkHardwareKnob>, kNumKnobs> knobs;
    TavemarkLedButton lfoSync{"lfoSync", "SYNC"};
    TavemarkSelectButton algPrev{"algPrev", "<"};
    TavemarkSelectButton algNext{"algNext", ">"};
    AlgNumberView algNumber;
    AlgSourceView algSource;
    kf::ui::AlgDiagramView algDiagram;
    juce::ComboBox opWave{"op-wave"};
    kf::ui::WaveView waveView;
    TavemarkHardwareKnob opFeedback;
    TavemarkHardwareKnob opPlace;

    int selectedOperator = 1;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> waveAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> feedbackAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> placeAttachment;

    // What the refresh showed last (−1: nothing yet, so the first refresh sets everything).
    int effectiveAlgorithm = -1;
    bool algorithmChanged = false;
    bool importedVoiceInUse = false;
    int lastModBEnabled = -1, lastModAEnabled = -1, lastToneEnabled = -1;
    int lastPlaceCarrier = -1, lastPlaceOperator = -1;
    int lastLfoSync = -1;
    kf::VoiceParams importedSnapshot;      // the panel's own copy of the imported voice
    bool importedSnapshotValid = false;

    GradientMeter meter;
    TavemarkHardwareKnob outKnob;
    tavemark::PresetBar presetBar;
    InfoBar infoBar;
    juce::ComboBox uiSizeBox{"ui-size"};
    tavemark::hardware::HeaderLink manualLink;
    tavemark::hardware::HeaderLink feedbackLink;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateAttachment;

    int currentPage = -1;
    int lastEditPage = kf::ui::layout::pageOp; // the EDIT tab reopens the EDIT page shown last
    int shownType = -2;                        // −2: to be mirrored; −1: imported voice; else the TYPE
    int lastNoteKorva = -1, lastHoldMove = -1, lastLink = -1;
    kf::ui::XyPadView::Dots dots{};

    ChildMouseForwarder mouseForwarder{*this};
    // Set first thing in the destructor: a menu a member closes on its way out hands the mouse
    // back to the panel, whose help strip may be gone by then.
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvaFmPanel)
};
