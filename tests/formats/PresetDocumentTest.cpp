/*
 * Checks that preset documents and voice records survive being turned into text and back, and that
 * malformed text is turned away. The writing tests build documents in memory, compare the XML with
 * exact fragments and read it back for a field-by-field comparison. The reading tests feed
 * hand-written XML to the reader, which yields either a whole document or an empty optional, so
 * they assert that a value is there before looking inside. Number formatting and parsing are also
 * tested on their own, once under a decimal-comma locale that has to be put back afterwards. The
 * last two tests cover the hex text that carries a voice.
 */
#include "formats/PresetDocument.h"
#include "formats/VoiceHex.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>

namespace
{

kf::PresetData preset(const juce::String& name, const juce::String& category, kf::PresetParams params = {},
                      const juce::String& voice = {})
{
    return kf::PresetData{name, category, std::move(params), voice};
}

// Multiplying by 37 and narrowing to int8_t spreads the record over positive and negative bytes: i
// = 4 gives 148, which is stored as -108. A conversion that mishandled the sign would therefore
// show up in the round trip.
juce::String voiceText()
{
    kf::VoiceParams record;
    for (int i = 0; i < kf::VoiceParams::kSize; ++i)
        record[i] = static_cast<int8_t>(i * 37);
    return kf::voiceToHex(record);
}

// The text ends at its first zero byte here, so inputs that need an explicit length go to the
// pointer and size overload of readPresetXml instead.
std::optional<kf::PresetDocument> read(const char* xml)
{
    return kf::readPresetXml(juce::String::fromUTF8(xml));
}

} // namespace

TEST(PresetDocument, DocumentsSurviveWritingAndReading)
{
    // Equality below is exact, floats included, so the values are ones that six decimals can
    // carry: 62.5 is written without loss, and 0.000001 parses back to the same float. The awkward
    // names matter because XML normalises raw tabs and line breaks in attributes to spaces; they
    // come back unchanged only if writer and reader agree on how to carry them. The one-preset
    // pack shows that the pack flag is stored and not derived from the number of presets.
    const kf::PresetDocument documents[] = {
        {{preset("Warm Pad", "PAD", {{"korva_x", -0.25f}, {"tone", 62.5f}, {"type", 3.0f}}),
          preset("Imported", "SYX", {}, voiceText()), preset("Bare", "")},
         true},
        {{preset("Single", "BELL", {{"gain_db", -12.0f}, {"space_time", 440.0f}})}, false},
        {{preset("One of a pack", "BASS")}, true},
        {{preset("<tag> & \"quotes\" 'apos' >", "E.PIANO", {{"a&b<c>\"d\"", 1.0f}}),
          preset(juce::String::fromUTF8(u8"Flöte ☃ 日本語 𝄞"), juce::String::fromUTF8(u8"カテゴリ"),
                 {{juce::String::fromUTF8(u8"päram"), 0.5f}}),
          preset("  spaces around  ", " "), preset("tab\there\nnew line\r\nend", "CLAV"),
          preset(juce::String::fromUTF8(u8"ctrl\x01\x1f\x7f"), "ORGAN")},
         false},
        {{preset("Extremes", "",
                 {{"big", 3.0e38f}, {"tiny", 0.000001f}, {"neg", -99999.5f}, {"zero", 0.0f}})},
         false},
    };
    for (const auto& document : documents)
    {
        const auto xml = kf::writePresetXml(document);
        SCOPED_TRACE(xml.toStdString());
        const auto back = kf::readPresetXml(xml);
        // Must stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, document);
    }
}

