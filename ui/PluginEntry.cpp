// The framework's entry point for the plug-in wrappers: the processor with its editor. It lives
// here, in the editor's library, so that the processor's library never depends on the editor.
#include "plugin/KorvaFmProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The instrument's own panel is not built yet; until then the processor's fallback, the
    // framework's generic parameter editor, keeps every control reachable.
    return new KorvaFmProcessor();
}
