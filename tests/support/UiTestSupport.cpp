/*
 * Renders components and drawing code into in-memory images and measures them pixel by pixel.
 * renderComponent hands its painting to renderDrawing, which creates the image; the colour
 * counters then judge pixels through near, and so through colourDistance. No state is kept between
 * calls, and only saveForInspection writes to disk.
 */
#include "support/UiTestSupport.h"

#include <cmath>

namespace kf::test
{

juce::Image renderComponent(juce::Component& component, float scale)
{
    return renderDrawing(juce::roundToInt((float) component.getWidth() * scale),
                         juce::roundToInt((float) component.getHeight() * scale),
                         [&component, scale](juce::Graphics& g)
                         {
                             // Set before painting, so text and paths are drawn at the final size
                             // rather than stretched as pixels.
                             g.addTransform(juce::AffineTransform::scale(scale));
                             // true ignores the component's own alpha, so a faded component is
                             // still painted at full strength.
                             component.paintEntireComponent(g, true);
                         });
}

juce::Image renderDrawing(int width, int height, const std::function<void(juce::Graphics&)>& draw)
{
    // A zero or negative size becomes 1 to keep the image valid; true clears it to transparent.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true);
    {
        juce::Graphics g(image);
        draw(g);
    }
    return image;
}

int colourDistance(juce::Colour a, juce::Colour b)
{
    return juce::jmax(std::abs((int) a.getRed() - (int) b.getRed()), std::abs((int) a.getGreen() - (int) b.getGreen()),
                      std::abs((int) a.getBlue() - (int) b.getBlue()), std::abs((int) a.getAlpha() - (int) b.getAlpha()));
}

bool near(juce::Colour actual, juce::Colour expected, int tolerance)
{
    return colourDistance(actual, expected) <= tolerance;
}

int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // Keeps getPixelAt inside the image; an area wholly outside becomes empty and counts 0.
    area = area.getIntersection(image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near(image.getPixelAt(x, y), colour, tolerance))
                ++n;
    return n;
}

int countPixels(const juce::Image& image, juce::Colour colour, int tolerance)
{
    return countPixels(image, image.getBounds(), colour, tolerance);
}

int countVisible(const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                ++n;
    return n;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB())
                return false;
    return true;
}

int countOnArc(const juce::Image& image, juce::Point<float> centre, float radius, float fromAngle, float toAngle,
               juce::Colour colour, int tolerance)
{
    const float step = juce::degreesToRadians(2.0f);
    int n = 0;
    // The slack keeps the end angle despite rounding in the repeated sum: 0 to 90 degrees gives 46
    // angles, so at most 138 hits. A pixel sampled twice counts twice.
    for (float a = fromAngle; a <= toAngle + 1.0e-4f; a += step)
        for (float dr : {-1.0f, 0.0f, 1.0f})
        {
            // Angle 0 points up because y grows downwards. floor sends -0.5 to -1, which the
            // bounds check rejects; a cast would give column 0.
            const int x = (int) std::floor(centre.x + std::sin(a) * (radius + dr));
            const int y = (int) std::floor(centre.y - std::cos(a) * (radius + dr));
            if (image.getBounds().contains(x, y) && near(image.getPixelAt(x, y), colour, tolerance))
                ++n;
        }
    return n;
}

void saveForInspection(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("ui-test-images");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // FileOutputStream appends to an existing file, so an old image has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace kf::test
