// The built VST3 bundle in a host made from JUCE's own VST3 hosting classes: the plug-in is
// found, described, instantiated and driven only through the VST3 interfaces, as a DAW does.
#include "host/HostedInstrument.h"
#include "support/AudioCompare.h"
#include "support/IsolatedUserFolders.h"
#include "support/ManyInstances.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

using kf::test::instrumentParameters;
using kf::test::kParameterCount;
using kf::test::sameSamples;

struct Rendered
{
    juce::AudioBuffer<float> audio;
    float peak = 0.0f;
    bool finite = true;
};

// The phrase of the host tests (or silence) from a fresh prepare, with its peak.
Rendered render(juce::AudioPluginInstance& plugin, double rate, int block, int blocks, bool notes)
{
    Rendered r;
    r.audio = kf::test::playPhrase(plugin, rate, block, blocks, notes);
    for (int ch = 0; ch < r.audio.getNumChannels(); ++ch)
        for (int i = 0; i < r.audio.getNumSamples(); ++i)
        {
            const float s = r.audio.getSample(ch, i);
            r.finite = r.finite && std::isfinite(s);
            r.peak = std::max(r.peak, std::abs(s));
        }
    return r;
}

// Fundamental of a stretch of the left channel by autocorrelation: the shortest lag whose
// correlation comes within 10 % of the strongest one, refined between samples.
double fundamentalHz(const juce::AudioBuffer<float>& audio, int start, int length, double rate)
{
    const float* x = audio.getReadPointer(0) + start;
    const int minLag = static_cast<int>(rate / 2000.0), maxLag = static_cast<int>(rate / 50.0);
    std::vector<double> corr(static_cast<size_t>(maxLag + 2), 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i + lag < length; ++i)
            sum += double(x[i]) * double(x[i + lag]);
        corr[static_cast<size_t>(lag)] = sum;
        if (lag <= maxLag)
            best = std::max(best, sum);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
    {
        const double c = corr[static_cast<size_t>(lag)], l = corr[static_cast<size_t>(lag - 1)],
                     r = corr[static_cast<size_t>(lag + 1)];
        if (c >= 0.9 * best && c >= l && c >= r)
        {
            const double shift = 0.5 * (l - r) / (l - 2.0 * c + r);
            return rate / (lag + shift);
        }
    }
    return 0.0;
}

class Vst3Host : public ::testing::Test
{
protected:
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;

    void SetUp() override
    {
        formats.addFormat(new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        juce::VST3PluginFormat vst3;
        vst3.findAllTypesForFile(found, KORVA_VST3_BUNDLE);
        ASSERT_EQ(found.size(), 1) << "no single plug-in in " << KORVA_VST3_BUNDLE;
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load(double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto plugin = formats.createPluginInstance(description, rate, block, error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }
};

TEST_F(Vst3Host, DescribesItselfAsAStereoInstrument)
{
    EXPECT_EQ(description.name, "KORVA FM");
    EXPECT_EQ(description.manufacturerName, "Tavemark");
    EXPECT_EQ(description.category, "Instrument|Synth");
    EXPECT_EQ(description.version, "1.0.0");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 0);
    EXPECT_EQ(description.numOutputChannels, 2);

    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "KORVA FM");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
    EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), 5.0);
    EXPECT_EQ(instrumentParameters(*plugin).size(), kParameterCount);
    for (auto* p : instrumentParameters(*plugin))
        EXPECT_TRUE(p->isAutomatable()) << p->getName(64);
}

