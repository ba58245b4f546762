// Opening and closing an editor window many times: typefaces are loaded on every opening and
// dropped at shutdown, look-and-feels are detached before they go, text-entry fields and their
// desktop listeners go with their knobs. The sanitizer build's leak check runs over the same
// test.
#include "ui/panel/HelpTexts.h"
#include "ui/controls/InfoBar.h"
#include "ui/controls/TavemarkHardwareKnob.h"
#include "ui/controls/TavemarkLedButton.h"
#include "ui/controls/TavemarkSelectButton.h"
#include "ui/controls/TavemarkSlider.h"
#include "ui/theme/TavemarkLookAndFeel.h"
#include "ui/theme/TavemarkTheme.h"

#include <gtest/gtest.h>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::TavemarkKnob;
using tavemark::TavemarkSlider;
using tavemark::TavemarkSelectButton;
using tavemark::TavemarkLedButton;
using tavemark::TavemarkHardwareKnob;
using tavemark::TavemarkLookAndFeel;
using tavemark::InfoBar;

namespace
{

// Every control of the theme in one window, built the way the panel builds itself: typefaces
// first, then the look-and-feel, then the children.
class ControlWindow : public juce::Component
{
public:
    ControlWindow() : typefaces((TavemarkTheme::loadThemeTypefaces(), true))
    {
        setLookAndFeel(&lookAndFeel);
        for (int i = 0; i < 8; ++i)
        {
            auto& k = *knobs.add(new TavemarkHardwareKnob(i % TavemarkKnob::styleCount, nullptr,
                                                         TavemarkHardwareKnob::optionBezel));
            k.setRange(0.0, 100.0);
            k.setBounds(10 + 84 * i, 10, 80, 80);
            addAndMakeVisible(k);
        }
        select.setBounds(10, 100, 102, 56);
        led.setBounds(120, 100, 82, 30);
        combo.addItemList({"DRIFT", "ORBIT", "RISE"}, 1);
        combo.setTextWhenNothingSelected(kf::ui::motionPrompt(false));
        combo.setBounds(210, 100, 170, 30);
        toggle.setBounds(390, 100, 100, 30);
        depth.setBounds(500, 100, 82, 30);
        info.setFont(TavemarkTheme::sansFont(13.5f));
        info.setBounds(10, 170, 700, 36);
        for (juce::Component* c : std::initializer_list<juce::Component*>{&select, &led, &combo, &toggle, &depth, &info})
            addAndMakeVisible(c);
        setSize(720, 220);
    }

    ~ControlWindow() override { setLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) override { g.fillAll(TavemarkTheme::wellFill); }

    bool typefaces;
    TavemarkLookAndFeel lookAndFeel;
    juce::OwnedArray<TavemarkHardwareKnob> knobs;
    TavemarkSelectButton select{"type-epiano", "E.PIANO", "Tine Keys"};
    TavemarkLedButton led{"rateSync", "SYNC"};
    juce::ComboBox combo;
    juce::ToggleButton toggle{"SYNC"};
    TavemarkSlider depth{TavemarkTheme::accentBlue};
    InfoBar info{[](const juce::String& id) { return kf::ui::helpText(id, false); },
                 [] { return kf::ui::defaultHelpText(false); }, [] { return juce::String(); }};
};

TEST(EditorLifetime, FiftyOpeningsAndClosingsLeaveNothingBehind)
{
    // The window stays off the desktop: JUCE 7's X11 peer sends properties named by atoms that
    // only a window manager creates, which a bare virtual display lacks. Everything the editor
    // owns (typefaces, look-and-feel, fields, the desktop-wide click listener) is exercised.
    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    for (int i = 0; i < 50; ++i)
    {
        auto window = std::make_unique<ControlWindow>();
        window->setVisible(true);
        window->info.setHoverId(i % 2 == 0 ? "xy-pad" : "knob-tone");
        {
            juce::Image image(juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
            juce::Graphics g(image);
            window->paintEntireComponent(g, true);
        }
        auto& knob = *window->knobs[i % 8];
        knob.beginTextEntry();
        ASSERT_TRUE(knob.isEditingText());
        if (i % 3 == 0)
            knob.endTextEntry(true); // the others close with their field still open
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        window.reset();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(desktop.getNumComponents(), windowsBefore);
    EXPECT_NE(TavemarkTheme::themeTypeface(TavemarkTheme::Face::sans), nullptr);
}

} // namespace
