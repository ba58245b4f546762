#include "ui/views/XyPadView.h"

#include "ui/theme/TavemarkTheme.h"

#include <algorithm>
#include <cmath>

namespace kf::ui
{

namespace
{

namespace theme = tavemark::TavemarkTheme;
const juce::Colour& gridColour = theme::padGrid;
const juce::Colour& centreLineColour = theme::padCentreLine;
const juce::Colour& softNote = theme::brightText;
const juce::Colour& hardNote = theme::accentBlue;
const juce::Colour& ringColour = juce::Colours::white;

constexpr int gridDivisions = 8;
constexpr float trailDiameter = 5.0f;
constexpr float trailAlpha = 0.6f;     // alpha of the place just behind the dot
constexpr float ringDiameter = 12.0f;
constexpr float ringThickness = 2.0f;
constexpr float softRadius = 3.5f;
constexpr float radiusSpread = 3.0f;   // a hard note's dot is this much larger
constexpr float centreX = 0.0f;        // a pad without a usable square maps to the middle
constexpr float centreY = 0.5f;

// The usable square's extent along one side; never below zero, so a pad smaller than its
// margins maps every place onto its middle instead of dividing by zero.
float span(float size) { return std::max(0.0f, size - 2.0f * XyPadView::kInset); }

float limitedValue(float v, float lo, float hi)
{
    // NaN (a wild published place) shows at the low end instead of travelling into the paint.
    return v >= lo ? std::min(v, hi) : lo;
}

// Where the k-th place before the newest of a trail is stored (k = 0: the newest).
size_t trailIndex(int writeIndex, int k)
{
    constexpr int n = XyPadView::kTrailLength;
    return static_cast<size_t>(((writeIndex - 1 - k) % n + n) % n);
}

} // namespace

XyPadView::XyPadView(ParameterPort& p) : parameters(p)
{
    shownBase = basePlace();
}

XyPadView::~XyPadView()
{
    // A pad closed in the middle of a drag still ends the host's gesture.
    endGesture();
}

juce::Point<float> XyPadView::placeToPixel(float x, float y, float width, float height)
{
    const float px = (limitedValue(x, -1.0f, 1.0f) + 1.0f) * 0.5f * span(width) + kInset;
    const float py = (1.0f - limitedValue(y, 0.0f, 1.0f)) * span(height) + kInset;
    return {px, py};
}

juce::Point<float> XyPadView::pixelToPlace(float px, float py, float width, float height)
{
    const float sw = span(width);
    const float sh = span(height);
    const float x = sw > 0.0f ? (px - kInset) / sw * 2.0f - 1.0f : centreX;
    const float y = sh > 0.0f ? 1.0f - (py - kInset) / sh : centreY;
    return {limitedValue(x, -1.0f, 1.0f), limitedValue(y, 0.0f, 1.0f)};
}

juce::Colour XyPadView::noteColour(int velocity)
{
    const float v = static_cast<float>(std::clamp(velocity, 1, 127) - 1) / 126.0f;
    return softNote.interpolatedWith(hardNote, v);
}

float XyPadView::dotRadius(int velocity)
{
    const float v = static_cast<float>(std::clamp(velocity, 1, 127) - 1) / 126.0f;
    return softRadius + radiusSpread * v;
}

juce::Point<float> XyPadView::basePlace() const
{
    return {parameters.value(params::korvaX), parameters.value(params::korvaY)};
}

bool XyPadView::sameTrailPicture(const Trail& a, const Trail& b) const
{
    // Only the places a paint draws count: the newest `count` points, newest first.
    if (a.count != b.count)
        return false;
    for (int k = 0; k < a.count; ++k)
    {
        if (a.points[trailIndex(a.writeIndex, k)] != b.points[trailIndex(b.writeIndex, k)])
            return false;
    }
    return true;
}

void XyPadView::update(const Dot* notes, int count, bool newShowTrails)
{
    count = notes == nullptr ? 0 : std::clamp(count, 0, kMaxDots);

    // Each shown key carries its trail over from the last tick; a key that was not shown
    // starts afresh. Two voices of one key share the first matching trail.
    std::array<Trail, kMaxDots> next{};
    Dots nextDots{};
    for (int j = 0; j < count; ++j)
    {
        const auto sj = static_cast<size_t>(j);
        nextDots[sj] = notes[j];
        auto& t = next[sj];
        t.note = notes[j].note;
        for (int i = 0; i < kMaxDots; ++i)
        {
            const auto& old = trails[static_cast<size_t>(i)];
            if (old.note == t.note && old.note >= 0)
            {
                t.points = old.points;
                t.writeIndex = old.writeIndex;
                t.count = old.count;
                break;
            }
        }
        t.points[static_cast<size_t>(t.writeIndex % kTrailLength)] = {notes[j].x, notes[j].y};
        t.writeIndex = (t.writeIndex + 1) % kTrailLength;
        t.count = std::min(t.count + 1, kTrailLength);
    }

    // The picture changes when a dot moves, appears, goes or changes colour, when trails that
    // have points behind their dots are switched, or (while they are shown) when a trail gains
    // or moves a point.
    // The base place may have moved since the last picture (the host, a preset or a drag).
    bool changed = count != dotCount || basePlace() != shownBase;
    for (int j = 0; j < count && !changed; ++j)
    {
        const auto sj = static_cast<size_t>(j);
        const auto& a = nextDots[sj];
        const auto& b = dots[sj];
        changed = a.x != b.x || a.y != b.y || a.velocity != b.velocity
                  || (newShowTrails != showTrails && next[sj].count >= 2)
                  || (newShowTrails && showTrails && !sameTrailPicture(next[sj], trails[sj]));
    }

    trails = next;
    dots = nextDots;
    dotCount = count;
    showTrails = newShowTrails;
    if (changed)
        repaint();
}

void XyPadView::paint(juce::Graphics& g)
{
    // Nothing is drawn outside the view, however small it is made.
    g.reduceClipRegion(getLocalBounds());
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float sw = span(w);
    const float sh = span(h);

    theme::drawInsetWell(g, getLocalBounds().toFloat(), 4.0f);

    g.setColour(gridColour);
    for (int i = 1; i < gridDivisions; ++i)
    {
        const float gx = std::round(static_cast<float>(i) * sw / gridDivisions + kInset);
        const float gy = std::round(static_cast<float>(i) * sh / gridDivisions + kInset);
        if (sh > 0.0f)
            g.fillRect(juce::Rectangle<float>(gx, kInset, 1.0f, sh));
        if (sw > 0.0f)
            g.fillRect(juce::Rectangle<float>(kInset, gy, sw, 1.0f));
    }
    g.setColour(centreLineColour);
    if (sh > 0.0f)
        g.fillRect(juce::Rectangle<float>(std::round(sw / 2.0f + kInset), kInset, 1.0f, sh));

    if (showTrails)
    {
        for (int i = 0; i < dotCount; ++i)
        {
            const auto& t = trails[static_cast<size_t>(i)];
            const auto colour = noteColour(dots[static_cast<size_t>(i)].velocity);
            // The k-th place before the newest fades with its age.
            for (int k = 1; k < t.count; ++k)
            {
                const auto index = trailIndex(t.writeIndex, k);
                const float alpha = std::clamp(trailAlpha * (1.0f - static_cast<float>(k) / kTrailLength), 0.0f, 1.0f);
                const auto p = placeToPixel(t.points[index].x, t.points[index].y, w, h);
                g.setColour(colour.withAlpha(static_cast<juce::uint8>(std::lround(255.0f * alpha))));
                g.fillEllipse(p.x - trailDiameter / 2.0f, p.y - trailDiameter / 2.0f, trailDiameter, trailDiameter);
            }
        }
    }

    for (int i = 0; i < dotCount; ++i)
    {
        const auto& d = dots[static_cast<size_t>(i)];
        const auto p = placeToPixel(d.x, d.y, w, h);
        const float r = dotRadius(d.velocity);
        g.setColour(noteColour(d.velocity));
        g.fillEllipse(p.x - r, p.y - r, 2.0f * r, 2.0f * r);
    }

    shownBase = basePlace();
    const auto ring = placeToPixel(shownBase.x, shownBase.y, w, h);
    g.setColour(ringColour);
    g.drawEllipse(ring.x - ringDiameter / 2.0f, ring.y - ringDiameter / 2.0f, ringDiameter, ringDiameter, ringThickness);
}

void XyPadView::setFromPosition(juce::Point<float> position)
{
    const auto place = pixelToPlace(position.x, position.y, static_cast<float>(getWidth()),
                                    static_cast<float>(getHeight()));
    parameters.setInGesture(params::korvaX, place.x);
    parameters.setInGesture(params::korvaY, place.y);
    // A drag shows at once rather than on the next tick.
    if (basePlace() != shownBase)
        repaint();
}

void XyPadView::mouseDown(const juce::MouseEvent& e)
{
    // One gesture covers both parameters for the whole drag, so the host records it as one
    // movement.
    endGesture();
    parameters.beginGesture(params::korvaX);
    parameters.beginGesture(params::korvaY);
    inGesture = true;
    setFromPosition(e.position);
}

void XyPadView::mouseDrag(const juce::MouseEvent& e)
{
    setFromPosition(e.position);
}

void XyPadView::mouseUp(const juce::MouseEvent&)
{
    endGesture();
}

void XyPadView::endGesture()
{
    if (!inGesture)
        return;
    inGesture = false;
    parameters.endGesture(params::korvaX);
    parameters.endGesture(params::korvaY);
}

int readSoundingNotes(const kf::EditorSnapshot& snapshot, XyPadView::Dots& out)
{
    int count = 0;
    for (const auto& slot : snapshot.slots)
    {
        if (slot.note < 0 || count >= XyPadView::kMaxDots)
            continue;
        auto& d = out[static_cast<size_t>(count++)];
        d.note = slot.note;
        d.x = slot.x;
        d.y = slot.y;
        d.velocity = slot.velocity;
    }
    return count;
}

} // namespace kf::ui