TEST_F(Vst3Host, PlaysNotesAtEverySampleRateAndBlockSize)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);

    struct Case
    {
        double rate;
        int block;
    };
    const Case cases[] = {{48000.0, 512}, {44100.0, 64}, {96000.0, 1024}, {48000.0, 33}};
    double firstPitch = 0.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
        const int blocks = static_cast<int>(0.6 * c.rate) / c.block;
        const Rendered r = render(*plugin, c.rate, c.block, blocks, true);
        EXPECT_TRUE(r.finite);
        EXPECT_GT(r.peak, 0.01f);
        EXPECT_LE(r.peak, 1.0f);

        // The pitch of the first note (A4) alone does not depend on the rate or the block size
        // the host prepared the plug-in with.
        const double hz = fundamentalHz(r.audio, int(0.05 * c.rate), int(0.15 * c.rate), c.rate);
        EXPECT_NEAR(hz, 440.0, 440.0 * 0.01);
        if (firstPitch == 0.0)
            firstPitch = hz;
        EXPECT_NEAR(hz, firstPitch, firstPitch * 0.002);
    }

    // A block of no samples (hosts send them to pass parameter changes) and a run with no MIDI.
    juce::AudioBuffer<float> empty(2, 0);
    juce::MidiBuffer none;
    plugin->processBlock(empty, none);
    const Rendered quiet = render(*plugin, 48000.0, 256, 40, false);
    EXPECT_TRUE(quiet.finite);
    EXPECT_EQ(quiet.peak, 0.0f) << "no MIDI must be silence";
}

// Changes a few parameters through the host, saves the state, restores it into a second
// instance and checks that the two play the same samples.
void checkStateRoundTrip(juce::AudioPluginInstance& source, juce::AudioPluginInstance& target)
{
    auto params = instrumentParameters(source);
    ASSERT_EQ(params.size(), kParameterCount);
    // Values the parameters can hold (a switch is on or off, a choice is one of its items), so
    // the host's own copy of the value is the one the plug-in stores.
    for (int i : {1, 4, 8, 20, 40})
    {
        auto* p = params[i];
        p->setValueNotifyingHost(p->getValueForText(p->getText(0.137f * float(i % 7 + 1), 64)));
    }

    juce::MemoryBlock state;
    source.getStateInformation(state);
    ASSERT_GT(state.getSize(), 100u);
    target.setStateInformation(state.getData(), int(state.getSize()));

    auto restored = instrumentParameters(target);
    ASSERT_EQ(restored.size(), kParameterCount);
    for (int i = 0; i < kParameterCount; ++i)
        EXPECT_NEAR(restored[i]->getValue(), params[i]->getValue(), 1e-5f) << params[i]->getName(64);

    const Rendered a = render(source, 48000.0, 256, 100, true);
    const Rendered b = render(target, 48000.0, 256, 100, true);
    EXPECT_GT(a.peak, 0.01f);
    EXPECT_TRUE(sameSamples(a.audio, b.audio));
}

TEST_F(Vst3Host, StateRoundTripThroughTheHost)
{
    auto a = load(), b = load();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    const Rendered before = render(*b, 48000.0, 256, 100, true);
    checkStateRoundTrip(*a, *b);
    // The restored sound differs from the default one, so the round trip carried something.
    EXPECT_FALSE(sameSamples(before.audio, render(*b, 48000.0, 256, 100, true).audio));
}

TEST_F(Vst3Host, StateRoundTripWithTheEditorOpen)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display: the editor cannot be opened here";
    auto a = load(), b = load();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor(a->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_GT(editor->getWidth(), 0);
    EXPECT_GT(editor->getHeight(), 0);
    checkStateRoundTrip(*a, *b);
    editor.reset();
}

// Sets one of the instrument's parameters by its name to the value of a text ("ORBIT", "100").
void setByText(juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    for (auto* p : instrumentParameters(plugin))
        if (p->getName(64) == name)
        {
            p->setValueNotifyingHost(p->getValueForText(text));
            return;
        }
    ADD_FAILURE() << "no parameter " << name;
}

