/*
 * Keeps a button's plate, rim and gradient ready so that a paint merely recolours and fills them.
 * layout has to run before draw has anything to show, and again whenever the bounds change.
 * adjustForMouse alters the two colours a caller is about to pass to draw; pressed wins over
 * hovered, and a disabled button keeps its colours.
 */
#include "ui/controls/PanelButtonShape.h"

namespace tavemark
{

void PanelButtonShape::layout(juce::Rectangle<float> localBounds)
{
    inner = localBounds.reduced(0.5f);
    body.clear();
    body.addRoundedRectangle(inner, corner);
    // The 1-px rim centred on the body's edge, as a ring filled with the even-odd rule.
    rimPath.clear();
    rimPath.addRoundedRectangle(inner.expanded(0.5f), corner + 0.5f);
    rimPath.addRoundedRectangle(inner.reduced(0.5f), corner - 0.5f);
    rimPath.setUsingNonZeroWinding(false);
    // Black is a placeholder: draw overwrites the colours of stops 0 and 1, so the gradient must
    // keep exactly these two.
    gradient = juce::FillType(juce::ColourGradient(juce::Colours::black, 0.0f, inner.getY(), juce::Colours::black, 0.0f,
                                                   inner.getBottom(), false));
}

void PanelButtonShape::adjustForMouse(juce::Colour& top, juce::Colour& bottom, bool enabled, bool highlighted, bool down)
{
    if (!enabled)
        return;
    if (down)
    {
        top = top.darker(0.15f);
        bottom = bottom.darker(0.15f);
    }
    else if (highlighted)
    {
        top = top.brighter(0.08f);
        bottom = bottom.brighter(0.08f);
    }
}

void PanelButtonShape::draw(juce::Graphics& g, juce::Colour top, juce::Colour bottom, juce::Colour rim)
{
    if (body.isEmpty() || gradient.gradient == nullptr)
        return;
    gradient.gradient->setColour(0, top);
    gradient.gradient->setColour(1, bottom);
    g.setFillType(gradient);
    g.fillPath(body);
    g.setColour(rim);
    g.fillPath(rimPath);
}

} // namespace tavemark
