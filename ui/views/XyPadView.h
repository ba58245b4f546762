#pragma once

#include "plugin/EditorSnapshot.h"
#include "ui/views/ParameterPort.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kf::ui
{

// The square pad of the KORVA page. Dragging on it sets the base place of the notes
// (`korva_x` left/right, `korva_y` distance, higher is farther); it draws that place as a white
// ring and every sounding note as a dot at its current place, with a fading trail while
// HOLD MOVE is on. Message thread only; the panel's refresh hands it the notes every tick, and
// it writes the base place through the panel's parameter port.
class XyPadView : public juce::Component
{
public:
    static constexpr int kMaxDots = 20;     // one per voice slot
    static constexpr int kTrailLength = 12; // places kept per note, the newest included
    static constexpr float kInset = 8.0f;   // the usable square lies this far inside the bounds

    // One sounding note as the pad shows it. A record that holds no note keeps velocity 100.
    struct Dot
    {
        float x = 0.0f; // −1 left … +1 right
        float y = 0.0f; // 0 near … 1 far
        int note = -1;
        int velocity = 100;
    };

    struct Trail
    {
        int note = -1; // −1: empty
        std::array<juce::Point<float>, kTrailLength> points{};
        int writeIndex = 0;
        int count = 0;
    };

    using Dots = std::array<Dot, kMaxDots>;

    explicit XyPadView(ParameterPort& parameters);
    ~XyPadView() override;

    // The notes of this tick (in voice-slot order, at most kMaxDots are taken) and whether
    // HOLD MOVE is on. Trails follow a key from tick to tick; a base place moved since the last
    // tick (by the host, a preset or a drag) moves the ring. Repaints only when the picture
    // changes.
    void update(const Dot* notes, int count, bool showTrails);

    int getDotCount() const noexcept { return dotCount; }
    const Dot& getDot(int i) const { return dots[static_cast<size_t>(i)]; }
    const Trail& getTrail(int i) const { return trails[static_cast<size_t>(i)]; }
    bool isShowingTrails() const noexcept { return showTrails; }

    // A place (x −1..1, y 0..1) as a pixel of a pad of the given size, and back; both limit
    // to the usable square, so a point in the margin gives the nearest edge value.
    static juce::Point<float> placeToPixel(float x, float y, float width, float height);
    static juce::Point<float> pixelToPlace(float px, float py, float width, float height);

    // The colour and radius of a note's dot: near-white and small when soft, blue and large
    // when hard (velocity limited to 1..127).
    static juce::Colour noteColour(int velocity);
    static float dotRadius(int velocity);

    // The place the ring shows: the current `korva_x` and `korva_y` values.
    juce::Point<float> basePlace() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void setFromPosition(juce::Point<float> position);
    void endGesture();
    bool sameTrailPicture(const Trail& a, const Trail& b) const;

    ParameterPort& parameters;

    Dots dots{};
    int dotCount = 0;
    std::array<Trail, kMaxDots> trails{};
    bool showTrails = false;
    bool inGesture = false;
    juce::Point<float> shownBase; // the ring's place in the last picture

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XyPadView)
};

// The voice slots of a snapshot whose display note is 0 or more, in slot order, with their
// published place, note and velocity.
int readSoundingNotes(const kf::EditorSnapshot& snapshot, XyPadView::Dots& out);

} // namespace kf::ui