// Plays a chord that moves (HOLD MOVE) on a thread of its own, as a host's audio thread does,
// until stopped.
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& p) : plugin(p)
    {
        thread = std::thread([this] { run(); });
    }
    ~AudioThread() { stop(); }
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    int blocks() const { return rendered.load(); }
    float peak() const { return loudest.load(); }
    bool finite() const { return allFinite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; running.load(); ++b)
        {
            midi.clear();
            if (b == 0)
                for (int key : {48, 55, 60, 64, 67, 71, 74, 79})
                    midi.addEvent(juce::MidiMessage::noteOn(1, key, juce::uint8(100)), key % 16);
            buffer.clear();
            plugin.processBlock(buffer, midi);
            float peak = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const float s = buffer.getSample(ch, i);
                    if (!std::isfinite(s))
                        allFinite = false;
                    peak = std::max(peak, std::abs(s));
                }
            loudest = std::max(loudest.load(), peak);
            rendered.fetch_add(1);
            // Roughly the pace of a host at 48 kHz, so the message thread gets its share.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::thread thread;
    std::atomic<bool> running{true};
    std::atomic<int> rendered{0};
    std::atomic<float> loudest{0.0f};
    std::atomic<bool> allFinite{true};
};

// The editor opened in the host at every window size the plug-in offers (the size stored in
// its settings file is the one it opens at), closed and opened again, while a chord plays and
// moves: every window has the size of its step, the audio never waits for the editor, and the
// saved state afterwards is the state before, byte for byte (nothing the editor does on its own
// changes the sound).
TEST_F(Vst3Host, EditorOpensAtEveryScaleStepWithoutChangingTheState)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display: the editor cannot be opened here";
    auto plugin = load(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    setByText(*plugin, "HOLD MOVE", "ORBIT");
    setByText(*plugin, "SPLIT", "100");
    plugin->setPlayConfigDetails(0, 2, 48000.0, 256);
    plugin->prepareToPlay(48000.0, 256);
    juce::MemoryBlock before;
    plugin->getStateInformation(before);

    const auto settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                              .getChildFile("KorvaFM")
                              .getChildFile("ui.settings");
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    const float steps[] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};

    AudioThread audio(*plugin);
    auto pump = [](int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); };
    for (int round = 0; round < 2; ++round)
        for (float step : steps)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << ", step " << step);
            ASSERT_TRUE(settings.replaceWithText(juce::String(step, 2)));
            std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
            editor->setVisible(true);
            const int blocksBefore = audio.blocks();
            pump(80);
            EXPECT_EQ(editor->getWidth(), juce::roundToInt(900.0f * step));
            EXPECT_EQ(editor->getHeight(), juce::roundToInt(560.0f * step));
            EXPECT_GT(audio.blocks(), blocksBefore) << "the audio waited for the editor";
            editor.reset();
            pump(10);
        }
    audio.stop();
    EXPECT_TRUE(audio.finite());
    EXPECT_GT(audio.peak(), 0.01f);

    juce::MemoryBlock after;
    plugin->getStateInformation(after);
    EXPECT_TRUE(after == before) << "the editor changed the saved state";
    settings.deleteFile();
}

