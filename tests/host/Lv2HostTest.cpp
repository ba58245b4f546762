// The built LV2 bundle in a host made from the framework's own LV2 hosting classes (lilv
// inside), next to the VST3 bundle in its VST3 host: the same instrument must describe itself,
// play, keep its state and open its editor the same way in both formats.
#include "host/HostedInstrument.h"
#include "support/AudioCompare.h"
#include "support/IsolatedUserFolders.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using kf::test::instrumentParameters;
using kf::test::kParameterCount;
using kf::test::sameSamples;

// The phrase of the host tests for a number of seconds from a fresh prepare.
juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, double rate, int block, double seconds)
{
    return kf::test::playPhrase(plugin, rate, block, static_cast<int>(seconds * rate) / block);
}

float peak(const juce::AudioBuffer<float>& audio)
{
    return std::max(audio.getMagnitude(0, 0, audio.getNumSamples()), audio.getMagnitude(1, 0, audio.getNumSamples()));
}

// The LV2's parameters in the VST3's order, matched by name (an LV2 host lists them in the
// order lilv gives, by URI). A name the LV2 lacks gives nullptr.
juce::Array<juce::AudioProcessorParameter*> inOrderOf(juce::AudioPluginInstance& lv2, juce::AudioPluginInstance& vst3)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    const auto mine = instrumentParameters(lv2);
    for (auto* p : instrumentParameters(vst3))
    {
        juce::AudioProcessorParameter* match = nullptr;
        for (auto* q : mine)
            if (q->getName(64) == p->getName(64))
                match = q;
        result.add(match);
    }
    return result;
}

// The instrument's state blob: magic, length of the XML, the XML and a closing zero byte.
juce::MemoryBlock stateBlob(const juce::XmlElement& xml)
{
    const auto text = xml.toString(juce::XmlElement::TextFormat().singleLine());
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> stateXml(const juce::MemoryBlock& blob)
{
    if (blob.getSize() < 9)
        return nullptr;
    juce::MemoryInputStream in(blob, false);
    if (static_cast<juce::uint32>(in.readInt()) != 0x21324356u)
        return nullptr;
    const int length = in.readInt();
    if (length <= 0 || size_t(length) + 8 > blob.getSize())
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(blob.getData()) + 8, length));
}

// An LV2 host keeps the plug-in's state as an LV2 state description, in which the framework's
// wrapper stores the instrument's blob under "<URI>:StateString" as base64 text.
const juce::String kStateKey = juce::String(KORVA_LV2_URI) + ":StateString";

juce::MemoryBlock blobInLv2State(const juce::MemoryBlock& lv2State)
{
    const auto text = lv2State.toString();
    const int key = text.indexOf(kStateKey);
    const int open = text.indexOfChar(key, '"');
    const int close = text.indexOfChar(open + 1, '"');
    juce::MemoryBlock blob;
    if (key >= 0 && open > key && close > open)
        blob.fromBase64Encoding(text.substring(open + 1, close));
    return blob;
}

juce::MemoryBlock lv2StateWithBlob(const juce::MemoryBlock& lv2State, const juce::MemoryBlock& blob)
{
    const auto text = lv2State.toString();
    const int key = text.indexOf(kStateKey);
    const int open = text.indexOfChar(key, '"');
    const int close = text.indexOfChar(open + 1, '"');
    if (key < 0 || open < key || close < open)
        return {};
    const auto changed = text.substring(0, open + 1) + blob.toBase64Encoding() + text.substring(close);
    return juce::MemoryBlock(changed.toRawUTF8(), changed.getNumBytesAsUTF8());
}

// A VST3 host keeps the component's state, which the framework's VST3 wrapper makes of the
// instrument's blob followed by data of its own; the blob's length field tells where it ends.
juce::MemoryBlock vst3Component(const juce::MemoryBlock& vst3State)
{
    juce::MemoryBlock component;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(vst3State.getData(), int(vst3State.getSize())))
        if (auto* c = xml->getChildByName("IComponent"))
            component.fromBase64Encoding(c->getAllSubText());
    return component;
}

