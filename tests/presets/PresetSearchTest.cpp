// Finding presets by typing: the folding of text, the words of a query, and searches over the
// real library with factory presets, a pack and user presets in a folder of the test's own.
#include "presets/PresetSearch.h"
#include "formats/PackFile.h"
#include "plugin/KorvaFmProcessor.h"
#include "presets/PresetLibrary.h"

#include "support/ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using tavemark::PresetSearch;

std::vector<uint8_t> packBytes(std::vector<kf::PresetData> presets, bool isPack)
{
    return kf::writePackFile(kf::PresetDocument{std::move(presets), isPack});
}

// u8 literals are char8_t from C++20 on and plain char before.
template <typename C> juce::String utf8(const C* text)
{
    return juce::String::fromUTF8(reinterpret_cast<const char*>(text));
}

TEST(PresetSearchFolding, CaseAccentsWidthAndKanaAreIgnored)
{
    const struct
    {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Bright PAD", "bright pad"},
        {u8"Éclair à la crème", "eclair a la creme"},
        {u8"Straße", "strasse"},
        {u8"Cœur Æther Øre Łódź", "coeur aether ore lodz"},
        {u8"Cafe\u0301", "cafe"},  // e and a combining acute accent
        {u8"Ｂｅｌｌ１", "bell1"}, // full-width letters and digits
        {u8"ベル", u8"べる"},      // katakana as hiragana
        {u8"ΣΟΦΙΑ", u8"σοφια"},    // other scripts in lower case
        {"E.PIANO #3 (v2)", "e.piano #3 (v2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetSearch::fold(utf8(c.text)), std::string(c.folded)) << c.text;
}

TEST(PresetSearchFolding, AQuerySplitsIntoFoldedWordsAtAnyWhiteSpace)
{
    EXPECT_EQ(PresetSearch::words(utf8(u8"  Bright\tPAD\n 　Élan ")), // the ideographic space separates too
              (std::vector<std::string>{"bright", "pad", "elan"}));
    EXPECT_TRUE(PresetSearch::words(" \t ").empty());
    EXPECT_TRUE(PresetSearch::words({}).empty());
}

class PresetSearchOverLibrary : public kf::test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        presetFolder = dir.getChildFile("Presets");
        ASSERT_TRUE(presetFolder.createDirectory());
        // A factory of three, a pack "Vintage Keys" of three, two user presets.
        factory = packBytes(
            {{"INIT", "", {}, {}}, {"Glass Bell", "BELL", {}, {}}, {"Deep Sub", "BASS", {}, {}}}, true);
        put("Vintage Keys.kvfm", packBytes({{utf8(u8"Brass Élan"), "SYX", {}, {}},
                                            {"Strings", "SYX", {}, {}},
                                            {"Bell Tower", "SYX", {}, {}}},
                                           true));
        put("Mine.kvfm", packBytes({{"My Bright Pad", "PAD", {{"type", 3.0f}}, {}}}, false));
        put("Other.kvfm", packBytes({{utf8(u8"ベル Pad"), "BELL", {}, {}}}, false));
        library = std::make_unique<kf::PresetLibrary>(
            processor.getParameterState(), [this](const kf::ParameterValues& v) { processor.applyValues(v); },
            presetFolder, factory);
    }

    void put(const juce::String& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(presetFolder.getChildFile(name).replaceWithData(bytes.data(), bytes.size()));
    }

    std::vector<juce::String> refsFor(const juce::String& query)
    {
        if (!search.isCurrentFor(*library))
            search.rebuild(*library);
        std::vector<int> found;
        search.find(query, found);
        std::vector<juce::String> refs;
        for (const int i : found)
            refs.push_back(library->entryAt(i).ref);
        return refs;
    }

    kf::KorvaFmProcessor processor{juce::File()};
    juce::File presetFolder;
    std::vector<uint8_t> factory;
    std::unique_ptr<kf::PresetLibrary> library;
    PresetSearch search;
};

TEST_F(PresetSearchOverLibrary, EveryWordMustMatchTheNameCategoryOrPackOfOneEntry)
{
    using Refs = std::vector<juce::String>;
    const struct
    {
        const char* query;
        Refs refs;
    } cases[] = {
        {"bell", {"F:1", "P:Vintage Keys.kvfm#2", "U:Other.kvfm"}}, // names and a category
        {"BASS", {"F:2"}},                                          // a category (not in "Brass")
        {"elan", {"P:Vintage Keys.kvfm#0"}},                        // accent ignored
        {"vintage", {"P:Vintage Keys.kvfm#0", "P:Vintage Keys.kvfm#1", "P:Vintage Keys.kvfm#2"}}, // pack name
        {"keys str", {"P:Vintage Keys.kvfm#1"}}, // every word, in any field
        {"pad bright", {"U:Mine.kvfm"}},         // any order
        {u8"べる", {"U:Other.kvfm"}},            // hiragana finds katakana
        {"bright strings", {}},                  // words of two entries
        {"padbell", {}},                         // not across two fields
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refsFor(utf8(c.query)), c.refs) << c.query;
    EXPECT_EQ(refsFor("  ").size(), static_cast<size_t>(library->size())); // no words: everything
}

TEST_F(PresetSearchOverLibrary, ARebuiltListIsSearchedAfresh)
{
    ASSERT_TRUE(refsFor("violin").empty());
    EXPECT_TRUE(search.isCurrentFor(*library));
    library->load(0); // loading leaves the list, and the keys, as they are
    EXPECT_TRUE(search.isCurrentFor(*library));

    ASSERT_TRUE(library->saveAs("Violin Section"));
    EXPECT_FALSE(search.isCurrentFor(*library));
    EXPECT_EQ(refsFor("violin"), std::vector<juce::String>{"U:Violin Section.kvfm"});
}

TEST_F(PresetSearchOverLibrary, AFilterKeepsOnlyTheEntriesItAccepts)
{
    search.rebuild(*library);
    std::vector<int> found;
    search.find("bell", found, [](int index) { return index != 1; });
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(std::count(found.begin(), found.end(), 1), 0);
}

} // namespace
