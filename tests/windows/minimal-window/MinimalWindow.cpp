// One button in a window, made of the framework's classes alone, to tell the framework's windows
// from the editor's under Wine: a click turns the window from blue to lime and back. With
// `--pacer` the window has the editor's repaint pacer.
//   korva_minimal_window SECONDS [--pacer]
#include "ui/window/RepaintPacer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

class Content : public juce::Component
{
public:
    Content()
    {
        button.onClick = [this]
        {
            lit = !lit;
            repaint();
        };
        addAndMakeVisible(button);
        setSize(400, 300);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(lit ? 0xffc5f636u : 0xff1030a0u)); }
    void resized() override { button.setBounds(getLocalBounds().withSizeKeepingCentre(100, 50)); }

private:
    juce::TextButton button{"CLICK"};
    bool lit = false;
};

} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const bool withPacer = argc > 2 && std::strcmp(argv[2], "--pacer") == 0;

    juce::DocumentWindow window("KORVA minimal window", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar(true);
    window.setContentOwned(new Content(), true);
    window.setTopLeftPosition(100, 100);
    window.setVisible(true);
    std::unique_ptr<kf::ui::RepaintPacer> pacer;
    if (withPacer)
        pacer = std::make_unique<kf::ui::RepaintPacer>(window);
    std::printf("window open%s\n", withPacer ? " with the repaint pacer" : "");
    std::fflush(stdout);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(seconds * 1000.0));
    pacer.reset();
    return 0;
}