size_t blobLength(const juce::MemoryBlock& data)
{
    if (data.getSize() < 9)
        return 0;
    juce::MemoryInputStream in(data, false);
    in.readInt();
    const auto length = size_t(juce::uint32(in.readInt())) + 9;
    return length <= data.getSize() ? length : 0;
}

juce::MemoryBlock blobInVst3State(const juce::MemoryBlock& vst3State)
{
    const auto component = vst3Component(vst3State);
    return juce::MemoryBlock(component.getData(), blobLength(component));
}

juce::MemoryBlock vst3StateWithBlob(const juce::MemoryBlock& vst3State, const juce::MemoryBlock& blob)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(vst3State.getData(), int(vst3State.getSize()));
    const auto component = vst3Component(vst3State);
    const auto old = blobLength(component);
    if (xml == nullptr || old == 0)
        return {};
    juce::MemoryBlock changed(blob);
    changed.append(static_cast<const char*>(component.getData()) + old, component.getSize() - old);
    auto* c = xml->getChildByName("IComponent");
    c->deleteAllTextElements();
    c->addTextElement(changed.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(*xml, result);
    return result;
}

// A DX7 bank of 32 voices with deterministic 7-bit data and a correct checksum.
juce::MemoryBlock dx7Bank()
{
    std::vector<juce::uint8> data(4096);
    juce::uint32 state = 7u * 2654435761u + 1u;
    for (auto& b : data)
    {
        state = state * 1664525u + 1013904223u;
        b = static_cast<juce::uint8>((state >> 16) & 0x7F);
    }
    for (int k = 0; k < 32; ++k)
    {
        const auto name = juce::String("BANK ") + juce::String(k).paddedLeft('0', 2) + "  ";
        for (int i = 0; i < 10; ++i)
            data[size_t(128 * k + 118 + i)] = static_cast<juce::uint8>(name[i]);
    }
    unsigned sum = 0;
    for (auto b : data)
        sum += b;
    juce::MemoryOutputStream out;
    for (juce::uint8 b : {0xF0, 0x43, 0x00, 0x09, 0x20, 0x00})
        out.writeByte(char(b));
    out.write(data.data(), data.size());
    out.writeByte(char((0u - sum) & 0x7Fu));
    out.writeByte(char(0xF7));
    return out.getMemoryBlock();
}

bool runTool(const juce::StringArray& command, juce::String& output)
{
    juce::ChildProcess process;
    if (!process.start(command))
        return false;
    output = process.readAllProcessOutput();
    return process.waitForProcessToFinish(60000) && process.getExitCode() == 0;
}

class Lv2Host : public ::testing::Test
{
protected:
    static juce::AudioPluginFormatManager& formats()
    {
        static juce::AudioPluginFormatManager manager;
        if (manager.getNumFormats() == 0)
        {
            manager.addFormat(new juce::VST3PluginFormat());
            manager.addFormat(new juce::LV2PluginFormat());
        }
        return manager;
    }

    juce::PluginDescription lv2Description, vst3Description;

    void SetUp() override
    {
        auto* lv2 = formats().getFormat(1);
        // Only the built bundle's folder: nothing installed on the machine may stand in for it.
        static const bool loaded = [lv2]
        {
            const auto bundle = juce::File(KORVA_LV2_BUNDLE);
            lv2->searchPathsForPlugins(juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), true);
            return true;
        }();
        ASSERT_TRUE(loaded);
        juce::OwnedArray<juce::PluginDescription> found;
        lv2->findAllTypesForFile(found, KORVA_LV2_URI);
        ASSERT_EQ(found.size(), 1) << "lilv does not find " << KORVA_LV2_URI << " in " << KORVA_LV2_BUNDLE;
        lv2Description = *found[0];

