// The panel's static layer (plates, wells, captions), its cache at twice the logical
// resolution, and the paint that blits the cache and adds the few texts that change.
#include "ui/panel/KorvaFmPanel.h"

#include "ui/theme/TavemarkTheme.h"

#include <cmath>

namespace kf::ui
{

namespace
{

namespace theme = tavemark::TavemarkTheme;

// The cache holds the layer at twice the panel's resolution, so it stays sharp on every scale
// step up to 2.
constexpr float cacheScale = 2.0f;

const juce::Colour& typeLabelColour = theme::accentLime;
const juce::Colour& voiceInfoColour = theme::textSoft;
const juce::Colour& brandPlateColour = theme::accentBlue;

void drawCaptions(juce::Graphics& g, const std::vector<layout::Caption>& captions)
{
    for (const auto& c : captions)
    {
        if (c.small)
            theme::drawSmallCaption(g, c.area, c.text, juce::Colour(c.colour));
        else
            theme::drawCaption(g, c.area, c.text, juce::Colour(c.colour));
    }
}

} // namespace

void KorvaFmPanel::drawStaticLayer(juce::Graphics& g) const
{
    drawBaseLayer(g);
    drawCaptions(g, layout::pageCaptions(currentPage));
}

void KorvaFmPanel::drawBaseLayer(juce::Graphics& g) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    theme::drawPanelBackground(g, w, h, layout::kHeaderHeight, theme::accentBlue);
    theme::drawBrandHeader(g, logo.get(), layout::kBrandOrigin.x, layout::kBrandOrigin.y, "KORVA FM",
                           layout::kVersionArea, "v" JucePlugin_VersionString);
    for (const auto& plate : layout::kSectionPlates)
        theme::drawSectionPanel(g, plate.getX(), plate.getY(), plate.getWidth(), plate.getHeight());
    theme::drawInsetWell(g, layout::kInfoWell, layout::kWellCorner);
    theme::drawInsetWell(g, layout::kMeterWell, layout::kWellCorner);
    theme::drawGroupLabel(g, layout::kTypeLabelBaseline.x, layout::kTypeLabelBaseline.y, "TYPE", {}, typeLabelColour);

    g.setColour(theme::brightText);
    g.setFont(theme::monoBoldFont(15.0f));
    g.drawText("OUT", layout::kOutLabel, juce::Justification::centred, false);

    g.setColour(theme::separatorBar);
    for (const auto& bar : layout::kSeparators)
        g.fillRect(bar);

    drawCaptions(g, layout::fixedCaptions());
    theme::drawBrandPlate(g, layout::kBrandPlate, "KORVA FM", brandPlateColour);
}

void KorvaFmPanel::renderBackgroundCache()
{
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        baseLayer = {};
        backgroundCache = {};
        screenLayer = {};
        return;
    }
    // Everything but the page captions is the same on every page and takes most of the time
    // (the grain is thousands of streaks), so it is drawn once per layout and only copied when
    // the page changes.
    const int w = juce::roundToInt(static_cast<float>(getWidth()) * cacheScale);
    const int h = juce::roundToInt(static_cast<float>(getHeight()) * cacheScale);
    if (!baseLayer.isValid() || baseLayer.getWidth() != w || baseLayer.getHeight() != h)
    {
        baseLayer = juce::Image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(baseLayer);
        g.addTransform(juce::AffineTransform::scale(cacheScale));
        drawBaseLayer(g);
    }
    juce::Image image = baseLayer.createCopy();
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(cacheScale));
        drawCaptions(g, layout::pageCaptions(currentPage));
    }
    backgroundCache = image;
    screenLayer = {};
}

const juce::Image& KorvaFmPanel::screenLayerFor(float deviceScale)
{
    // Above the cache's own resolution there is nothing to gain: the cache is drawn scaled up.
    if (deviceScale >= cacheScale || !std::isfinite(deviceScale) || deviceScale <= 0.0f)
        return backgroundCache;
    if (!screenLayer.isValid() || screenLayerScale != deviceScale)
    {
        screenLayer = juce::Image(juce::Image::ARGB, juce::roundToInt(static_cast<float>(getWidth()) * deviceScale),
                                  juce::roundToInt(static_cast<float>(getHeight()) * deviceScale), true);
        juce::Graphics g(screenLayer);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImageTransformed(backgroundCache, juce::AffineTransform::scale(deviceScale / cacheScale));
        screenLayerScale = deviceScale;
    }
    return screenLayer;
}

void KorvaFmPanel::resized()
{
    // The sections and their controls keep the places of the table; only the layer is redrawn.
    baseLayer = {}; // a new layout draws the whole layer again
    renderBackgroundCache();
}

juce::String KorvaFmPanel::voiceInfoLine(int line) const
{
    if (shownType == -1)
        return line == 0 ? juce::String("DX7 voice (.syx):") : processor.getPresets().currentName();
    if (shownType < 0 || shownType >= layout::kNumTypes)
        return {};
    const auto& type = layout::typeTexts()[static_cast<size_t>(shownType)];
    if (line == 0)
        return type.description;
    if (algorithmChanged)
        return "ALG " + juce::String(effectiveAlgorithm + 1) + " (changed)";
    return type.secondLine;
}

void KorvaFmPanel::paint(juce::Graphics& g)
{
    if (backgroundCache.isValid())
    {
        // The layer at the screen's resolution lands on the pixels one to one (a plain copy of
        // the area being repainted); only a scale above the cache's resamples.
        const float deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto& layer = screenLayerFor(deviceScale);
        const float layerScale = &layer == &backgroundCache ? cacheScale : screenLayerScale;
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImageTransformed(layer, juce::AffineTransform::scale(1.0f / layerScale));
    }
    else
        drawStaticLayer(g);

    g.setColour(voiceInfoColour);
    g.setFont(theme::sansFont(12.0f));
    // A preset name may be long: it is shortened with an ellipsis; the TYPE texts always fit.
    g.drawText(voiceInfoLine(0), layout::kVoiceInfoLine1, juce::Justification::centredLeft, false);
    g.drawText(voiceInfoLine(1), layout::kVoiceInfoLine2, juce::Justification::centredLeft, shownType == -1);

    if (currentPage == layout::pageAlg)
        theme::drawCaption(g, layout::kOperatorCaption.toFloat(), "OP " + juce::String(selectedOperator),
                           theme::accentLime);
}

} // namespace kf::ui
