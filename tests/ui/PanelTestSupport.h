#pragma once

// Helpers of the panel and editor tests: a processor with the factory presets alone and its
// editor, opened as a window on the virtual display.
#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/TavemarkHardwareKnob.h"
#include "ui/controls/TavemarkLedButton.h"
#include "ui/controls/TavemarkSelectButton.h"
#include "ui/panel/KorvaFmEditor.h"
#include "ui/panel/PanelLayout.h"
#include "ui/views/AlgDiagramView.h"
#include "ui/views/AlgNumberView.h"
#include "ui/views/AlgSourceView.h"
#include "ui/views/GradientMeter.h"
#include "ui/views/WaveView.h"
#include "ui/views/XyPadView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kf::test
{

// Lets the message loop run for a while (timers, async updates, repaints).
inline void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// A processor and its editor, opened on the desktop at a scale.
struct OpenEditor
{
    explicit OpenEditor(float scale = 1.0f, bool onDesktop = true)
    {
        editor = std::make_unique<kf::ui::KorvaFmEditor>(processor);
        editor->setUiScale(scale);
        if (onDesktop)
        {
            editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
            editor->setVisible(true);
        }
    }
    ~OpenEditor() { editor.reset(); }

    kf::ui::KorvaFmPanel& panel() { return editor->getPanel(); }
    juce::Component& child(const juce::String& id)
    {
        auto* c = panel().findControl(id);
        if (c == nullptr)
            throw std::runtime_error(("no control " + id).toStdString());
        return *c;
    }
    template <typename T>
    T& childAs(const juce::String& id)
    {
        return dynamic_cast<T&>(child(id));
    }
    float param(const char* id)
    {
        return processor.getParameterState().getRawParameterValue(id)->load();
    }
    // Sets a parameter as host automation would (normalised value through the parameter object).
    void automate(const char* id, float value)
    {
        auto* p = processor.getParameterState().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    kf::KorvaFmProcessor processor{juce::File()};
    std::unique_ptr<kf::ui::KorvaFmEditor> editor;
};

} // namespace kf::test
