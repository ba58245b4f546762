// The framework's entry point for the plug-in wrappers: the processor with its editor. It lives
// here, in the editor's library, so that the processor's library never depends on the editor.
#include "plugin/KorvaFmProcessor.h"
#include "ui/panel/KorvaFmEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kf::KorvaFmProcessor([](kf::KorvaFmProcessor& processor) -> juce::AudioProcessorEditor*
                                { return new kf::ui::KorvaFmEditor(processor); });
}