        found.clear();
        formats().getFormat(0)->findAllTypesForFile(found, KORVA_VST3_BUNDLE);
        ASSERT_EQ(found.size(), 1) << "no single plug-in in " << KORVA_VST3_BUNDLE;
        vst3Description = *found[0];
    }

    static std::unique_ptr<juce::AudioPluginInstance> load(const juce::PluginDescription& d)
    {
        juce::String error;
        auto plugin = formats().createPluginInstance(d, 48000.0, 512, error);
        EXPECT_NE(plugin, nullptr) << d.pluginFormatName << ": " << error;
        return plugin;
    }
};

TEST_F(Lv2Host, DescribesItselfAsTheVst3Does)
{
    EXPECT_EQ(lv2Description.name, "KORVA FM");
    EXPECT_EQ(lv2Description.manufacturerName, "Tavemark");
    EXPECT_TRUE(lv2Description.isInstrument);
    EXPECT_EQ(lv2Description.numInputChannels, 0);
    EXPECT_EQ(lv2Description.numOutputChannels, 2);

    auto lv2 = load(lv2Description), vst3 = load(vst3Description);
    ASSERT_TRUE(lv2 != nullptr && vst3 != nullptr);
    EXPECT_TRUE(lv2->acceptsMidi());
    EXPECT_EQ(lv2->getTotalNumInputChannels(), 0);
    EXPECT_EQ(lv2->getTotalNumOutputChannels(), 2);

    // The same parameters in the same order, and a host shows the same text for them at every
    // step of a choice or switch (an LV2 host takes those texts from the bundle's scale
    // points) and at a few places of the others.
    ASSERT_EQ(instrumentParameters(*lv2).size(), kParameterCount);
    auto a = inOrderOf(*lv2, *vst3), b = instrumentParameters(*vst3);
    ASSERT_EQ(b.size(), kParameterCount);
    for (int i = 0; i < kParameterCount; ++i)
    {
        SCOPED_TRACE(b[i]->getName(64).toStdString());
        ASSERT_NE(a[i], nullptr) << "the LV2 has no parameter of this name";
        EXPECT_NEAR(a[i]->getDefaultValue(), b[i]->getDefaultValue(), 1e-6f);
        EXPECT_NEAR(a[i]->getValue(), b[i]->getValue(), 1e-6f);
        const int steps = b[i]->getNumSteps();
        const bool stepped = b[i]->isDiscrete() && steps < 100;
        EXPECT_EQ(a[i]->isDiscrete(), b[i]->isDiscrete());
        if (stepped)
        {
            EXPECT_EQ(a[i]->getNumSteps(), steps);
            for (int k = 0; k < steps; ++k)
            {
                const float v = float(k) / float(steps - 1);
                EXPECT_EQ(a[i]->getText(v, 64).toLowerCase(), b[i]->getText(v, 64).toLowerCase()) << "step " << k;
            }
        }
    }
}

TEST_F(Lv2Host, PlaysWhatTheVst3PlaysUnderTheSameAutomation)
{
    auto lv2 = load(lv2Description), vst3 = load(vst3Description);
    ASSERT_TRUE(lv2 != nullptr && vst3 != nullptr);
    // The last item of TYPE (CLAV), a middle one of HOLD MOVE, a switch and two knobs, set by
    // normalised value as host automation sets them.
    auto a = inOrderOf(*lv2, *vst3), b = instrumentParameters(*vst3);
    ASSERT_EQ(b.size(), kParameterCount);
    ASSERT_FALSE(a.contains(nullptr));
    for (auto [index, value] : {std::pair{0, 1.0f}, {10, 0.5f}, {14, 1.0f}, {1, 0.8f}, {5, 0.25f}})
    {
        a[index]->setValueNotifyingHost(value);
        b[index]->setValueNotifyingHost(value);
    }
    EXPECT_EQ(a[0]->getCurrentValueAsText(), "CLAV");

    struct Case
    {
        double rate;
        int block;
    };
    for (const auto& c : {Case{48000.0, 512}, Case{44100.0, 33}})
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
        const auto x = render(*lv2, c.rate, c.block, 0.6), y = render(*vst3, c.rate, c.block, 0.6);
        EXPECT_GT(peak(y), 0.01f);
        EXPECT_TRUE(sameSamples(x, y));
    }
}