TEST(PresetDocument, WriterProducesTheDocumentedForm)
{
    // The parameters are listed with "tone" first, so finding "korva_x" first in the text shows
    // that the order comes from the ids and not from this list.
    const kf::PresetDocument document{{preset("Pad", "PAD", {{"tone", 0.1f}, {"korva_x", -1.0f}}, "00ff")},
                                      true};
    const auto xml = kf::writePresetXml(document);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // With each CRLF pair removed, a line feed that is left over would be a bare one.
    EXPECT_FALSE(xml.replace("\r\n", "").containsChar('\n'));
    EXPECT_TRUE(xml.contains("<KFPack pack=\"1\">\r\n"));
    EXPECT_TRUE(xml.contains("\r\n  <KFPreset category=\"PAD\" name=\"Pad\" voice=\"00ff\">\r\n"));
    // Params in id order, each with id before value.
    const int first = xml.indexOf("<Param id=\"korva_x\" value=\"-1.000000\"/>");
    const int second = xml.indexOf("<Param id=\"tone\" value=\"0.100000\"/>");
    // indexOf gives -1 for a missing text, so these two comparisons prove that both elements exist
    // as well as their order.
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_TRUE(xml.contains("\r\n    <Param"));

    // No "pack" attribute for a non-pack, no "voice" attribute without a voice, empty
    // category and name still written.
    const auto plain = kf::writePresetXml({{preset("", "")}, false});
    // The closing bracket directly after the name is what rules out an attribute.
    EXPECT_TRUE(plain.contains("<KFPack>"));
    EXPECT_TRUE(plain.contains("<KFPreset category=\"\" name=\"\"/>"));
    EXPECT_FALSE(plain.contains("voice"));
}

TEST(PresetDocument, ParamsAreWrittenInCodePointOrder)
{
    kf::PresetParams params;
    // Inserted out of order on purpose. Code point order puts capitals (65, 66) before the
    // underscore (95), then small letters (97, 98), then é (233); "a" comes before "a2" because it
    // is a prefix of it.
    for (const char* id : {"b", u8"é", "a", "B", "_", "a2", "A"})
        params[juce::String::fromUTF8(id)] = 1.0f;
    const auto xml = kf::writePresetXml({{preset("P", "", params)}, false});
    // Starting at -1 makes a missing first id fail too, because indexOf would return -1 and that
    // is not greater.
    int last = -1;
    // Non-ASCII text is written as character references: é is &#233;.
    for (const char* id : {"A", "B", "_", "a", "a2", "b", "&#233;"})
    {
        // The closing quote is part of the search text, so looking for "a" cannot match the
        // element of "a2".
        const int at = xml.indexOf("id=\"" + juce::String(id) + "\"");
        EXPECT_GT(at, last) << id;
        last = at;
    }
}

TEST(PresetDocument, ValuesAreFormattedWithSixDecimals)
{
    // A negative value that rounds to zero keeps its minus sign, as -0.0000004 shows. Large values
    // are written out in full, with no exponent and no digit grouping; 16777216 is 2 to the 24th,
    // the end of the range in which a float holds each whole number exactly.
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.100000"},
        {-0.0000004f, "-0.000000"},
        {-0.0f, "-0.000000"},
        {0.5f, "0.500000"},
        {-12.0f, "-12.000000"},
        {440.0f, "440.000000"},
        {1234567.0f, "1234567.000000"},
        {0.0000005f, "0.000000"}, // the float is 4.99999987e-7: rounding follows the exact value
        {0.0000015f, "0.000002"},
        {16777216.0f, "16777216.000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(kf::formatPresetValue(value), text) << value;
}

TEST(PresetDocument, DecimalPointIgnoresTheProcessLocale)
{
    // Passing nullptr only asks for the current locale. The answer is copied into a string because
    // a later setlocale call may overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* german = nullptr;
    // The same locale goes by different names on different systems. A failed setlocale changes
    // nothing, so when no name works the test can skip without restoring anything.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name) != nullptr)
        {
            german = name;
            break;
        }
    if (german == nullptr)
        GTEST_SKIP() << "no de_DE locale installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    // The C++ global locale follows where the runtime has named C++ locales; MinGW's has none,
    // and there the C locale set above is what the number formatting would see.
    std::optional<std::locale> previousGlobal;
    // The std::locale constructor throws when the runtime does not know the name. previousGlobal
    // then stays empty, which tells the end of the test that there is no C++ locale to put back.
    try
    {
        previousGlobal = std::locale::global(std::locale(german));
    }
    catch (const std::runtime_error&)
    {
    }

    // Make sure the locale really uses a decimal comma, or this test would prove nothing.
    char printed[32];
    std::snprintf(printed, sizeof(printed), "%.6f", 0.1);
    EXPECT_STREQ(printed, "0,100000");

    EXPECT_EQ(kf::formatPresetValue(0.1f), "0.100000");
    EXPECT_EQ(kf::formatPresetValue(-0.0000004f), "-0.000000");
    // A parser that followed the locale would expect a comma, stop at the point and return 0.
    EXPECT_EQ(kf::parsePresetValue("0.5"), 0.5f);
    const auto xml = kf::writePresetXml({{preset("P", "", {{"tone", 62.25f}})}, false});
    EXPECT_TRUE(xml.contains("value=\"62.250000\""));
    const auto back = kf::readPresetXml(xml);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->presets[0].params.at("tone"), 62.25f);

    // Setting a named C++ global locale also sets the C locale, so the C locale is restored last
    // to have the final say. Tests that run later in this process would otherwise see the decimal
    // comma.
    if (previousGlobal)
        std::locale::global(*previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(PresetDocument, ValueTextsReadAsTheirLeadingNumber)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    // Parsing takes the longest leading decimal number and ignores the rest, so "5,5" gives 5 and
    // "0x10" gives 0. Text without a number gives 0, and the words nan and inf count as such text.
    // Too large a magnitude is clamped to the largest float with its sign kept: 1e39 would still
    // fit a double but not a float, and 0.0001e400 is 1e396. Too small a magnitude becomes 0.
    const std::pair<const char*, float> cases[] = {
        {"0.100000", 0.1f}, {"-12", -12.0f},   {"  7.5", 7.5f},      {"+3", 3.0f},     {"1.5abc", 1.5f},
        {"1e3", 1000.0f},   {".25", 0.25f},    {"2.", 2.0f},         {"abc", 0.0f},    {"", 0.0f},
        {"-", 0.0f},        {"nan", 0.0f},     {"inf", 0.0f},        {"-inf", 0.0f},   {"0x10", 0.0f},
        {"1e400", kMax},    {"-1e400", -kMax}, {"1e39", kMax},       {"1e-400", 0.0f}, {"0.0001e400", kMax},
        {"1e-50", 0.0f},    {"5,5", 5.0f},     {"-0.000000", -0.0f},
    };
    for (const auto& [text, value] : cases)
    {
        const float got = kf::parsePresetValue(text);
        EXPECT_EQ(got, value) << '"' << text << '"';
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(got), std::signbit(value)) << '"' << text << '"';
    }
}

