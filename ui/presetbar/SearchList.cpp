/*
 * Lets the player walk through search matches by keyboard or mouse while typing goes on in the
 * field. The field turns arrow and page keys into row steps, and the list keeps the matches as
 * preset indices along with the selected, hovered and first shown rows. Setting new results resets
 * those rows; after that, scrolling, hit-testing and painting all rely on the same count of
 * visible rows, which follows from the component's height. Names, groups and favourites are read
 * from the source at each paint, so the list stores no copies of them.
 */
#include "ui/presetbar/PresetBar.h"

#include "ui/presetbar/PresetBarColours.h"
#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

namespace
{

constexpr int badgeWidth = 40;  // "F01".."U999" in the mono bold face
constexpr int groupWidth = 112; // the pack or category at the right
constexpr int starRoom = 18;

} // namespace

// ---------------------------------------------------------------------------------------------
// The field

PresetBar::SearchField::SearchField() : juce::TextEditor("presetSearchField") {}

bool PresetBar::SearchField::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const int rows = code == juce::KeyPress::upKey         ? -1
                     : code == juce::KeyPress::downKey     ? 1
                     : code == juce::KeyPress::pageUpKey   ? -SearchList::maxRows
                     : code == juce::KeyPress::pageDownKey ? SearchList::maxRows
                                                           : 0;
    // With a modifier the key goes on to the text editor, so Shift with an arrow can still select
    // text. Without one it is consumed even if no step handler is set.
    if (rows != 0 && !key.getModifiers().isAnyModifierKeyDown())
    {
        if (onStep)
            onStep(rows);
        return true;
    }
    return juce::TextEditor::keyPressed(key);
}

// ---------------------------------------------------------------------------------------------
// The list