// 32 instances of the bundle in one process, each with a sound and automation of its own (every
// TYPE, HOLD MOVE and NOTE KORVA, three SPLITs): each first renders two seconds alone, with no
// other instance loaded; then all 32 render the same again together on two threads while the
// message thread opens and closes their editors one after another. Every instance's output must
// be the one it rendered alone, sample for sample: nothing one instance does (its tables, its
// motion, its editor) reaches another's sound.
TEST_F(Vst3Host, ThirtyTwoInstancesRenderTogetherAsEachAlone)
{
    using kf::test::InstancePerformance;
    constexpr int kBlocks = 2 * 48000 / kf::test::kManyInstancesBlock;
    const bool display = !juce::Desktop::getInstance().getDisplays().displays.isEmpty();

    auto start = [&](int k)
    {
        auto plugin = load(48000.0, kf::test::kManyInstancesBlock);
        if (plugin != nullptr)
        {
            EXPECT_TRUE(kf::test::setInstanceSound(*plugin, k));
            plugin->setPlayConfigDetails(0, 2, 48000.0, kf::test::kManyInstancesBlock);
            plugin->prepareToPlay(48000.0, kf::test::kManyInstancesBlock);
        }
        return plugin;
    };

    std::vector<juce::AudioBuffer<float>> alone;
    for (int k = 0; k < kf::test::kManyInstances; ++k)
    {
        auto plugin = start(k);
        ASSERT_NE(plugin, nullptr);
        auto rendered = kf::test::renderAlone(*plugin, k, kBlocks);
        ASSERT_TRUE(rendered.has_value());
        alone.push_back(*rendered);
        const float peak = kf::test::peakOf(alone.back());
        EXPECT_TRUE(peak > 0.01f && peak <= 1.0f) << "instance " << k << " peak " << peak;
    }
    // The performances differ, so equal outputs below say something.
    EXPECT_FALSE(sameSamples(alone[0], alone[1]));
    EXPECT_FALSE(sameSamples(alone[7], alone[15]));

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::vector<std::unique_ptr<InstancePerformance>> performances;
    for (int k = 0; k < kf::test::kManyInstances; ++k)
    {
        plugins.push_back(start(k));
        ASSERT_NE(plugins.back(), nullptr);
        performances.push_back(std::make_unique<InstancePerformance>(*plugins.back(), k, kBlocks));
    }
    int editorsOpened = 0;
    kf::test::renderTogether(
        performances,
        [&](int round)
        {
            auto pump = [](int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); };
            if (!display)
            {
                pump(10);
                return;
            }
            auto& plugin = *plugins[size_t((round * 7) % kf::test::kManyInstances)];
            std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
            editor->setVisible(true);
            pump(40);
            editor.reset();
            ++editorsOpened;
        });
    if (display)
    {
        EXPECT_GE(editorsOpened, 2) << "the editors were opened while the instances rendered";
    }

    for (int k = 0; k < kf::test::kManyInstances; ++k)
    {
        EXPECT_TRUE(sameSamples(performances[size_t(k)]->rendered(), alone[size_t(k)]))
            << "instance " << k << " sounds different among the others";
    }
    performances.clear();
    plugins.clear();
}

} // namespace

// `--show-editor SECONDS`: the plug-in loaded as in the tests, its editor in a window titled
// "KORVA FM host" for that long, with the message loop running; the Windows check clicks and
// hovers in it from outside (tests/windows/editor-input-check.sh).
int showEditor(double seconds)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat().findAllTypesForFile(found, KORVA_VST3_BUNDLE);
    if (found.size() != 1)
    {
        std::fprintf(stderr, "no single plug-in in %s\n", KORVA_VST3_BUNDLE);
        return 1;
    }
    juce::String error;
    auto plugin = formats.createPluginInstance(*found[0], 48000.0, 512, error);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "the plug-in did not load: %s\n", error.toRawUTF8());
        return 1;
    }
    juce::DocumentWindow window("KORVA FM host", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar(true);
    window.setContentOwned(plugin->createEditorIfNeeded(), true);
    window.setTopLeftPosition(40, 40);
    window.setVisible(true);
    std::printf("editor open: %d x %d\n", window.getWidth(), window.getHeight());
    std::fflush(stdout);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(seconds * 1000.0));
    window.clearContentComponent();
    return 0;
}

int main(int argc, char** argv)
{
    const kf::test::IsolatedUserFolders userFolders; // the plug-in scans its user preset folder
    kf::test::prepareVirtualDisplay();               // the editor's window on a bare virtual display
    juce::ScopedJuceInitialiser_GUI juceRuntime;     // VST3 hosting runs on a message thread
    if (argc == 3 && std::strcmp(argv[1], "--show-editor") == 0)
        return showEditor(std::atof(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
