#include "ui/links/UiSettingsFile.h"
#include "ui/panel/UiConfig.h"

#include "support/ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using kf::ui::chooseDefaultScale;
using kf::ui::nearestScaleStep;
using kf::ui::readUiScale;
using kf::ui::writeUiScale;

class UiSettings : public kf::test::TempFolderTest
{
protected:
    juce::File appData() const { return dir.getChildFile("AppData"); }
    juce::File settings() const { return kf::ui::uiSettingsFile(appData()); }

    // The files in the settings folder: a write must leave no temporary file behind.
    juce::StringArray folderContents() const
    {
        juce::StringArray names;
        for (const auto& f : settings().getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false))
            names.add(f.getFileName());
        names.sort(false);
        return names;
    }

    std::optional<juce::Rectangle<int>> display(int w, int h) { return juce::Rectangle<int>(0, 0, w, h); }
};

TEST(UiScaleSteps, NearestStepAndItsIndex)
{
    struct Case
    {
        float x, step;
        int index;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 5},    {1.1f, 1.0f, 5},    {1.2f, 1.25f, 6},  {3.0f, 2.0f, 9},   {0.1f, 0.6f, 1},
        {0.0f, 0.6f, 1},    {-2.0f, 0.6f, 1},   {0.84f, 0.8f, 3},  {1.125f, 1.0f, 5}, // a tie keeps the earlier
        {1.5f, 1.5f, 7},    {1.6f, 1.5f, 7},    {1.7f, 1.75f, 8},  {1.9f, 2.0f, 9},
        {1.875f, 2.0f, 9},  // a tie with the largest step, the first candidate, keeps it
        {INFINITY, 2.0f, 9},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(nearestScaleStep(c.x), c.step) << c.x;
        EXPECT_EQ(kf::ui::scaleStepIndex(c.x), c.index) << c.x;
    }
    const auto& config = kf::ui::UiConfig::get();
    EXPECT_EQ(config.baseWidth, 900);
    EXPECT_EQ(config.baseHeight, 560);
    EXPECT_EQ(config.verticalMargin, 60);
    EXPECT_TRUE(std::is_sorted(config.scaleSteps.begin(), config.scaleSteps.end()));
}

TEST(UiScaleSteps, DefaultScaleFromStoredSizeOrDisplay)
{
    auto area = [](int w, int h) { return std::optional<juce::Rectangle<int>>(juce::Rectangle<int>(0, 0, w, h)); };
    struct Case
    {
        std::optional<float> stored;
        std::optional<juce::Rectangle<int>> display;
        float scale;
    };
    const Case cases[] = {
        {3.0f, area(1280, 720), 2.0f},          // a stored size wins, as its nearest step
        {1.5f, area(1280, 720), 1.5f},
        {1.1f, std::nullopt, 1.0f},
        {0.0f, area(1280, 720), 1.0f},          // 0 is no size: 560 x 1.25 + 60 = 760 > 720
        {std::nullopt, area(1920, 1080), 1.75f}, // 560 x 1.75 + 60 = 1040; 2.0 needs 1180
        {std::nullopt, area(2560, 1400), 2.0f},
        {std::nullopt, area(1920, 1100), 1.75f}, // 1800 wide would fit, 1180 high does not
        {std::nullopt, area(1366, 768), 1.25f},
        {std::nullopt, area(1000, 2000), 1.0f}, // the width decides: 900 x 1.25 > 1000
        {std::nullopt, area(539, 395), 0.6f},   // nothing fits: the smallest step
        {std::nullopt, std::nullopt, 1.0f},     // no main display
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseDefaultScale(c.stored, c.display), c.scale)
            << (c.stored ? *c.stored : -1.0f) << " " << (c.display ? c.display->toString() : juce::String("none"));

    // On this machine: always one of the steps.
    const float scale = kf::ui::defaultUiScale();
    EXPECT_EQ(nearestScaleStep(scale), scale);
}

