#include "plugin/KorvaFmProcessor.h"
#include "state/PluginState.h"

#include "compat/CompatRenders.h"
#include "formats/Dx7Fixtures.h"
#include "support/AudioCompare.h"
#include "support/EmbeddedFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace kf::test
{
const std::vector<EmbeddedFile>& compatFixtures();
} // namespace kf::test

namespace
{

using kf::VoiceParams;

constexpr int kBlock = 256;
constexpr int kBlocks = 120; // 0.64 s at 48 kHz

// Two notes, one released half way, rendered from a fresh prepare.
juce::AudioBuffer<float> renderPhrase(kf::KorvaFmProcessor& p)
{
    p.prepareToPlay(48000.0, kBlock);
    juce::AudioBuffer<float> result(2, kBlock * kBlocks);
    juce::AudioBuffer<float> block(2, kBlock);
    for (int b = 0; b < kBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 3);
            midi.addEvent(juce::MidiMessage::noteOn(1, 67, juce::uint8(70)), 130);
        }
        if (b == 60)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 17);
        p.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            result.copyFrom(ch, b * kBlock, block, ch, 0, kBlock);
    }
    return result;
}

using dx7fixtures::hexOf;
using kf::test::sameSamples;

juce::MemoryBlock stateOf(kf::KorvaFmProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation(m);
    return m;
}

juce::MemoryBlock wrap(const std::string& xmlText)
{
    juce::MemoryBlock m;
    juce::MemoryOutputStream out(m, false);
    out.writeInt(int(kf::kStateMagic));
    out.writeInt(int(xmlText.size()));
    out.write(xmlText.data(), xmlText.size());
    out.writeByte(0);
    out.flush();
    return m;
}

TEST(PluginState, DefaultStateIsOneLineOfXmlInTheBinaryWrapper)
{
    kf::KorvaFmProcessor p;
    const juce::MemoryBlock m = stateOf(p);
    const auto* bytes = static_cast<const juce::uint8*>(m.getData());
    ASSERT_GT(m.getSize(), 9u);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x43);
    EXPECT_EQ(bytes[2], 0x32);
    EXPECT_EQ(bytes[3], 0x21);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), juce::uint32(m.getSize() - 9));
    EXPECT_EQ(bytes[m.getSize() - 1], 0);

    const std::string text(reinterpret_cast<const char*>(bytes + 8), m.getSize() - 9);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text.substr(0, 60);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);

    const auto xml = juce::parseXML(juce::String::fromUTF8(text.data(), int(text.size())));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "KORVA_FM");
    EXPECT_EQ(xml->getNumAttributes(), 0) << "a fresh instrument has no root properties";
    ASSERT_EQ(xml->getNumChildElements(), kf::params::count);

    // Every parameter once, at its default value in its own units.
    for (int i = 0; i < kf::params::count; ++i)
    {
        const juce::String id = kf::params::idOf(i);
        auto* param = xml->getChildByAttribute("id", id);
        ASSERT_NE(param, nullptr) << id;
        EXPECT_EQ(param->getTagName(), "PARAM");
        auto* ranged = p.getParameterState().getParameter(id);
        ASSERT_NE(ranged, nullptr);
        EXPECT_FLOAT_EQ(float(param->getDoubleAttribute("value")),
                        ranged->convertFrom0to1(ranged->getDefaultValue()))
            << id;
    }
    EXPECT_FLOAT_EQ(float(xml->getChildByAttribute("id", "space")->getDoubleAttribute("value")), 30.0f);
    EXPECT_FLOAT_EQ(float(xml->getChildByAttribute("id", "width")->getDoubleAttribute("value")), 60.0f);
}

