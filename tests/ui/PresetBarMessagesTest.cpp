// What the editor says when the preset bar's save, delete or import fails: the library's reason
// in the info bar under the header, as a refusal (amber dot).
#include "formats/PackFile.h"
#include "support/FileFaults.h"
#include "support/ToolProcess.h"
#include "support/UiTestSupport.h"
#include "ui/PanelTestSupport.h"
#include "ui/controls/UiLanguage.h"
#include "ui/panel/HelpTexts.h"
#include "ui/theme/TavemarkTheme.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace
{

using Problem = tavemark::PresetSource::Problem;

// Runs the real editor over a preset folder on disk and reads back what its info bar shows.
// Controls are driven through their callbacks, so these tests need no window and no keyboard
// focus.
class PresetBarMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(presets.createDirectory());
        // The false marks a user preset, not a pack. The file is written before the processor is
        // built over the folder, so the lookup of "U:Mine.kvfm" further down needs no reload.
        const auto mine = kf::writePackFile(kf::PresetDocument{{{"Mine", "PAD", {}, {}}}, false});
        ASSERT_TRUE(presets.getChildFile("Mine.kvfm").replaceWithData(mine.data(), mine.size()));
        processor = std::make_unique<kf::KorvaFmProcessor>(presets);
        editor = std::make_unique<kf::ui::KorvaFmEditor>(*processor);
        editor->setUiScale(1.0f);
        bar().setFileDialog([this](const auto&, auto picked) { picked(picked_); });
    }

    tavemark::PresetBar& bar() { return editor->getPanel().getPresetBar(); }
    tavemark::InfoBar& info() { return editor->getPanel().getInfoBar(); }

    void save(const juce::String& name)
    {
        dynamic_cast<juce::Button&>(*bar().findChildWithID("presetSave")).onClick();
        auto& field = dynamic_cast<juce::TextEditor&>(*bar().findChildWithID("presetName"));
        field.setText(name);
        field.onReturnKey();
    }
    void import(const juce::File& file)
    {
        picked_ = file;
        bar().chooseImportFile();
    }
    juce::String said(Problem p) const { return kf::ui::presetProblemText(p, tavemark::uiIsEnglish()); }
    ::testing::AssertionResult refused(Problem p)
    {
        // The kind is checked before the words, so the right sentence shown as ordinary help or as
        // another kind of message still fails.
        if (!info().isShowingMessage() || info().getMessageKind() != tavemark::InfoBar::Message::refusal)
            return ::testing::AssertionFailure() << "no refusal shown";
        if (info().getDisplayedText() != said(p))
            return ::testing::AssertionFailure() << "shows \"" << info().getDisplayedText() << "\"";
        return ::testing::AssertionSuccess();
    }

    // Order matters here. presets is made from folder, and destruction runs backwards: the editor
    // goes before the processor it refers to, and the folder is removed last.
    kf::test::TempFolder folder;
    juce::File presets = folder.dir.getChildFile("Presets");
    std::unique_ptr<kf::KorvaFmProcessor> processor;
    std::unique_ptr<kf::ui::KorvaFmEditor> editor;
    juce::File picked_;
};

TEST_F(PresetBarMessages, EachFailureIsToldAsARefusal)
{
    const auto foreign = folder.dir.getChildFile("notes.kvfm");
    ASSERT_TRUE(foreign.replaceWithText("not a preset"));
    const auto huge = folder.dir.getChildFile("huge.syx");
    ASSERT_TRUE(huge.create().wasOk());
    // Sets the length to 104,857,600 bytes without the test having to build that much data in
    // memory.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), 100u * 1024u * 1024u);

    import(foreign);
    EXPECT_TRUE(refused(Problem::notAPresetFile));
    import(huge);
    EXPECT_TRUE(refused(Problem::fileTooLarge));
    import(folder.dir.getChildFile("gone.kvfm"));
    // The message before this one was fileTooLarge, so a text left over from the previous import
    // cannot pass for this answer. A missing file gets the same reason as one with foreign
    // content.
    EXPECT_TRUE(refused(Problem::notAPresetFile));
#if !JUCE_WINDOWS
    {
        // The guard lives for this block alone, so the save meets the fault while the checks below
        // run without it.
        kf::test::FullDisk limit;
        save("New");
    }
    EXPECT_TRUE(refused(Problem::folderNotWritable));
#endif
    // Neither the refused imports nor the failed save may leave a file behind, not even a
    // half-written "New".
    EXPECT_EQ(kf::test::fileNamesIn(presets), (juce::StringArray{"Mine.kvfm"}));

    // A preset whose file turned into a folder cannot be deleted.
    processor->getPresets().load(processor->getPresets().findRef("U:Mine.kvfm"));
    const auto mine = presets.getChildFile("Mine.kvfm");
    // The swap comes after load(), so the library still holds Mine as its current user preset and
    // DEL gets as far as the disk.
    ASSERT_TRUE(mine.deleteFile() && mine.createDirectory());
    dynamic_cast<juce::Button&>(*bar().findChildWithID("presetDelete")).onClick();
    dynamic_cast<juce::Button&>(*bar().findChildWithID("presetConfirm")).onClick();
    EXPECT_TRUE(refused(Problem::notDeleted));
    EXPECT_TRUE(mine.isDirectory());
}

// Pictures to look at: the editor's header with the message after a failed import, and the
// info bar with every message in both languages.
TEST_F(PresetBarMessages, PicturesOfTheMessages)
{
    import(folder.dir.getChildFile("gone.kvfm"));
    const auto whole = kf::test::renderComponent(*editor);
    const auto header = whole.getClippedImage({0, 0, whole.getWidth(), 90});
    // The refusal's dot is amber, where the help's dot is lime.
    EXPECT_GT(
        kf::test::countPixels(header, info().getBounds().withWidth(30), tavemark::TavemarkTheme::warning, 40),
        4);

    constexpr int rowHeight = 36;
    // Room for the header and ten rows, 90 + 10 * 36 = 450 pixels: five problems in each of two
    // languages. Rows past that would be drawn outside the picture.
    juce::Image sheet(juce::Image::ARGB, 780, 90 + 10 * rowHeight, true);
    juce::Graphics g(sheet);
    g.fillAll(tavemark::TavemarkTheme::wellFill);
    g.drawImageAt(header, 0, 0);
    int y = 90;
    for (const bool english : {true, false})
        for (int p = 1; p <= static_cast<int>(Problem::notDeleted); ++p)
        {
            tavemark::InfoBar bar({}, {}, {});
            bar.setFont(tavemark::TavemarkTheme::sansFont(13.5f));
            bar.setBounds(0, 0, 766, rowHeight);
            bar.showMessage(kf::ui::presetProblemText(static_cast<Problem>(p), english),
                            tavemark::InfoBar::Message::refusal);
            EXPECT_TRUE(bar.getDisplayedText().isNotEmpty());
            g.drawImageAt(kf::test::renderComponent(bar), 8, y);
            y += rowHeight;
        }
    kf::test::saveForInspection(sheet, "preset-bar-messages");
}

} // namespace
