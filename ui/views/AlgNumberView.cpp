#include "ui/views/AlgNumberView.h"

#include "ui/theme/TavemarkTheme.h"

namespace kf::ui
{

AlgNumberView::AlgNumberView()
{
}

void AlgNumberView::setNumber(int n)
{
    if (n == number)
        return;
    number = n;
    repaint();
}

void AlgNumberView::paint(juce::Graphics& g)
{
    // Nothing is drawn outside the view, however small it is made.
    g.reduceClipRegion(getLocalBounds());
    tavemark::TavemarkTheme::drawInsetWell(g, getLocalBounds().toFloat(), 4.0f);
    g.setColour(tavemark::TavemarkTheme::accentLime);
    g.setFont(tavemark::TavemarkTheme::monoBoldFont(16.0f));
    g.drawText(juce::String(number), getLocalBounds(), juce::Justification::centred, false);
}

} // namespace kf::ui