// Restoring a state brings back the parameters, the root properties and the imported voice;
// the restored instrument renders the same samples as the one that was saved.
TEST(PluginState, SaveAndRestoreRenderIdenticalSamples)
{
    kf::KorvaFmProcessor a;
    a.applyValues({{"type", 6.0f},
                   {"tone", 71.0f},
                   {"space", 64.0f},
                   {"width", 90.0f},
                   {"korva_x", -0.4f},
                   {"hold_move", 2.0f},
                   {"e_a_amount", 80.0f},
                   {"lfo_vibrato", 35.0f},
                   {"alg", 9.0f},
                   {"op2_wave", 3.0f},
                   {"op5_fb", 4.0f},
                   {"out", -3.0f}});
    a.getParameterState().state.setProperty(kf::stateprops::presetName, "Glass Tines", nullptr);
    a.getParameterState().state.setProperty(kf::stateprops::presetRef, "factory:12", nullptr);
    const juce::MemoryBlock saved = stateOf(a);
    const auto original = renderPhrase(a);

    kf::KorvaFmProcessor b;
    b.setStateInformation(saved.getData(), int(saved.getSize()));
    EXPECT_TRUE(stateOf(b) == saved);
    EXPECT_EQ(b.getParameterState().state.getProperty(kf::stateprops::presetName).toString(), "Glass Tines");
    const auto restored = renderPhrase(b);
    EXPECT_GT(original.getMagnitude(0, original.getNumSamples()), 1e-3f);
    EXPECT_TRUE(sameSamples(original, restored));

    // And the default sound differs, so the comparison above can fail.
    kf::KorvaFmProcessor fresh;
    EXPECT_FALSE(sameSamples(original, renderPhrase(fresh)));
}

TEST(PluginState, ImportedVoiceInTheStatePlaysOnTheNextNote)
{
    // The E.PIANO TYPE record, carried as an imported voice while TYPE says BELL: the notes must
    // sound exactly like E.PIANO and not like BELL.
    kf::KorvaFmProcessor reference;
    const VoiceParams ePiano = reference.getSynth().getTypeVoices()[kf::typeEPiano];
    reference.applyValues({{"type", float(kf::typeEPiano)}});
    const auto ePianoSound = renderPhrase(reference);
    kf::KorvaFmProcessor bell;
    bell.applyValues({{"type", float(kf::typeBell)}});
    const auto bellSound = renderPhrase(bell);
    ASSERT_FALSE(sameSamples(ePianoSound, bellSound));

    kf::KorvaFmProcessor source;
    source.applyValues({{"type", float(kf::typeBell)}});
    source.getParameterState().state.setProperty(kf::stateprops::syxVoice, juce::String(hexOf(ePiano)),
                                                 nullptr);
    const juce::MemoryBlock withVoice = stateOf(source);

    kf::KorvaFmProcessor p;
    p.setStateInformation(withVoice.getData(), int(withVoice.getSize()));
    EXPECT_TRUE(p.hasImportedVoice());
    EXPECT_TRUE(sameSamples(renderPhrase(p), ePianoSound));

    // An empty "syxVoice" returns to the TYPE record; so does a malformed one.
    for (const juce::String& text : {juce::String(), juce::String(hexOf(ePiano)).substring(2),
                                     juce::String(hexOf(ePiano)).replaceSection(40, 1, "g")})
    {
        SCOPED_TRACE(text.length());
        kf::KorvaFmProcessor q;
        q.setStateInformation(withVoice.getData(), int(withVoice.getSize()));
        ASSERT_TRUE(q.hasImportedVoice());
        juce::ValueTree tree = q.getParameterState().copyState();
        tree.setProperty(kf::stateprops::syxVoice, text, nullptr);
        juce::MemoryBlock m;
        kf::writeStateBinary(tree, m);
        q.setStateInformation(m.getData(), int(m.getSize()));
        EXPECT_FALSE(q.hasImportedVoice());
        EXPECT_TRUE(sameSamples(renderPhrase(q), bellSound));
    }
}

