// Projects, presets and banks saved with an earlier release open and sound the same: every saved
// state and preset file of tests/compat/fixtures is restored or opened and rendered, and every
// render must be bit-identical to the one recorded when the fixtures were made.
#include "compat/CompatRenders.h"
#include "support/EmbeddedFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace kf::test
{
const std::vector<EmbeddedFile>& compatFixtures();
} // namespace kf::test

namespace
{

using kf::compat::Case;
using kf::compat::RenderSetup;

std::string fixtureBytes(const std::string& path)
{
    const auto* file = kf::test::findEmbedded(kf::test::compatFixtures(), path);
    return file != nullptr ? file->bytes() : std::string();
}

// renders.txt: "case rate block hash" per line, by "case rate block".
const std::map<std::string, std::string>& recordedHashes()
{
    static const std::map<std::string, std::string> hashes = []
    {
        std::map<std::string, std::string> map;
        std::istringstream lines(fixtureBytes("renders.txt"));
        for (std::string line; std::getline(lines, line);)
        {
            if (line.empty() || line[0] == '#')
                continue;
            const auto lastSpace = line.rfind(' ');
            map[line.substr(0, lastSpace)] = line.substr(lastSpace + 1);
        }
        return map;
    }();
    return hashes;
}

// A case's group: its name up to the first '-' ("state", "factory", "type" …). The test runs
// one group at a time, so a test program (under Wine one process each) renders many cases.
std::string groupOf(const std::string& caseName) { return caseName.substr(0, caseName.find('-')); }

// The groups of the cases renders.txt records, in its order.
std::vector<std::string> recordedGroups()
{
    std::vector<std::string> groups;
    std::istringstream lines(fixtureBytes("renders.txt"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
        {
            const auto group = groupOf(line.substr(0, line.find(' ')));
            if (std::find(groups.begin(), groups.end(), group) == groups.end())
                groups.push_back(group);
        }
    return groups;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = kf::compat::allCases();
    return all;
}

// Where a render that differs is written for a look or a listen, beside the test run.
juce::File differencesFolder()
{
    return juce::File::getCurrentWorkingDirectory().getChildFile("compat-differences");
}

// What a differing render has against the reference WAV kept for its case, if there is one.
std::string describeAgainstWav(const Case& c, const RenderSetup& setup, const kf::compat::Rendered& now)
{
#ifdef KORVA_COMPAT_WAV_DIR
    const auto file = juce::File(KORVA_COMPAT_WAV_DIR).getChildFile(c.name + ".wav");
    kf::compat::Rendered then;
    if (setup.rate != 48000.0 || !kf::compat::readWav(file, then))
        return {};
    float largest = 0.0f;
    long first = -1;
    for (size_t i = 0; i < then.left.size() && i < now.left.size(); ++i)
    {
        const float d = std::max(std::abs(then.left[i] - now.left[i]), std::abs(then.right[i] - now.right[i]));
        if (d > 0.0f && first < 0)
            first = static_cast<long>(i);
        largest = std::max(largest, d);
    }
    std::ostringstream text;
    text << "; against " << file.getFileName() << ": first difference at sample " << first
         << ", largest " << largest;
    return text.str();
#else
    (void)c;
    (void)setup;
    (void)now;
    return {};
#endif
}

class CompatibilityRender : public ::testing::TestWithParam<std::string>
{
};

TEST_P(CompatibilityRender, IsBitIdenticalToItsFixture)
{
    int rendered = 0;
    for (const auto& c : cases())
    {
        if (groupOf(c.name) != GetParam())
            continue;
        for (const auto& setup : kf::compat::setupsOf(c))
        {
            const auto key = kf::compat::renderKey(c, setup);
            const auto recorded = recordedHashes().find(key);
            ASSERT_NE(recorded, recordedHashes().end()) << "no recorded render for " << key;
            std::string error;
            const auto r = kf::compat::renderCase(c, fixtureBytes, setup, error);
            ASSERT_EQ(error, "") << key;
            ++rendered;
            if (kf::compat::sha256Of(r) == recorded->second)
                continue;
            const auto wav = differencesFolder().getChildFile(juce::String(key).replaceCharacter(' ', '-') + ".wav");
            differencesFolder().createDirectory();
            kf::compat::writeWav(r, setup.rate, wav);
            ADD_FAILURE() << key << " sounds different from the fixture (written to " << wav.getFullPathName()
                          << describeAgainstWav(c, setup, r) << ")";
        }
    }
    EXPECT_GT(rendered, 0) << "this build renders no case of the group " << GetParam();
}

std::string caseTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixture, CompatibilityRender, ::testing::ValuesIn(recordedGroups()), caseTestName);

TEST(Compatibility, EveryCaseAndSetupHasARecordedRender)
{
    std::set<std::string> rendered;
    for (const auto& c : cases())
        for (const auto& setup : kf::compat::setupsOf(c))
            rendered.insert(kf::compat::renderKey(c, setup));
    std::set<std::string> recorded;
    for (const auto& [key, hash] : recordedHashes())
        recorded.insert(key);
    EXPECT_EQ(rendered, recorded);
}

TEST(Compatibility, SavedStatesRestoreToTheSameState)
{
    // Restoring a saved state and saving it again gives back the same bytes: nothing in it is
    // dropped, renamed or reinterpreted on the way in.
    int states = 0;
    for (const auto& file : kf::test::compatFixtures())
    {
        const std::string path = file.path;
        if (path.rfind("states/", 0) != 0)
            continue;
        auto saved = file.bytes();
        if (path.size() > 4 && path.substr(path.size() - 4) == ".ttl")
            saved = kf::compat::blobInLv2Session(saved);
        ASSERT_FALSE(saved.empty()) << path;
        kf::KorvaFmProcessor p(juce::File{});
        p.setStateInformation(saved.data(), static_cast<int>(saved.size()));
        juce::MemoryBlock again;
        p.getStateInformation(again);
        EXPECT_EQ(std::string(static_cast<const char*>(again.getData()), again.getSize()), saved) << path;
        ++states;
    }
    EXPECT_EQ(states, 7);
}

TEST(Compatibility, EveryParameterStateHoldsNoDefault)
{
    // The fixture that stands for "every control moved" really moved every one of the 56.
    const auto saved = fixtureBytes("states/every-parameter.state");
    kf::KorvaFmProcessor p(juce::File{});
    p.setStateInformation(saved.data(), static_cast<int>(saved.size()));
    int checked = 0;
    for (auto* base : p.getParameters())
        if (auto* param = dynamic_cast<juce::RangedAudioParameter*>(base))
        {
            EXPECT_NE(param->getValue(), param->getDefaultValue()) << param->getParameterID();
            ++checked;
        }
    EXPECT_EQ(checked, 56);
}

} // namespace
