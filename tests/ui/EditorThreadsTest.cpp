// The editor opened and closed again and again while the audio thread renders notes that move
// (HOLD MOVE), as a host does when the user flips windows during playback. The editor reads the
// meter, the parameters, the imported voice and the voices' published places on every tick; the
// sanitizer builds check that this leaks nothing and races with nothing (the suite name puts it
// into the thread-sanitizer stage).
#include "formats/VoiceHex.h"
#include "state/StateProperties.h"
#include "support/RenderingThread.h"
#include "synth/TypeTemplates.h"
#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>

using kf::ui::KorvaFmPanel;
using kf::ui::KorvaFmEditor;


namespace
{

// A chord held and struck again on other keys, and all notes off now and then.
void chordPattern(int b, juce::MidiBuffer& midi)
{
    if (b % 64 == 0)
        for (int key : {48, 52, 55, 60, 64, 67, 71, 72})
            midi.addEvent(juce::MidiMessage::noteOn(1, key + (b / 64) % 5, juce::uint8(40 + key)), key % 32);
    if (b % 64 == 60)
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 123, 0), 0);
}

TEST(EditorThreads, FiftyOpeningsAndClosingsWhileAudioRenders)
{
    kf::KorvaFmProcessor processor{juce::File()};
    auto& state = processor.getParameterState();
    state.getParameter("hold_move")->setValueNotifyingHost(state.getParameter("hold_move")->convertTo0to1(2.0f));
    state.getParameter("split")->setValueNotifyingHost(1.0f);
    processor.prepareToPlay(48000.0, kf::test::RenderingThread::kBlock);
    kf::test::RenderingThread audio(processor, chordPattern);

    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    const auto voice = kf::voiceToHex(kf::makeTypeVoice(kf::typeTemplate(kf::typeBrass)));
    int sawNotes = 0;
    for (int i = 0; i < 50; ++i)
    {
        auto editor = std::make_unique<KorvaFmEditor>(processor);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        auto& panel = editor->getPanel();
        panel.showPage(i % 4);
        // While it is open the player changes the sound: an imported voice comes and goes (the
        // audio thread picks it up), a TYPE is clicked, the algorithm steps.
        if (i % 3 == 0)
            state.state.setProperty(kf::stateprops::syxVoice, voice, nullptr);
        const auto blocksBefore = audio.blocksRendered();
        kf::test::pumpMessages(3 * KorvaFmPanel::kRefreshIntervalMs);
        if (i % 3 == 1)
            dynamic_cast<juce::Button&>(*panel.findControl(i % 2 == 0 ? "type-pad" : "type-bell")).triggerClick();
        if (i % 5 == 2)
            dynamic_cast<juce::Button&>(*panel.findControl("alg-next")).triggerClick();
        kf::test::pumpMessages(2 * KorvaFmPanel::kRefreshIntervalMs);
        EXPECT_GT(audio.blocksRendered(), blocksBefore) << "the audio thread waited for the editor";
        auto& pad = dynamic_cast<kf::ui::XyPadView&>(*panel.findControl("xy-pad"));
        sawNotes += pad.getDotCount() > 0 ? 1 : 0;
        editor.reset();
    }
    audio.stop();
    EXPECT_EQ(audio.badSamples(), 0);
    EXPECT_EQ(desktop.getNumComponents(), windowsBefore);
    EXPECT_GT(sawNotes, 25) << "the pad showed the sounding notes";
}

} // namespace