// A state a user's session holds: a DX7 voice imported from a bank the preset bar turned into a
// pack in the user's preset folder, that pack's voice as the current preset, and a knob moved.
class Lv2State : public Lv2Host
{
protected:
    juce::MemoryBlock blob;
    juce::String voiceHex;

    void SetUp() override
    {
        Lv2Host::SetUp();
        if (HasFatalFailure())
            return;
        const auto work = juce::File::createTempFile("korva-lv2-state");
        ASSERT_TRUE(work.createDirectory());
        folder = work;
        const auto syx = work.getChildFile("ROM 1A.syx");
        ASSERT_TRUE(syx.replaceWithData(dx7Bank().getData(), dx7Bank().getSize()));
        const auto presets = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                 .getChildFile("Tavemark/KORVA FM/Presets");
        ASSERT_TRUE(presets.createDirectory());
        const auto pack = presets.getChildFile("ROM 1A.kvfm");
        const auto saved = work.getChildFile("state.bin");
        juce::String output;
        ASSERT_TRUE(runTool({KORVA_PACK_EXE, "syx", syx.getFullPathName(), pack.getFullPathName()}, output))
            << output;
        // The player's settings and a tuning travel in the same blob.
        const auto scale = work.getChildFile("seven.scl");
        ASSERT_TRUE(scale.replaceWithText("Seven equal steps\n1\n171.42857\n"));
        ASSERT_TRUE(runTool({KORVA_RENDER_EXE, "--out", work.getChildFile("x.wav").getFullPathName(), "--notes",
                             "60:100:0:0.1", "--preset", pack.getFullPathName(), "--index", "3", "--set",
                             "space=80", "--scl", scale.getFullPathName(), "--mpe", "on", "--bend-range", "7",
                             "--wheel", "BOTH", "--pressure", "OFF", "--program-change", "off", "--save-state",
                             saved.getFullPathName()},
                            output))
            << output;
        juce::MemoryBlock rendered;
        ASSERT_TRUE(saved.loadFileAsData(rendered));
        auto xml = stateXml(rendered);
        ASSERT_NE(xml, nullptr);
        voiceHex = xml->getStringAttribute("syxVoice");
        ASSERT_EQ(voiceHex.length(), 312) << "korva-render did not import the DX7 voice";
        // The pack's third voice as the current preset, as the preset bar records it.
        xml->setAttribute("kpPresetRef", "P:ROM 1A.kvfm#2");
        xml->setAttribute("kpPresetName", "BANK 02");
        blob = stateBlob(*xml);
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};

TEST_F(Lv2State, RoundTripsTheSameBlobAsTheVst3)
{
    auto vst3 = load(vst3Description), lv2 = load(lv2Description);
    ASSERT_TRUE(vst3 != nullptr && lv2 != nullptr);
    const auto fresh = render(*lv2, 48000.0, 512, 0.6);

    // The VST3 takes the blob inside a VST3 host's state and keeps its own version of it.
    juce::MemoryBlock vst3Empty;
    vst3->getStateInformation(vst3Empty);
    const auto vst3Session = vst3StateWithBlob(vst3Empty, blob);
    ASSERT_GT(vst3Session.getSize(), 0u);
    vst3->setStateInformation(vst3Session.getData(), int(vst3Session.getSize()));
    juce::MemoryBlock vst3Saved;
    vst3->getStateInformation(vst3Saved);
    const auto fromVst3 = blobInVst3State(vst3Saved);
    auto xml = stateXml(fromVst3);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("syxVoice"), voiceHex);
    EXPECT_EQ(xml->getStringAttribute("kpPresetRef"), "P:ROM 1A.kvfm#2");
    EXPECT_EQ(xml->getStringAttribute("kpPresetName"), "BANK 02");
    EXPECT_TRUE(xml->getStringAttribute("kfScale").contains("171.42857"));
    EXPECT_EQ(xml->getStringAttribute("kfMpe"), "1");
    EXPECT_EQ(xml->getStringAttribute("kfBendRange"), "7");
    EXPECT_EQ(xml->getStringAttribute("kfWheelTarget"), "BOTH");
    EXPECT_EQ(xml->getStringAttribute("kfPressureTarget"), "OFF");
    EXPECT_EQ(xml->getStringAttribute("kfProgramChange"), "0");