TEST(PluginState, DataThatIsNotAStateChangesNothing)
{
    juce::Random random(20240611);
    juce::MemoryBlock noise(2000);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    juce::MemoryBlock noiseWithMagic = noise;
    noiseWithMagic.copyFrom("\x56\x43\x32\x21", 0, 4);

    kf::KorvaFmProcessor donor;
    donor.applyValues({{"tone", 10.0f}});
    const juce::MemoryBlock good = stateOf(donor);

    auto patched = [&](size_t offset, std::initializer_list<juce::uint8> bytes)
    {
        juce::MemoryBlock m = good;
        size_t i = offset;
        for (auto v : bytes)
            static_cast<juce::uint8*>(m.getData())[i++] = v;
        return m;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    const Case cases[] = {
        {"a preset document", wrap("<?xml version=\"1.0\"?><KFPack><KFPreset name=\"x\"><PARAM id=\"tone\" "
                                   "value=\"10\"/></KFPreset></KFPack>")},
        {"a single preset", wrap("<KFPreset name=\"x\"><PARAM id=\"tone\" value=\"10\"/></KFPreset>")},
        {"random bytes", noise},
        {"random bytes after the magic", noiseWithMagic},
        {"text that is not XML", wrap("KORVA_FM tone=10")},
        // A state whose text is broken UTF-8: the framework's XML reader would step past the end.
        {"broken UTF-8", wrap("<KORVA_FM><PARAM id=\"tone\" value=\"10\"/>\xff\xff\xff\xff</KORVA_FM>")},
        {"a sequence cut by the end", wrap("<KORVA_FM><PARAM id=\"tone\" value=\"10\"/></KORVA_FM>\xf0\x9f")},
        {"an unterminated attribute", wrap("<KORVA_FM><PARAM id=\"tone\" value=\"10/></KORVA_FM>")},
        // Legal XML on which the framework's reader would loop for ever (a processing
        // instruction inside an element, text after it).
        {"a processing instruction before text",
         wrap("<KORVA_FM><PARAM id=\"tone\" value=\"10\"/><?pi x?>text</KORVA_FM>")},
        {"another magic", patched(0, {0x56, 0x43, 0x32, 0x22})},
        {"length 0", patched(4, {0, 0, 0, 0})},
        {"length with the top bit set", patched(4, {0x10, 0, 0, 0x80})},
        {"the header only", juce::MemoryBlock(good.getData(), 8)},
        {"nothing", juce::MemoryBlock()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        kf::KorvaFmProcessor p;
        p.applyValues({{"tone", 77.0f}, {"type", 3.0f}});
        p.getParameterState().state.setProperty(kf::stateprops::syxVoice, juce::String(std::string(312, 'a')),
                                                nullptr);
        const juce::MemoryBlock before = stateOf(p);
        p.setStateInformation(c.data.getData(), int(c.data.getSize()));
        EXPECT_TRUE(stateOf(p) == before);
        EXPECT_TRUE(p.hasImportedVoice());
    }

    // The same processor does take the good state, and one with an XML declaration before it:
    // the cases above fail for their own reasons.
    kf::KorvaFmProcessor p;
    p.setStateInformation(good.getData(), int(good.getSize()));
    EXPECT_FLOAT_EQ(p.getParameterState().getRawParameterValue("tone")->load(), 10.0f);
    const auto declared = wrap("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<KORVA_FM><PARAM id=\"tone\" value=\"20\"/></KORVA_FM>");
    p.setStateInformation(declared.getData(), int(declared.getSize()));
    EXPECT_FLOAT_EQ(p.getParameterState().getRawParameterValue("tone")->load(), 20.0f);
}

// A damaged state may hold "nan" as a value, which the framework would pass on to the
// parameter; such parameters start from their defaults instead.
TEST(PluginState, NanValuesInAStateRestoreDefaults)
{
    kf::KorvaFmProcessor donor;
    donor.applyValues({{"tone", 20.0f}});
    juce::ValueTree tree = donor.getParameterState().copyState();
    for (auto child : tree)
        if (child.getProperty("id") != "tone")
            child.setProperty("value", "nan", nullptr);
    juce::MemoryBlock m;
    kf::writeStateBinary(tree, m);

    kf::KorvaFmProcessor p;
    p.applyValues({{"space", 80.0f}, {"op3_fb", 5.0f}});
    p.setStateInformation(m.getData(), int(m.getSize()));
    for (int i = 0; i < kf::params::count; ++i)
    {
        auto* param = p.getParameterState().getParameter(kf::params::idOf(i));
        const float expected =
            i == kf::params::tone ? 20.0f : param->convertFrom0to1(param->getDefaultValue());
        EXPECT_FLOAT_EQ(p.getParameterState().getRawParameterValue(kf::params::idOf(i))->load(), expected)
            << kf::params::idOf(i);
    }
    const juce::MemoryBlock saved = stateOf(p);
    EXPECT_EQ(std::string(static_cast<const char*>(saved.getData()), saved.getSize()).find("nan"),
              std::string::npos);
}

// A host can still set a float parameter to NaN (a choice snaps to an item). Operator feedback
// read from it must be off, and the instrument must stay playable.
TEST(PluginState, NanFeedbackValuesGiveLegalSettings)
{
    kf::KorvaFmProcessor p;
    for (int op = 1; op <= 6; ++op)
        p.getParameterState()
            .getParameter(kf::params::idOf(kf::params::opIndex(op, kf::params::opFb)))
            ->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(std::isnan(p.getParameterState().getRawParameterValue("op3_fb")->load()));

    p.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> block(2, 256);
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        p.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
            {
                ASSERT_TRUE(std::isfinite(block.getSample(ch, i)));
                peak = std::max(peak, std::abs(block.getSample(ch, i)));
            }
    }
    EXPECT_GT(peak, 1e-3f);
    EXPECT_LE(peak, 1.0f);
    for (int op = 0; op < 6; ++op)
        EXPECT_EQ(p.getSynth().getSettings().opFeedback[size_t(op)], 0);
}

TEST(PluginState, LengthBeyondTheDataReadsTheBytesPresent)
{
    kf::KorvaFmProcessor donor;
    donor.applyValues({{"tone", 10.0f}, {"split", 40.0f}});
    juce::MemoryBlock m = stateOf(donor);
    const juce::uint32 length = juce::ByteOrder::littleEndianInt(static_cast<const char*>(m.getData()) + 4);

    struct Case
    {
        const char* what;
        juce::uint32 lengthField;
        size_t keep;
        bool accepted;
    };
    const Case cases[] = {
        {"a longer length field", length + 5000, m.getSize(), true},
        {"the largest length field", 0x7fffffffu, m.getSize(), true},
        {"no closing zero byte", length + 1, m.getSize() - 1, true},
        {"text cut inside the XML", length, m.getSize() / 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::MemoryBlock data(m.getData(), c.keep);
        for (int i = 0; i < 4; ++i)
            static_cast<juce::uint8*>(data.getData())[4 + i] = juce::uint8(c.lengthField >> (8 * i));
        kf::KorvaFmProcessor p;
        p.setStateInformation(data.getData(), int(data.getSize()));
        EXPECT_FLOAT_EQ(p.getParameterState().getRawParameterValue("tone")->load(),
                        c.accepted ? 10.0f : 50.0f);
        EXPECT_FLOAT_EQ(p.getParameterState().getRawParameterValue("split")->load(),
                        c.accepted ? 40.0f : 0.0f);
    }
}

} // namespace

namespace
{

// A tree as text: its type, every property in order with the kind of its value, then its
// children in order. Two trees that describe alike are the same to everything that reads them.
std::string describe(const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return "(invalid)";
    juce::String text = tree.getType().toString() + "[";
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        const auto& value = tree.getProperty(name);
        if (auto* binary = value.getBinaryData())
            text << name.toString() << "=binary:" << binary->toBase64Encoding() << ";";
        else
            text << name.toString() << (value.isString() ? "=string:" : "=other:") << value.toString().quoted() << ";";
    }
    for (const auto& child : tree)
        text << describe(child);
    return (text + "]").toStdString();
}

juce::ValueTree readText(const std::string& xmlText)
{
    const auto m = wrap(xmlText);
    return kf::readStateBinary(m.getData(), int(m.getSize()), "KORVA_FM");
}

// The tree the framework's own reader makes of a text (trusted here: these texts are the
// test's own), which is what restoring a state gave before the bounded reader built it.
juce::ValueTree frameworkTree(const std::string& xmlText)
{
    const auto xml = juce::parseXML(juce::String::fromUTF8(xmlText.data(), int(xmlText.size())));
    return xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree();
}

// The states of the compatibility fixtures and hand-written texts with everything XML allows in
// a state: each is read to exactly the tree the framework's reader makes of it (names, order,
// strings, escapes, binary properties), so the parameters see what they always saw.
TEST(PluginState, TextsReadToTheTreeTheFrameworkMakesOfThem)
{
    int states = 0;
    for (const auto& file : kf::test::compatFixtures())
    {
        const std::string path = file.path;
        if (path.rfind("states/", 0) != 0)
            continue;
        SCOPED_TRACE(path);
        auto saved = file.bytes();
        if (path.size() > 4 && path.substr(path.size() - 4) == ".ttl")
            saved = kf::compat::blobInLv2Session(saved);
        ASSERT_GT(saved.size(), 9u);
        const auto tree = kf::readStateBinary(saved.data(), int(saved.size()), "KORVA_FM");
        ASSERT_TRUE(tree.isValid());
        EXPECT_EQ(describe(tree), describe(frameworkTree(saved.substr(8, saved.size() - 9))));
        ++states;
    }
    EXPECT_EQ(states, 7);

    juce::MemoryBlock blob;
    for (int i = 0; i < 40; ++i)
        blob.append("\x00\xff\x7f<&\"", 6);
    const std::string binary = blob.toBase64Encoding().toStdString();
    const std::string texts[] = {
        // Escapes and references in attributes, and the order they come in (not sorted).
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><KORVA_FM kpPresetRef=\"U:a.kvfm\" "
        "kpPresetName=\"A &amp; B &lt;C&gt; &quot;d&quot; &apos;e&apos;\" syxVoice=\"\">"
        "<PARAM id=\"tone\" value=\"62.5\"/><PARAM id=\"alg\" value=\"nan\"/></KORVA_FM>",
        "<KORVA_FM z=\"1\" a=\"2\" m=\"3\" kpPresetName=\"line&#10;break&#13;&#9;tab&#x41;&#xe9;&#233; "
        "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x8e\xb9\"/>",
        // Quotes of either kind, spaces around '=', an empty value and an end tag instead of "/>".
        "<KORVA_FM a='say \"hi\"' b = \"it's\"  ><PARAM  id = \"x\"   value=\"\" ></PARAM ></KORVA_FM >",
        // Comments, text, CDATA and white space between elements leave no trace in the tree.
        "\n  <?xml version=\"1.0\"?>\n<!-- a --><KORVA_FM><!-- <b> --><PARAM id=\"a\" value=\"1\"/>text &amp; "
        "more<![CDATA[<PARAM id=\"c\"/>]]>\n  <PARAM id=\"b\" value=\"2\"/>\n</KORVA_FM>\n<!-- end -->\n",
        // Children of children, in order.
        "<KORVA_FM><A n=\"1\"><B><C x=\"1\"/><C x=\"2\"/></B><D/></A><E/></KORVA_FM>",
        // A binary property as the framework writes one, and a "base64:" name whose value does
        // not decode, which stays a string under its whole name.
        "<KORVA_FM base64:blob=\"" + binary + "\" base64:bad=\"xyz\"><PARAM base64:id=\"1.AA==\"/></KORVA_FM>",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text);
        const auto tree = readText(text);
        ASSERT_TRUE(tree.isValid());
        EXPECT_EQ(describe(tree), describe(frameworkTree(text)));
    }
    // The descriptions can tell trees apart: order and kind of value count.
    EXPECT_NE(describe(readText("<KORVA_FM a=\"1\" b=\"2\"/>")), describe(readText("<KORVA_FM b=\"2\" a=\"1\"/>")));
    EXPECT_TRUE(readText(texts[5]).getProperty("blob").isBinaryData());
}