TEST(PresetDocument, ReaderAcceptsTheSchemaInItsVariants)
{
    // A lone preset may be the root element; it reads as a document of one preset that is not a
    // pack.
    auto single = read(R"(<KFPreset name="Solo" category="BELL" voice="not hex"/>)");
    ASSERT_TRUE(single.has_value());
    EXPECT_FALSE(single->isPack);
    ASSERT_EQ(single->presets.size(), 1u);
    EXPECT_EQ(single->presets[0].name, "Solo");
    EXPECT_EQ(single->presets[0].category, "BELL");
    EXPECT_EQ(single->presets[0].voice, "not hex"); // kept as it is
    EXPECT_TRUE(single->presets[0].params.empty());

    // Element names match in any case. Inside a preset, unknown elements, loose text and CDATA are
    // skipped, so the Param spelled out within the CDATA section must not reach the parameters;
    // the exact comparison with the expected map would reveal it.
    auto mixedCase = read("<?xml version=\"1.0\"?>\n<!-- saved by hand -->\n<kfpack pack=\"2\">"
                          "<KFPRESET name=\"A\"><PARAM id=\"tone\" value=\"1\"/><param id=\"x\" value=\"2\"/>"
                          "<Other id=\"skipped\"/>text<![CDATA[<Param id=\"no\" value=\"1\"/>]]></KFPRESET>"
                          "</kfpack>");
    ASSERT_TRUE(mixedCase.has_value());
    EXPECT_TRUE(mixedCase->isPack);
    const kf::PresetParams expected{{"tone", 1.0f}, {"x", 2.0f}};
    EXPECT_EQ(mixedCase->presets[0].params, expected);

    // When an id is repeated the last value wins, here 9 over 1.
    auto duplicate = read(R"(<KFPack><KFPreset name="D"><Param id="t" value="1"/><Param id="t" value="9"/>)"
                          R"(</KFPreset></KFPack>)");
    ASSERT_TRUE(duplicate.has_value());
    EXPECT_EQ(duplicate->presets[0].params.at("t"), 9.0f);

    // The reader keeps ids it does not know, and their values go through the same clamping as
    // others.
    auto unknown =
        read(R"(<KFPack><KFPreset name="U"><Param id="no_such_param" value="-1e400"/></KFPreset></KFPack>)");
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->presets[0].params.at("no_such_param"), -std::numeric_limits<float>::max());

    // Covers hexadecimal and decimal character references (26412 is 0x672C, 本), the five
    // predefined entities, and a raw double quote inside a single-quoted attribute.
    auto references = read(
        R"(<KFPack><KFPreset name="&#x65E5;&#26412; &lt;&amp;&gt;&quot;&apos;" category='a"b'/></KFPack>)");
    ASSERT_TRUE(references.has_value());
    EXPECT_EQ(references->presets[0].name, juce::String::fromUTF8(u8"日本 <&>\"'"));
    EXPECT_EQ(references->presets[0].category, "a\"b");
}

