#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Helpers of the editor tests: components rendered into images as the screen would show them,
// pixel checks with tolerances for anti-aliasing, and a drawing context that only records.
namespace kf::test
{

// The component (with its children) painted into a transparent ARGB image at a scale.
juce::Image renderComponent(juce::Component& component, float scale = 1.0f);
// Whatever a function draws into a transparent image of a size.
juce::Image renderDrawing(int width, int height, const std::function<void(juce::Graphics&)>& draw);

// Largest difference of the four channels (alpha included).
int colourDistance(juce::Colour a, juce::Colour b);
bool near(juce::Colour actual, juce::Colour expected, int tolerance = 6);

// Pixels in an area (clipped to the image) whose colour is within a tolerance of a colour.
int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 10);
int countPixels(const juce::Image& image, juce::Colour colour, int tolerance = 10);
// Pixels that are not fully transparent.
int countVisible(const juce::Image& image);
bool samePixels(const juce::Image& a, const juce::Image& b);

// Pixels near a colour on a circle around a centre, in a range of angles (radians clockwise
// from 12 o'clock), sampled every 2 degrees on three radii across a band.
int countOnArc(const juce::Image& image, juce::Point<float> centre, float radius, float fromAngle, float toAngle,
               juce::Colour colour, int tolerance = 12);

// Writes an image under the build's test output folder for a person to look at.
void saveForInspection(const juce::Image& image, const juce::String& name);

// A drawing context that draws nothing, so that a test can count what painting code itself
// allocates (the software renderer allocates inside, as any renderer may).
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    int fills = 0;
    int glyphs = 0;

    bool isVectorDevice() const override { return false; }
    void setOrigin(juce::Point<int>) override {}
    void addTransform(const juce::AffineTransform&) override {}
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle(const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList(const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle(const juce::Rectangle<int>&) override {}
    void clipToPath(const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha(const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects(const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return {-10000, -10000, 20000, 20000}; }
    bool isClipEmpty() const override { return false; }
    void saveState() override {}
    void restoreState() override {}
    void beginTransparencyLayer(float) override {}
    void endTransparencyLayer() override {}
    void setFill(const juce::FillType&) override {}
    void setOpacity(float) override {}
    void setInterpolationQuality(juce::Graphics::ResamplingQuality) override {}
    void fillRect(const juce::Rectangle<int>&, bool) override { ++fills; }
    void fillRect(const juce::Rectangle<float>&) override { ++fills; }
    void fillRectList(const juce::RectangleList<float>&) override { ++fills; }
    void fillPath(const juce::Path&, const juce::AffineTransform&) override { ++fills; }
    void drawImage(const juce::Image&, const juce::AffineTransform&) override { ++fills; }
    void drawLine(const juce::Line<float>&) override { ++fills; }
    void setFont(const juce::Font& f) override { font = f; }
    const juce::Font& getFont() override { return font; }
    void drawGlyph(int, const juce::AffineTransform&) override { ++glyphs; }

private:
    juce::Font font;
};

} // namespace kf::test
