#pragma once

#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/InfoBar.h"
#include "ui/panel/PanelLayout.h"
#include "ui/presetbar/PresetBar.h"
#include "ui/theme/TavemarkLookAndFeel.h"
#include "ui/views/ParameterPort.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace kf::ui
{

class PanelSection;
class HeaderSection;
class TypeColumn;
class PageTabs;
class KorvaPage;
class OpPage;
class LfoPage;
class AlgPage;
class SoundRow;
class OutColumn;
class SettingsMenu;

// The one child of the editor window: every control of the instrument laid out in fixed
// 900 x 560 coordinates (the window scales the whole panel). The panel is a thin container of
// sections (header, TYPE column, page tabs, the KORVA, OP, LFO and ALG pages, the sound/spatial
// row, the OUT column), each built from the panel's control table; the panel itself draws the
// static layer once into a cache, switches pages, keeps the selected operator, turns hovering
// into help, and every 16 ms takes one snapshot from the processor and hands it with the
// parameter values to every section. It reads the processor only through that snapshot,
// parameter values and the processor's operations; it never calls into the audio path.
// Message thread only.
class KorvaFmPanel : public juce::Component, private juce::Timer
{
public:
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

    static constexpr int kRefreshIntervalMs = 16;

    explicit KorvaFmPanel(kf::KorvaFmProcessor& processor);
    ~KorvaFmPanel() override;

    // Called with the scale the user picks in the window-size box; set by the editor.
    std::function<void(float)> onScaleChosen;

    // 0 KORVA, 1 OP, 2 LFO, 3 ALG (limited).
    void showPage(int page);
    int getCurrentPage() const noexcept { return currentPage; }
    // The EDIT tab reopens the EDIT page shown last.
    void showLastEditPage() { showPage(lastEditPage); }

    // Binds the ALG page to operator op (limited to 1..6).
    void selectOperator(int op);
    int getSelectedOperator() const noexcept { return selectedOperator; }

    // Sets a parameter (by id, or by its index in the parameter table) in its own units, made
    // legal, as one host gesture, then mirrors the processor at once. An unknown id sets nothing.
    void setParameterValue(const juce::String& parameterId, float value);
    void setParameterValue(int parameterIndex, float value);

    // The panel's own actions: a TYPE click (drops an imported voice, even when the TYPE is the
    // one already chosen), a step of the algorithm (−1, +1, wrapping), a lamp click of the
    // diagram, RESET of the base place, a choice in the window-size box.
    void chooseType(int typeIndex);
    void stepAlgorithm(int direction);
    void toggleOperator(int op);
    void resetBasePlace();
    void chooseScale(int selectedId);

    // Mirrors the processor into the controls; only what changed is touched.
    void refreshFromProcessor();

    juce::ComboBox& getUiSizeBox() noexcept;
    tavemark::InfoBar& getInfoBar() noexcept;
    tavemark::PresetBar& getPresetBar() noexcept;
    SettingsMenu& getSettingsMenu() noexcept;
    kf::KorvaFmProcessor& getProcessor() noexcept { return processor; }
    ParameterPort& getParameters() noexcept { return parameterPort; }

    // The control of a table key or id (null for an id outside the table).
    juce::Component* findControl(layout::Ctl key) const noexcept { return controls[static_cast<size_t>(key)]; }
    juce::Component* findControl(const juce::String& id) const;
    // Sections tell the panel where each control of the table is.
    void registerControl(layout::Ctl key, juce::Component& component);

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

    void renderBackgroundCache();
    void drawBaseLayer(juce::Graphics& g) const; // the static layer without the page captions
    const juce::Image& screenLayerFor(float deviceScale);
    void updateHover(const juce::MouseEvent& e);

    kf::KorvaFmProcessor& processor;
    ParameterPort parameterPort;
    bool typefacesLoaded;
    tavemark::TavemarkLookAndFeel lookAndFeel;
    juce::Image backgroundCache;
    juce::Image baseLayer; // the cache without the page captions, kept for page changes
    // The cache resampled once to the pixels of the screen it is painted on, so a repaint (the
    // pad's notes move every tick) copies pixels instead of resampling the cache each time.
    juce::Image screenLayer;
    float screenLayerScale = 0.0f;
    std::unique_ptr<juce::Drawable> logo;

    int selectedOperator = 1;
    int currentPage = -1;
    int lastEditPage = layout::pageOp;
    // What the refresh showed last (−1: nothing yet, so the first refresh sets everything).
    int shownType = -2; // −2: to be mirrored; −1: imported voice; else the TYPE
    int effectiveAlgorithm = -1;
    bool algorithmChanged = false;
    bool importedVoiceInUse = false;
    EditorSnapshot snapshot;

    std::array<juce::Component*, layout::kNumControls> controls{};
    // The sections, declared after everything they use and destroyed before it.
    std::unique_ptr<SoundRow> soundRow;
    std::unique_ptr<OpPage> opPage;
    std::unique_ptr<LfoPage> lfoPage;
    std::unique_ptr<AlgPage> algPage;
    std::unique_ptr<TypeColumn> typeColumn;
    std::unique_ptr<PageTabs> pageTabs;
    std::unique_ptr<KorvaPage> korvaPage;
    std::unique_ptr<OutColumn> outColumn;
    std::unique_ptr<HeaderSection> header;
    std::array<PanelSection*, layout::kNumSections> sections{}; // in the table's order

    ChildMouseForwarder mouseForwarder{*this};
    // Set first thing in the destructor: a menu a member closes on its way out hands the mouse
    // back to the panel, whose help strip may be gone by then.
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvaFmPanel)
};

} // namespace kf::ui