// Texts a state is refused for, each beside one that differs from it only in what is refused.
TEST(PluginState, TextsBeyondWhatAStateHoldsAreRefused)
{
    auto nested = [](int depth)
    {
        std::string text = "<KORVA_FM>";
        for (int i = 1; i < depth; ++i)
            text += "<A>";
        for (int i = 1; i < depth; ++i)
            text += "</A>";
        return text + "</KORVA_FM>";
    };
    auto crowded = [](int nodes)
    {
        std::string text = "<KORVA_FM>";
        for (int i = 1; i < nodes; ++i)
            text += "<P/>";
        return text + "</KORVA_FM>";
    };
    const std::string decodable = "1.AA==";
    struct Case
    {
        const char* what;
        std::string refused;
        std::string accepted;
    };
    const Case cases[] = {
        {"a processing instruction before the root", "<?xml version=\"1.0\"?><?pi x?><KORVA_FM/>",
         "<?xml version=\"1.0\"?><!-- pi --><KORVA_FM/>"},
        {"a processing instruction in the root", "<KORVA_FM><?pi x?></KORVA_FM>", "<KORVA_FM><!--?pi x?--></KORVA_FM>"},
        {"a processing instruction after the root", "<KORVA_FM/><?pi x?>", "<KORVA_FM/>"},
        // One in the declaration's place passes, as a damaged declaration always did.
        {"a processing instruction after one in the declaration's place", "<?xm1 version=\"1.0\"?><?pi x?><KORVA_FM/>",
         "<?xm1 version=\"1.0\"?><KORVA_FM/>"},
        {"nesting deeper than 16", nested(17), nested(16)},
        {"more than 200000 elements and attributes", crowded(200001), crowded(200000)},
        {"a root differing in case", "<korva_fm/>", "<KORVA_FM/>"},
        {"another root", "<KFPreset name=\"x\"/>", "<KORVA_FM name=\"x\"/>"},
        {"a property named twice through base64", "<KORVA_FM x=\"1\" base64:x=\"" + decodable + "\"/>",
         "<KORVA_FM x=\"1\" base64:y=\"" + decodable + "\"/>"},
        // The framework's decoder would reserve 2 GB, or nearly 2^64 bytes, for these values.
        {"a binary value claiming more bytes than it holds", "<KORVA_FM base64:x=\"2000000000.AAAA\"/>",
         "<KORVA_FM base64:x=\"3.AAAA\"/>"},
        {"a binary value of negative size", "<KORVA_FM base64:x=\"-1.AAAA\"/>", "<KORVA_FM base64:x=\"0.AAAA\"/>"},
        {"an attribute named twice", "<KORVA_FM x=\"1\" x=\"1\"/>", "<KORVA_FM x=\"1\" y=\"1\"/>"},
        {"an entity a document type would declare", "<!DOCTYPE KORVA_FM [<!ENTITY e \"v\">]><KORVA_FM a=\"&e;\"/>",
         "<KORVA_FM a=\"&#118;\"/>"},
        {"an unknown entity", "<KORVA_FM a=\"&nbsp;\"/>", "<KORVA_FM a=\"&#160;\"/>"},
        {"a reference to NUL", "<KORVA_FM a=\"&#0;\"/>", "<KORVA_FM a=\"&#1;\"/>"},
        {"text after the root", "<KORVA_FM/>text", "<KORVA_FM/> "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readText(c.refused).isValid());
        EXPECT_TRUE(readText(c.accepted).isValid());
    }
}

} // namespace