TEST(PresetDocument, PackAttributeIsReadAsAnInteger)
{
    // The flag is true when the leading integer is not zero: " 3x" reads as 3, while "x1" has no
    // leading digits and reads as 0. A number too long for an integer must still count as nonzero.
    // Unlike element names, the attribute name is case-sensitive, so "Pack" is ignored.
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {R"( pack="0")", false},
        {R"( pack="2")", true},
        {R"( pack="1")", true},
        {R"( pack="x1")", false},
        {R"( pack=" 3x")", true},
        {R"( pack="-1")", true},
        {R"( pack="00")", false},
        {R"( pack="99999999999999999999999")", true},
        {R"( Pack="1")", false},
    };
    for (const auto& [attribute, isPack] : cases)
    {
        // Each attribute text brings its own leading space, which lets the empty case produce a
        // plain root tag.
        const auto text = std::string("<KFPack") + attribute + R"(><KFPreset name="a"/></KFPack>)";
        const auto document = read(text.c_str());
        ASSERT_TRUE(document.has_value()) << text;
        EXPECT_EQ(document->isPack, isPack) << text;
    }
}

TEST(PresetDocument, ReaderRejectsInvalidDocumentsAsAWhole)
{
    // One bad preset discards the good ones beside it; no partial document is returned. Each
    // preset needs a name that is not empty, and each Param an id that is not empty and a value.
    // An unknown element is refused next to the presets, although the reader skips it inside one.
    // The remaining cases break XML itself, such as crossed end tags, a second root or a repeated
    // attribute.
    const char* cases[] = {
        "",
        "not xml",
        "<KFPack>",
        "<KFPack></KFPack>",
        "<KFPack/>",
        R"(<Presets><KFPreset name="a"/></Presets>)",
        R"(<KFPack><KFPreset name="a"/><KFPreset name=""/></KFPack>)",
        R"(<KFPack><KFPreset category="PAD"/></KFPack>)",
        R"(<KFPack><KFPreset NAME="a"/></KFPack>)",
        R"(<KFPreset name=""/>)",
        R"(<KFPack><KFPreset name="a"/><Other/></KFPack>)",
        R"(<KFPack><KFPreset name="a"><Param id="x"/></KFPreset></KFPack>)",
        R"(<KFPack><KFPreset name="a"><Param id="" value="1"/></KFPreset></KFPack>)",
        R"(<KFPack><KFPreset name="a"><Param value="1"/></KFPreset><KFPreset name="b"/></KFPack>)",
        R"(<KFPack><KFPreset name="a"></KFPack></KFPreset>)",
        R"(<KFPack><KFPreset name="a"/></KFPack><KFPack/>)",
        R"(<KFPack><KFPreset name="a" name="b"/></KFPack>)",
        R"(<KFPack><KFPreset name="&unknown;"/></KFPack>)",
        R"(<KFPack><KFPreset name="&#0;"/></KFPack>)",
        R"(<KFPack><KFPreset name="a<b"/></KFPack>)",
        // A document type declaration could define entities; preset documents never have one.
        "<!DOCTYPE KFPack [<!ENTITY e \"&e;&e;\">]><KFPack><KFPreset name=\"&e;\"/></KFPack>",
    };
    for (const char* text : cases)
        EXPECT_FALSE(read(text).has_value()) << text;
}

