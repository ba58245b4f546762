// The panel's one table of controls: every row names its own key, ids are unique, each control
// lies inside the section that holds it, and no two controls that show on a common page overlap
// (so the sections, each a separate group, draw and take clicks exactly as one flat panel would).
#include "state/Parameters.h"
#include "ui/panel/PanelLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

namespace layout = kf::ui::layout;

TEST(PanelLayout, EveryRowIsItsKeysAndSitsInsideItsSection)
{
    const auto& table = layout::controls();
    std::set<juce::String> ids;
    for (int i = 0; i < layout::kNumControls; ++i)
    {
        const auto& row = table[static_cast<size_t>(i)];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(static_cast<int>(row.key), i);
        EXPECT_TRUE(ids.insert(row.id).second);
        EXPECT_EQ(layout::find(row.id), &row);
        EXPECT_TRUE(layout::sectionArea(row.section).contains(row.bounds));
        EXPECT_NE(row.pages, 0u);
        EXPECT_TRUE(row.parameter == layout::noParameter || (row.parameter >= 0 && row.parameter < kf::params::count));
        // A select button with a parameter writes a value the parameter can hold.
        if (row.style == layout::Style::selectButton && row.parameter != layout::noParameter)
        {
            const auto& choices = row.parameter == kf::params::type        ? kf::params::typeNames()
                                  : row.parameter == kf::params::noteKorva ? kf::params::noteKorvaNames()
                                  : row.parameter == kf::params::holdMove  ? kf::params::holdMoveNames()
                                                                           : juce::StringArray{"off", "on"};
            EXPECT_TRUE(row.value >= 0 && row.value < choices.size());
        }
    }
    EXPECT_EQ(layout::find("no-such-control"), nullptr);
    // The runs of TYPE and NOTE KORVA buttons, in their parameter's order.
    for (int k = 0; k < layout::kNumTypes; ++k)
        EXPECT_EQ(layout::control(layout::typeButton(k)).value, k);
    for (int j = 0; j < layout::kNumNoteRules; ++j)
        EXPECT_EQ(layout::control(layout::noteButton(j)).value, j);
}

TEST(PanelLayout, ControlsShownTogetherNeverOverlap)
{
    const auto& table = layout::controls();
    for (size_t a = 0; a < table.size(); ++a)
        for (size_t b = a + 1; b < table.size(); ++b)
            if ((table[a].pages & table[b].pages) != 0)
            {
                EXPECT_FALSE(table[a].bounds.intersects(table[b].bounds)) << table[a].id << " and " << table[b].id;
            }
}

} // namespace
