/*
 * Draws a single line of text, left-aligned and vertically centred; setText stores it and requests
 * the repaint in which paint reads it.
 */
#include "ui/views/AlgSourceView.h"

#include "ui/theme/TavemarkTheme.h"

namespace kf::ui
{

namespace
{
constexpr float textInset = 4.0f;
}

AlgSourceView::AlgSourceView()
{
}

void AlgSourceView::setText(const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void AlgSourceView::paint(juce::Graphics& g)
{
    // Nothing is drawn outside the view, however small it is made.
    g.reduceClipRegion(getLocalBounds());
    g.setColour(tavemark::TavemarkTheme::textSoft);
    g.setFont(tavemark::TavemarkTheme::monoFont(12.0f));
    // Only the left edge moves in, so long text keeps the full width to the right.
    const auto area = getLocalBounds().toFloat().withTrimmedLeft(textInset);
    g.drawText(text, area, juce::Justification::centredLeft, false);
}

} // namespace kf::ui