    // The LV2 gets the same blob inside an LV2 host's state and stores exactly the VST3's.
    juce::MemoryBlock empty;
    lv2->getStateInformation(empty);
    ASSERT_GT(blobInLv2State(empty).getSize(), 0u) << empty.toString();
    const auto sessionState = lv2StateWithBlob(empty, blob);
    lv2->setStateInformation(sessionState.getData(), int(sessionState.getSize()));
    juce::MemoryBlock saved;
    lv2->getStateInformation(saved);
    EXPECT_EQ(blobInLv2State(saved), fromVst3);

    // An LV2 host reopening its session: a new instance from the saved state.
    auto reopened = load(lv2Description);
    ASSERT_NE(reopened, nullptr);
    reopened->setStateInformation(saved.getData(), int(saved.getSize()));
    juce::MemoryBlock again;
    reopened->getStateInformation(again);
    EXPECT_EQ(blobInLv2State(again), fromVst3);

    // And a VST3 host given the LV2's blob keeps it as it is.
    auto vst3Again = load(vst3Description);
    ASSERT_NE(vst3Again, nullptr);
    const auto crossing = vst3StateWithBlob(vst3Empty, blobInLv2State(again));
    vst3Again->setStateInformation(crossing.getData(), int(crossing.getSize()));
    juce::MemoryBlock crossed;
    vst3Again->getStateInformation(crossed);
    EXPECT_EQ(blobInVst3State(crossed), fromVst3);

    // All of them play the imported voice, which is not the default sound.
    const auto reference = render(*vst3, 48000.0, 512, 0.6);
    EXPECT_GT(peak(reference), 1e-3f);
    EXPECT_FALSE(sameSamples(reference, fresh));
    EXPECT_TRUE(sameSamples(render(*lv2, 48000.0, 512, 0.6), reference));
    EXPECT_TRUE(sameSamples(render(*reopened, 48000.0, 512, 0.6), reference));
    EXPECT_TRUE(sameSamples(render(*vst3Again, 48000.0, 512, 0.6), reference));
}

// A session an LV2 host saved with the first release (tests/compat/fixtures/states): the LV2
// reopens it to the same instrument state, and plays exactly what the VST3 plays from that state.
// The compatibility renders check the sound of that state against the first release's.
TEST_F(Lv2Host, SessionSavedByTheFirstReleaseReopens)
{
    juce::MemoryBlock session;
    ASSERT_TRUE(juce::File(KORVA_LV2_SESSION_FIXTURE).loadFileAsData(session));
    if (!session.toString().contains(kStateKey))
        GTEST_SKIP() << "the session names the plug-in by the default site root's URI, this build by " << KORVA_LV2_URI;
    const auto blob = blobInLv2State(session);
    ASSERT_NE(stateXml(blob), nullptr);

    auto lv2 = load(lv2Description), vst3 = load(vst3Description);
    ASSERT_TRUE(lv2 != nullptr && vst3 != nullptr);
    lv2->setStateInformation(session.getData(), int(session.getSize()));
    juce::MemoryBlock saved;
    lv2->getStateInformation(saved);
    EXPECT_EQ(blobInLv2State(saved), blob);

    juce::MemoryBlock vst3Empty;
    vst3->getStateInformation(vst3Empty);
    const auto vst3Session = vst3StateWithBlob(vst3Empty, blob);
    vst3->setStateInformation(vst3Session.getData(), int(vst3Session.getSize()));
    const auto reference = render(*vst3, 48000.0, 512, 0.6);
    EXPECT_GT(peak(reference), 1e-3f);
    EXPECT_TRUE(sameSamples(render(*lv2, 48000.0, 512, 0.6), reference));
}