TEST_F(UiSettings, WrittenStepsReadBackAsTheSameStep)
{
    EXPECT_EQ(settings(), appData().getChildFile("KorvaFM").getChildFile("ui.settings"));
    EXPECT_FALSE(readUiScale(settings()).has_value()); // nothing stored yet

    struct Case
    {
        float chosen;
        const char* text;
    };
    // The folder is created on the first write; every write replaces the whole content.
    for (const auto& c : {Case{1.25f, "1.25"}, Case{1.0f, "1.00"}, Case{0.7f, "0.70"}, Case{1.5f, "1.50"},
                          Case{1.75f, "1.75"}, Case{2.0f, "2.00"}})
    {
        ASSERT_TRUE(writeUiScale(settings(), nearestScaleStep(c.chosen))) << c.text;
        juce::MemoryBlock bytes;
        ASSERT_TRUE(settings().loadFileAsData(bytes));
        EXPECT_EQ(bytes.toString(), c.text); // eight-bit text, no byte-order mark, no line end
        const auto back = readUiScale(settings());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(nearestScaleStep(*back), c.chosen);
        EXPECT_EQ(chooseDefaultScale(back, display(640, 400)), c.chosen); // the stored size wins
        EXPECT_EQ(folderContents().joinIntoString(","), "ui.settings");
    }
}

TEST_F(UiSettings, ForeignOrDamagedFilesMeanNoStoredSize)
{
    struct Case
    {
        std::string content; // the file's bytes
        std::optional<float> value;
    };
    const Case cases[] = {
        {"3", 3.0f},
        {" 1.1\r\n", 1.1f},
        {"\xef\xbb\xbf" "1.25", 1.25f}, // saved by a text editor with a byte-order mark
        {"+0.9", 0.9f},
        {"125e-2", 1.25f},
        {"0", std::nullopt},
        {"0.00", std::nullopt},
        {"-1.25", std::nullopt},
        {"", std::nullopt},
        {"   \n", std::nullopt},
        {"abc", std::nullopt},
        {"1.25abc", std::nullopt},
        {"1,25", std::nullopt},
        {"1.2.5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e999", std::nullopt},
        {"1.25\n1.50", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"<settings scale=\"1.25\"/>", std::nullopt},
        {std::string(300, '1'), std::nullopt}, // far too long to be ours
    };
    ASSERT_TRUE(settings().getParentDirectory().createDirectory().wasOk());
    for (const auto& c : cases)
    {
        ASSERT_TRUE(settings().replaceWithData(c.content.data(), c.content.size()));
        const auto v = readUiScale(settings());
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.content;
        if (v)
        {
            EXPECT_FLOAT_EQ(*v, *c.value) << c.content;
        }
        else
        {
            EXPECT_EQ(chooseDefaultScale(v, display(1280, 720)), 1.0f); // the display rule applies
        }
    }

    // Binary garbage and a huge file of digits.
    const unsigned char garbage[] = {0x00, 0xff, 0x31, 0x2e, 0x32, 0x00, 0xfe};
    ASSERT_TRUE(settings().replaceWithData(garbage, sizeof garbage));
    EXPECT_FALSE(readUiScale(settings()).has_value());
    {
        juce::FileOutputStream out(settings());
        ASSERT_TRUE(out.openedOk());
        out.setPosition(0);
        out.truncate();
        const juce::String digits = juce::String::repeatedString("9", 1 << 16);
        for (int i = 0; i < 64; ++i)
            out.writeText(digits, false, false, nullptr);
    }
    EXPECT_FALSE(readUiScale(settings()).has_value());

    // A folder where the file should be, and no application-data folder at all.
    ASSERT_TRUE(settings().deleteFile());
    ASSERT_TRUE(settings().createDirectory().wasOk());
    EXPECT_FALSE(readUiScale(settings()).has_value());
    EXPECT_EQ(kf::ui::uiSettingsFile(juce::File()), juce::File());
    EXPECT_FALSE(readUiScale(juce::File()).has_value());
}

