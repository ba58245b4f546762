#pragma once

#include "ui/controls/TavemarkHardwareKnob.h"
#include "ui/controls/TavemarkLedButton.h"
#include "ui/controls/TavemarkSelectButton.h"
#include "ui/panel/PanelLayout.h"
#include "ui/panel/PanelTick.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kf::ui
{

class KorvaFmPanel;

// One group of the panel's controls (the TYPE column, a page, the OUT column …): a see-through
// component over the section's area that builds its controls from the panel's table, places
// them where the table says, shows them on their pages, and mirrors what it shows from each
// tick of the panel's refresh. Clicks between its controls pass through to what lies below.
class PanelSection : public juce::Component
{
public:
    PanelSection(KorvaFmPanel& panel, layout::Section section);
    ~PanelSection() override;

    layout::Section getSection() const noexcept { return section; }

    // Shows the controls of page p (0..3) and hides the others.
    virtual void showPage(int page);

    // Mirrors one tick of the refresh; the default shows nothing that changes.
    virtual void refresh(const PanelTick& tick);

protected:
    // Takes a control of the table into the section: component id and name, screen-reader title
    // and help, bounds; hidden until the first showPage.
    template <typename T>
    T& adopt(layout::Ctl key, std::unique_ptr<T> component)
    {
        T& c = *component;
        add(key, c);
        owned.push_back(std::move(component));
        return c;
    }

    // The controls most of the table is made of, built from their rows. Knobs and LED buttons
    // are attached to their parameter (a per-operator one is bound by its page instead);
    // a select button with a parameter writes its value when clicked.
    tavemark::TavemarkHardwareKnob& makeKnob(layout::Ctl key);
    tavemark::TavemarkSelectButton& makeSelectButton(layout::Ctl key);
    tavemark::TavemarkLedButton& makeLedButton(layout::Ctl key);

    // A select button with a parameter is lit while the parameter's rounded value is its value.
    static void lightChoice(tavemark::TavemarkSelectButton& button, layout::Ctl key, int value);

    // Alpha and enablement are set only when they change (an alpha byte, a flag).
    static void setAlphaIfChanged(juce::Component& c, float alpha);
    static void setEnabledIfChanged(int& last, bool enabled, std::initializer_list<juce::Component*> components);

    // A rectangle of the panel in this section's coordinates.
    juce::Rectangle<int> local(juce::Rectangle<int> panelArea) const;

    // A choice parameter's value as an index: rounded, 0 for a value that is not finite.
    static int roundedIndex(float raw);

    KorvaFmPanel& panel;
    ParameterPort& parameters;

private:
    void add(layout::Ctl key, juce::Component& component);

    layout::Section section;
    std::vector<layout::Ctl> keys;
    // The controls. Declared before every attachment (those below and those of the derived
    // sections), so the attachments let go of them before they are destroyed.
    std::vector<std::unique_ptr<juce::Component>> owned;

protected:
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelSection)
};

} // namespace kf::ui
