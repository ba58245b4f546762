// Views: the diagram of every algorithm, every operator waveform, the XY pad with notes, trails
// and ring, the output meter in each zone, the algorithm number and source line, and the header
// links. Each is drawn on the section plate it sits on in the panel.
#include "SheetSection.h"

#include "engine/OperatorKernel.h"
#include "plugin/KorvaFmProcessor.h"
#include "state/Parameters.h"
#include "ui/links/HeaderLink.h"
#include "ui/theme/TavemarkTheme.h"
#include "ui/views/AlgDiagramView.h"
#include "ui/views/AlgNumberView.h"
#include "ui/views/AlgSourceView.h"
#include "ui/views/GradientMeter.h"
#include "ui/views/WaveView.h"
#include "ui/views/XyPadView.h"

#include <cmath>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using kf::ui::GradientMeter;

namespace kf::sheet
{
namespace
{

// Added once to each grid's width and height, for the left and top edges; the gap included in the
// last cell serves as the right and bottom margin.
constexpr int plateMargin = 12;

// The panel's plate behind an area, so the views are seen on what they sit on.
void plate(juce::Graphics& g, int width, int height)
{
    TavemarkTheme::drawSectionPanel(g, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

constexpr int diagramW = 300, diagramH = 176, diagramCols = 4;
// The extra width is the gap between columns. The extra height is 16 for the caption above the
// diagram and 6 for the gap below it.
constexpr int diagramCellW = diagramW + 16, diagramCellH = diagramH + 22;

// One view is reused for all 32 diagrams, which works because each is painted before the next
// setAlgorithm call. The view counts algorithms from 0 and the caption from 1. Index 6 is
// captioned "algorithm 7" and goes to column 2 of row 1, at x = 12 + 2 * 316 = 644 and y = 12 +
// 198 = 210.
void drawAllAlgorithms(juce::Graphics& g)
{
    plate(g, diagramCols * diagramCellW + plateMargin, 8 * diagramCellH + plateMargin);
    kf::ui::AlgDiagramView view;
    view.setSize(diagramW, diagramH);
    for (int a = 0; a < 32; ++a)
    {
        const int x = plateMargin + (a % diagramCols) * diagramCellW;
        const int y = plateMargin + (a / diagramCols) * diagramCellH;
        view.setAlgorithm(a);
        note(g, "algorithm " + juce::String(a + 1), x, y, 200);
        paintAt(g, view, x, y + 16);
    }
}

void drawDiagramStates(juce::Graphics& g)
{
    plate(g, 3 * diagramCellW + plateMargin, diagramCellH + plateMargin);
    struct Case
    {
        // The numbering is mixed: algorithm counts from 0, selected counts operators from 1, and
        // both arrays are indexed from 0. In the first case 4 means algorithm 5, 2 means OP2, and
        // the false at index 2 switches off OP3.
        const char* name;
        int algorithm, selected;
        std::array<bool, 6> on;
        std::array<int, 6> feedback;
    };
    const Case cases[] = {
        {"alg 5: OP2 selected, OP3 off", 4, 2, {true, true, false, true, true, true}, {0, 0, 0, 0, 0, 0}},
        {"alg 4: OP6 own feedback (lit)", 3, 6, {true, true, true, true, true, true}, {0, 0, 0, 0, 0, 5}},
        {"alg 22: OP1 off, OP6 selected", 21, 6, {false, true, true, true, true, true}, {0, 0, 0, 0, 0, 0}},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        // A fresh view for each case, so no selection, switch or feedback value carries over from
        // the one before.
        kf::ui::AlgDiagramView view;
        view.setSize(diagramW, diagramH);
        view.setAlgorithm(c.algorithm);
        view.setSelectedOp(c.selected);
        view.setOpOn(c.on);
        view.setOpFeedback(c.feedback);
        const int x = plateMargin + i++ * diagramCellW;
        note(g, c.name, x, plateMargin, diagramW);
        paintAt(g, view, x, plateMargin + 16);
    }
}

// The plate has room for two rows of five. An eleventh wave would start at y = 12 + 2 * 64 = 140,
// exactly the section's height, and be clipped away, so more than ten waves need another row both
// here and in viewSections().
void drawWaves(juce::Graphics& g)
{
    plate(g, 5 * 176 + plateMargin, 2 * 64 + plateMargin);
    kf::ui::WaveView view;
    view.setSize(160, 40);
    for (int w = 0; w < kf::kNumOpWaves; ++w)
    {
        const int x = plateMargin + (w % 5) * 176;
        const int y = plateMargin + (w / 5) * 64;
        view.setWave(w);
        note(g, kf::params::waveNames()[w], x, y, 160);
        paintAt(g, view, x, y + 16);
    }
}

void drawPads(juce::Graphics& g)
{
    plate(g, 4 * 236 + plateMargin, 252 + plateMargin);
    // The parameter port is built on state held by this processor. Declaring the processor first
    // means the port is destroyed before it.
    kf::KorvaFmProcessor processor;
    kf::ui::ParameterPort parameters(processor.getParameterState());
    auto set = [&parameters](int index, float v) { parameters.write(index, v); };
    using Dot = kf::ui::XyPadView::Dot;

    struct Case
    {
        const char* name;
        float baseX, baseY;
        // In each dot the first two values are the position and the last is how hard the note was
        // played, from 1 to 127.
        std::vector<Dot> notes;
        int ticks;     // ticks of motion before the picture (trails)
        bool trails;
    };
    const Case cases[] = {
        {"empty, base in the middle", 0.0f, 0.5f, {}, 1, false},
        {"soft (1) to hard (127) notes", -0.4f, 0.7f,
         {{-0.8f, 0.2f, 48, 1}, {-0.3f, 0.35f, 55, 40}, {0.2f, 0.5f, 60, 80}, {0.7f, 0.65f, 64, 127}}, 1, false},
        {"HOLD MOVE: trails", 0.0f, 0.5f, {{0.0f, 0.0f, 60, 110}, {0.0f, 0.0f, 67, 30}}, 16, true},
        {"same notes, HOLD MOVE off", 0.0f, 0.5f, {{0.0f, 0.0f, 60, 110}, {0.0f, 0.0f, 67, 30}}, 16, false},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        set(kf::params::korvaX, c.baseX);
        set(kf::params::korvaY, c.baseY);
        // Built anew for each case, so trails from one picture can't show up in the next. The base
        // place is given through the parameters, which is why both are written before the pad is
        // made.
        kf::ui::XyPadView pad(parameters);
        pad.setSize(220, 220);
        // Each update stands for one tick of motion. The still cases need a single one to hand
        // over their notes, while the moving cases take 16, so that there is a path for trails to
        // follow.
        for (int t = 0; t < c.ticks; ++t)
        {
            std::vector<Dot> notes = c.notes;
            if (c.ticks > 1)
                for (size_t n = 0; n < notes.size(); ++n)
                {
                    // Two notes circling the base place in opposite directions.
                    const float angle = 0.22f * static_cast<float>(t) * (n == 0 ? 1.0f : -1.0f) + static_cast<float>(n);
                    // The circle is centred on x = 0, y = 0.5, the base place of both moving
                    // cases, and stays within ±0.6 across and 0.15 to 0.85 up. At the last tick,
                    // 15, the first note has an angle of 0.22 * 15 = 3.3, giving about x = -0.59
                    // and y = 0.44; the second has -3.3 + 1 = -2.3.
                    notes[n].x = 0.6f * std::cos(angle);
                    notes[n].y = 0.5f + 0.35f * std::sin(angle);
                }
            // For the empty case the count is 0 and the pointer may be null.
            pad.update(notes.data(), static_cast<int>(notes.size()), c.trails);
        }
        const int x = plateMargin + i++ * 236;
        note(g, c.name, x, plateMargin, 220);
        paintAt(g, pad, x, plateMargin + 16);
    }
}

void drawMeters(juce::Graphics& g)
{
    // NaN is included to show what the meter draws when the level is not a number. The count of
    // eight is repeated in the plate's width below and in viewSections(), so a further level means
    // changing both.
    const float levels[] = {-120.0f, -40.0f, -16.0f, -15.0f, -9.0f, -3.0f, 0.0f, NAN};
    constexpr int cell = 80;
    plate(g, 8 * cell + plateMargin, 340 + plateMargin);
    GradientMeter meter;
    meter.setStyle(GradientMeter::outputStyle());
    meter.setSize(40, 300);
    int i = 0;
    for (float db : levels)
    {
        const int x = plateMargin + 8 + i++ * cell;
        meter.setLevelDb(db);
        // The well the panel draws behind the meter.
        TavemarkTheme::drawInsetWell(g, juce::Rectangle<float>(static_cast<float>(x - 3), plateMargin + 13.0f, 46.0f, 306.0f), 4.0f);
        paintAt(g, meter, x, plateMargin + 16);
        note(g, std::isnan(db) ? juce::String("NaN") : juce::String(db, 0) + " dB", x - 4, plateMargin + 324, 70);
    }
}

void drawSmallViews(juce::Graphics& g)
{
    plate(g, 620, 96);
    kf::ui::AlgNumberView number;
    number.setBounds(0, 0, 56, 26);
    kf::ui::AlgSourceView source;
    source.setBounds(0, 0, 120, 26);
    int x = plateMargin;
    // The first element spells out the pair type because the list's type is deduced from it; the
    // bare braces of the second are then converted to match.
    for (const auto& c : {std::pair<int, const char*>{5, "E.PIANO: 5"}, {32, "DX7 VOICE: 32"}})
    {
        number.setNumber(c.first);
        source.setText(c.second);
        paintAt(g, number, x, plateMargin);
        paintAt(g, source, x + 60, plateMargin);
        x += 200;
    }

    // Nothing here clicks the links, so their callbacks can return an empty URL.
    tavemark::links::HeaderLink manual("manual", "Manual", [] { return juce::URL(); });
    manual.setSize(52, 24);
    manual.setLinkColour(TavemarkTheme::linkText);
    tavemark::links::HeaderLink feedback("feedback", "Feedback", [] { return juce::URL(); });
    feedback.setSize(68, 24);
    feedback.setLinkColour(TavemarkTheme::linkText);
    {
        // The header band the links sit on.
        juce::Graphics::ScopedSaveState s(g);
        g.setColour(tavemark::TavemarkTheme::headerBand);
        g.fillRect(plateMargin, 50, 400, 34);
    }
    paintAt(g, manual, plateMargin, 56);
    paintAt(g, feedback, plateMargin + 54, 56);
    // No real pointer is over the component, so the hover is produced by calling the handler
    // directly with a made-up event. This has to come after the normal picture of the same link,
    // because the component keeps its state between paints.
    manual.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &manual, &manual, juce::Time(), {}, juce::Time(), 1, false));
    paintAt(g, manual, plateMargin + 200, 56);
    note(g, "hovered", plateMargin + 256, 60, 80);
}

} // namespace

std::vector<SheetSection> viewSections()
{
    // Each size repeats the one its draw function passes to plate(). If the two drift apart, the
    // plate is clipped or leaves a bare strip. The algorithm diagrams, for example, come to 4 *
    // 316 + 12 = 1276 by 8 * 198 + 12 = 1596.
    return {
        {"algorithm diagrams", diagramCols * diagramCellW + plateMargin, 8 * diagramCellH + plateMargin, drawAllAlgorithms},
        {"diagram states", 3 * diagramCellW + plateMargin, diagramCellH + plateMargin, drawDiagramStates},
        {"waves", 5 * 176 + plateMargin, 2 * 64 + plateMargin, drawWaves},
        {"xy pad", 4 * 236 + plateMargin, 252 + plateMargin, drawPads},
        {"output meter", 8 * 80 + plateMargin, 340 + plateMargin, drawMeters},
        {"alg number source links", 620, 96, drawSmallViews},
    };
}

} // namespace kf::sheet