// A settings file cut short at every byte (a crash of another program, a disk that filled up
// while something else wrote it): each piece reads as no size or as a size that opens the
// editor at one of its steps, and reading leaves the piece as it was.
TEST_F(UiSettings, ASettingsFileTruncatedAtEveryByte)
{
    const auto& steps = kf::ui::UiConfig::get().scaleSteps;
    std::vector<std::string> whole;
    for (float step : steps)
    {
        ASSERT_TRUE(writeUiScale(settings(), step));
        whole.push_back(settings().loadFileAsString().toStdString());
    }
    whole.push_back("\xef\xbb\xbf" "1.25\r\n");
    for (const auto& content : whole)
        for (size_t length = 0; length <= content.size(); ++length)
        {
            const auto piece = content.substr(0, length);
            ASSERT_TRUE(settings().replaceWithData(piece.data(), piece.size()));
            const auto v = readUiScale(settings());
            if (v)
            {
                EXPECT_TRUE(std::isfinite(*v) && *v > 0.0f) << piece;
            }
            const float scale = chooseDefaultScale(v, display(1280, 720));
            EXPECT_NE(std::find(steps.begin(), steps.end(), scale), steps.end()) << piece;
            juce::MemoryBlock after;
            settings().loadFileAsData(after); // false for an empty file
            // (Compared as text: the framework's comparison of two empty blocks hands memcmp null.)
            const std::string afterText =
                after.getSize() > 0 ? std::string(static_cast<const char*>(after.getData()), after.getSize())
                                    : std::string();
            EXPECT_EQ(afterText, piece) << "reading changed the file";
        }
}

TEST_F(UiSettings, AFailedWriteLeavesThePreviousStateAndTheEditorUsable)
{
    // The settings folder cannot be made: a file already has its name.
    ASSERT_TRUE(appData().createDirectory().wasOk());
    ASSERT_TRUE(appData().getChildFile("KorvaFM").replaceWithText("not a folder"));
    EXPECT_FALSE(writeUiScale(settings(), 1.25f));
    EXPECT_EQ(appData().getChildFile("KorvaFM").loadFileAsString(), "not a folder");
    EXPECT_FALSE(readUiScale(settings()).has_value());
    EXPECT_EQ(chooseDefaultScale(readUiScale(settings()), display(1280, 720)), 1.0f);
    ASSERT_TRUE(appData().getChildFile("KorvaFM").deleteFile());

    // A folder in the file's place is left alone.
    ASSERT_TRUE(settings().createDirectory().wasOk());
    ASSERT_TRUE(settings().getChildFile("keep").replaceWithText("x"));
    EXPECT_FALSE(writeUiScale(settings(), 1.25f));
    EXPECT_TRUE(settings().getChildFile("keep").existsAsFile());
    ASSERT_TRUE(settings().deleteRecursively());

    // No application-data folder, or no usable value.
    EXPECT_FALSE(writeUiScale(juce::File(), 1.25f));
    EXPECT_FALSE(writeUiScale(settings(), std::nanf("")));
    EXPECT_FALSE(writeUiScale(settings(), 0.0f));
    EXPECT_FALSE(settings().exists());

    // A read-only file: depending on the system (and on who runs the test) it is either replaced
    // whole or kept whole; never half written, never a stray temporary file.
    ASSERT_TRUE(writeUiScale(settings(), 1.25f));
    ASSERT_TRUE(settings().setReadOnly(true));
    const bool replaced = writeUiScale(settings(), 0.8f);
    settings().setReadOnly(false);
    EXPECT_EQ(settings().loadFileAsString(), replaced ? "0.80" : "1.25");
    EXPECT_EQ(folderContents().joinIntoString(","), "ui.settings");
}

} // namespace