// The window's pixels as the X server shows them, the plug-in's own embedded window included
// (ImageMagick's import reads them from the server by window id).
juce::Image grabWindow(juce::Component& c, const juce::File& png)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return {};
    const auto id = juce::String(static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle())));
    png.deleteFile();
    juce::String output;
    if (!runTool({KORVA_IMPORT, "-window", id, "-depth", "8", png.getFullPathName()}, output))
        return {};
    return juce::ImageFileFormat::loadFrom(png);
}

bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

TEST_F(Lv2Host, EditorOpensWithThePanel)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display: the editor cannot be opened here";
    // The window opens at the user's stored size; without one it would take the largest that
    // fits the display. 100 % here, the size the landmarks are given in.
    const auto settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                              .getChildFile("KorvaFM/ui.settings");
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    ASSERT_TRUE(settings.replaceWithText("1.00"));
    auto lv2 = load(lv2Description);
    ASSERT_NE(lv2, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor(lv2->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr) << "the LV2 offers no editor";
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    // The plug-in's window is embedded and sized asynchronously, and it paints from its own
    // message handling, which the host drives from a timer.
    for (int i = 0; i < 60 && (editor->getWidth() != 900 || editor->getHeight() != 560); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 560);
    // Until the plug-in has painted its window (the header's accent line is there).
    const auto outFolder = juce::File::getCurrentWorkingDirectory().getChildFile("ui-test-images");
    outFolder.createDirectory();
    const auto png = outFolder.getChildFile("lv2-editor-100.png");
    const juce::Colour lime{0xffc5f636u}, cyan{0xff36d6e7u}, blue{0xff378addu};
    juce::Image image;
    for (int i = 0; i < 50; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        image = grabWindow(*editor, png);
        if (image.isValid() && near(image.getPixelAt(450, 81), blue, 12))
            break;
    }
    ASSERT_TRUE(image.isValid()) << "no picture of the window";
    EXPECT_EQ(image.getWidth(), 900);
    EXPECT_EQ(image.getHeight(), 560);

    // The landmarks the in-process editor's screenshot test checks at 100 %: the header's blue
    // accent line across the width, the lime TYPE label, the lit E.PIANO button's cyan rim and
    // the unlit BELL's dark one, the brand plate's blue rim.
    for (int x : {10, 450, 890})
        EXPECT_TRUE(near(image.getPixelAt(x, 81), blue, 12)) << x;
    EXPECT_GT(countPixels(image, {32, 102, 50, 16}, lime, 40), 10);
    EXPECT_GT(countPixels(image, {28, 132, 102, 2}, cyan, 40), 40);
    EXPECT_EQ(countPixels(image, {136, 132, 102, 2}, cyan, 40), 0);
    EXPECT_GT(countPixels(image, {28, 492, 208, 36}, blue, 60), 20);

    editor.reset();
}

} // namespace

int main(int argc, char** argv)
{
    const kf::test::IsolatedUserFolders userFolders; // the plug-ins and tools use the user preset folder
    // The framework's LV2 host scans ~/.lv2 as soon as it exists, and lilv keeps the first of two
    // bundles with one URI: a copy installed there by the main job would stand in for the build's.
    // An empty home of its own leaves only the bundle the tests name.
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
#if !JUCE_WINDOWS
    setenv("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
#endif
    kf::test::prepareVirtualDisplay(); // the editor's window on a bare virtual display
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    home.getFile().deleteRecursively();
    return result;
}