PresetBar::SearchList::SearchList(PresetSource& sourceIn) : source(sourceIn)
{
    setComponentID("presetSearchList");
    // The focus stays in the search field while the list is clicked, so typing can go on.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

// The first match is selected at once, so Return has a row to accept without any stepping. No
// matches means -1, which acceptSearch treats as nothing to keep.
void PresetBar::SearchList::setResults(std::vector<int> indices, const juce::String& emptyTextIn)
{
    results = std::move(indices);
    emptyText = emptyTextIn;
    selected = results.empty() ? -1 : 0;
    firstShown = 0;
    hoveredRow = -1;
    repaint();
}

// The 2 pixels are the border above and below the rows. A list cut short by its host shows fewer
// than maxRows; with results there is always at least one row, without any there are none.
int PresetBar::SearchList::shownRows() const
{
    const int fit = std::max((getHeight() - 2) / rowHeight, 1);
    return std::min({static_cast<int>(results.size()), maxRows, fit});
}

// Stops where the last page is still full: with 20 results and 8 rows shown, the first row is at
// most 12.
void PresetBar::SearchList::scrollTo(int first)
{
    const int limit = std::max(static_cast<int>(results.size()) - shownRows(), 0);
    firstShown = juce::jlimit(0, limit, first);
}

// Rows beyond either end are clamped, so a page step past the last match lands on it. The view
// scrolls only as far as needed: with rows 0 to 7 shown, selecting row 8 makes row 1 the first.
void PresetBar::SearchList::setSelectedRow(int row)
{
    if (results.empty())
        return;
    selected = juce::jlimit(0, static_cast<int>(results.size()) - 1, row);
    const int rows = std::max(shownRows(), 1);
    if (selected < firstShown)
        scrollTo(selected);
    else if (selected >= firstShown + rows)
        scrollTo(selected - rows + 1);
    repaint();
}

// Gives the row in the whole list, not on screen, or -1 on the top border and below the last row
// shown.
int PresetBar::SearchList::rowAt(juce::Point<int> position) const
{
    if (position.x < 0 || position.x >= getWidth() || position.y < 1)
        return -1;
    const int row = firstShown + (position.y - 1) / rowHeight;
    return row < firstShown + shownRows() ? row : -1;
}

// The counterpart of shownRows: border plus rows, with one row kept for the message when nothing
// matches.
int PresetBar::SearchList::preferredHeight() const
{
    return 2 + rowHeight * std::max(std::min(static_cast<int>(results.size()), maxRows), 1);
}

void PresetBar::SearchList::paint(juce::Graphics& g)
{
    const auto accent = TavemarkTheme::accentBlue;
    const auto bounds = getLocalBounds();
    g.fillAll(presetbarcolours::menuFill());
    g.setColour(accent.withAlpha(0.65f));
    g.drawRect(bounds, 1);

    if (results.empty())
    {
        g.setColour(TavemarkTheme::textMuted);
        g.setFont(TavemarkTheme::sansFont(12.5f));
        g.drawText(emptyText, bounds.reduced(12, 1).withHeight(rowHeight), juce::Justification::centredLeft,
                   true);
        return;
    }

    const int factoryCount = source.factoryCount();
    const int current = source.currentIndex();
    const int rows = shownRows();
    const int width = getWidth();
    const bool scrolls = static_cast<int>(results.size()) > rows;
    // A scrolling list leaves 8 pixels at the right for the position bar, which is 3 wide and
    // starts 6 from the edge.
    const int right = width - (scrolls ? 8 : 4);
    for (int r = 0; r < rows; ++r)
    {
        const int row = firstShown + r;
        const int index = results[static_cast<size_t>(row)];
        const juce::Rectangle<int> area(3, 1 + r * rowHeight, right - 3, rowHeight);

        if (row == selected || row == hoveredRow)
        {
            g.setColour(accent.withAlpha(row == selected ? 0.22f : 0.1f));
            g.fillRoundedRectangle(area.toFloat().reduced(0.0f, 1.0f), 3.0f);
        }

        g.setColour(accent);
        g.setFont(TavemarkTheme::monoBoldFont(12.0f));
        g.drawText(LcdDisplay::badgeText(index, factoryCount),
                   area.withX(area.getX() + 4).withWidth(badgeWidth), juce::Justification::centredLeft,
                   false);

        auto rest = area.withTrimmedLeft(badgeWidth + 10);
        // The star's room is taken off in both cases, so the group column lines up across rows.
        if (source.isFavourite(index))
        {
            const auto starBox = rest.removeFromRight(starRoom).toFloat();
            const auto star = GlyphButton::starPath(starBox.getCentreX(), starBox.getCentreY(), 4.5f, 1.9f);
            g.setColour(presetbarcolours::warning);
            g.fillPath(star);
        }
        else
            rest.removeFromRight(starRoom);

        auto group = source.groupNameAt(index);
        if (group.isEmpty())
            group = source.categoryAt(index);
        // Never more than half of what is left, so that a narrow list still has room for the name.
        const auto groupArea = rest.removeFromRight(std::min(groupWidth, rest.getWidth() / 2));
        g.setColour(TavemarkTheme::textMuted);
        g.setFont(TavemarkTheme::sansFont(12.0f));
        g.drawText(group, groupArea, juce::Justification::centredRight, true);

        g.setColour(index == current ? accent : TavemarkTheme::menuText);
        g.setFont(TavemarkTheme::sansBoldFont(12.5f));
        g.drawText(source.nameAt(index), rest.withTrimmedRight(8), juce::Justification::centredLeft, true);
    }

    if (scrolls)
    {
        // Where the rows shown lie in the whole list.
        const float track = static_cast<float>(getHeight() - 6);
        // With a track of 200, 20 results and 8 rows shown, the bar is 80 long; at first row 12 it
        // starts at 123 and ends at 203, the end of the track. Very long lists keep a bar of at
        // least 6 pixels.
        const float total = static_cast<float>(results.size());
        const float top = 3.0f + track * static_cast<float>(firstShown) / total;
        const float length = std::max(track * static_cast<float>(rows) / total, 6.0f);
        g.setColour(accent.withAlpha(0.5f));
        g.fillRoundedRectangle(static_cast<float>(width - 6), top, 3.0f, length, 1.5f);
    }
}

void PresetBar::SearchList::mouseMove(const juce::MouseEvent& e)
{
    const int row = rowAt(e.getPosition());
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void PresetBar::SearchList::mouseExit(const juce::MouseEvent&)
{
    hoveredRow = -1;
    repaint();
}

// Hands over the row within the results, not the preset index.
void PresetBar::SearchList::mouseUp(const juce::MouseEvent& e)
{
    const int row = rowAt(e.getPosition());
    if (row >= 0 && onPick)
        onPick(row);
}

void PresetBar::SearchList::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One row for every 0.1 of the wheel's travel (about one notch of a mouse wheel).
    wheelRemainder -= wheel.deltaY * 10.0f;
    // The cast cuts towards zero in both directions and the rest is carried over, so small
    // trackpad moves add up. A deltaY of -0.25 makes 2.5: two rows down now, 0.5 kept. The
    // selection stays where it is.
    const int rows = static_cast<int>(wheelRemainder);
    if (rows != 0)
    {
        wheelRemainder -= static_cast<float>(rows);
        scrollTo(firstShown + rows);
        repaint();
    }
}

} // namespace tavemark