TEST(PresetDocument, HostileTextIsRefusedWithoutHarm)
{
    // Deep nesting inside an otherwise valid preset: refused, no recursion to overflow.
    std::string deep = R"(<KFPack><KFPreset name="a">)";
    for (int i = 0; i < 200000; ++i)
        deep += "<x>";
    // The pointer and size overload receives the bytes as they are, without a detour through
    // juce::String.
    EXPECT_FALSE(kf::readPresetXml(deep.data(), deep.size()).has_value());

    // Moderate nesting of unknown children is fine.
    std::string nested = R"(<KFPack><KFPreset name="a">)";
    for (int i = 0; i < 20; ++i)
        nested += "<x>";
    for (int i = 0; i < 20; ++i)
        nested += "</x>";
    nested += "</KFPreset></KFPack>";
    EXPECT_TRUE(kf::readPresetXml(nested.data(), nested.size()).has_value());

    // A tag with a great many attributes: read (duplicates would still be refused).
    std::string wide = R"(<KFPack><KFPreset name="a")";
    for (int i = 0; i < 100000; ++i)
        wide += " a" + std::to_string(i) + "=\"\"";
    // 11 is the length of the closing text "/></KFPack>" appended to the tag.
    EXPECT_TRUE(kf::readPresetXml((wide + "/></KFPack>").c_str(), wide.size() + 11).has_value());
    EXPECT_FALSE(kf::readPresetXml((wide + " a5=\"\"/></KFPack>").c_str(), wide.size() + 18).has_value());

    // More elements than any pack holds: refused before they take up memory.
    std::string crowded = R"(<KFPack><KFPreset name="a">)";
    // The text is well formed and its children are of the kind skipped elsewhere, so their number
    // alone has to cause the refusal.
    for (int i = 0; i < 1100000; ++i)
        crowded += "<x/>";
    crowded += "</KFPreset></KFPack>";
    EXPECT_FALSE(kf::readPresetXml(crowded.data(), crowded.size()).has_value());

    // Bytes that are not UTF-8 and embedded zero bytes.
    const std::string badUtf8 = "<KFPack><KFPreset name=\"\xC3\x28\"/></KFPack>";
    // 0xC3 announces a two-byte character, but 0x28 is not a continuation byte.
    EXPECT_FALSE(kf::readPresetXml(badUtf8.data(), badUtf8.size()).has_value());
    // 0xC0 0xAF is a two-byte spelling of "/", which UTF-8 allows only as the single byte 0x2F.
    const std::string overlong = "<KFPack><KFPreset name=\"\xC0\xAF\"/></KFPack>";
    EXPECT_FALSE(kf::readPresetXml(overlong.data(), overlong.size()).has_value());
    const std::string zero("<KFPack><KFPreset name=\"a\0\"/></KFPack>", 37);
    EXPECT_FALSE(kf::readPresetXml(zero.data(), zero.size()).has_value());
}

TEST(VoiceHex, RecordsTravelAsLowercaseHexAndComeBack)
{
    kf::VoiceParams record;
    for (int i = 0; i < kf::VoiceParams::kSize; ++i)
        record[i] = static_cast<int8_t>(static_cast<uint8_t>(i * 5 + 3)); // covers 0x80..0xFF too
    const auto text = kf::voiceToHex(record);
    EXPECT_EQ(text.length(), 312);
    // The first four bytes are 3, 8, 13 and 18, two digits each with the high digit first.
    EXPECT_TRUE(text.startsWith("03080d12"));
    EXPECT_EQ(text, text.toLowerCase());
    EXPECT_TRUE(text.containsOnly("0123456789abcdef"));
    EXPECT_EQ(kf::hexToVoice(text), record);
    // Writing uses lowercase only, but reading accepts capitals as well.
    EXPECT_EQ(kf::hexToVoice(text.toUpperCase()), record);
    EXPECT_EQ(kf::voiceToHex(kf::VoiceParams{}), juce::String::repeatedString("00", 156));
}

TEST(VoiceHex, OnlyExactly312HexDigitsAreAVoice)
{
    const auto good = juce::String::repeatedString("a7", 156);
    // The cases are one digit short, one digit long, or 312 characters with one that is not a hex
    // digit at the start, middle or end. The last one swaps a digit for a leading space, so
    // trimming before the length check would not rescue it.
    const juce::String cases[] = {
        "",
        good.dropLastCharacters(1),
        good + "0",
        good.replaceSection(100, 1, "g"),
        good.replaceSection(0, 1, " "),
        good.replaceSection(311, 1, "-"),
        good.replaceSection(5, 1, juce::String::fromUTF8(u8"é")),
        " " + good.dropLastCharacters(1),
    };
    for (const auto& text : cases)
        EXPECT_FALSE(kf::hexToVoice(text).has_value()) << text;
    EXPECT_TRUE(kf::hexToVoice(good).has_value());
}
