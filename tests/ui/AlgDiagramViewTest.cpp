#include "engine/AlgorithmTable.h"
#include "plugin/KorvaFmProcessor.h"
#include "state/Parameters.h"
#include "ui/theme/TavemarkTheme.h"
#include "ui/views/AlgDiagramView.h"
#include "ui/views/AlgNumberView.h"
#include "ui/views/AlgSourceView.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TavemarkTheme = tavemark::TavemarkTheme;

namespace
{

using kf::ui::AlgDiagramView;
using kf::ui::AlgLayout;
using kf::test::renderComponent;

constexpr int diagramWidth = 300; // the diagram's size on the panel
constexpr int diagramHeight = 176;

juce::String edgeText(int algorithm)
{
    juce::StringArray s;
    for (const auto& e : kf::ui::buildAlgEdges(algorithm))
        s.add(juce::String(e.modulator) + ">" + juce::String(e.target));
    return s.joinIntoString(" ");
}

// The 32 algorithms as the player knows them from their charts, in the order the buses are
// followed (by target, OP5 first).
const char* const expectedEdges[32] = {
    "6>5 5>4 4>3 2>1",         // 1
    "6>5 5>4 4>3 2>1",         // 2
    "6>5 5>4 3>2 2>1",         // 3
    "6>5 5>4 3>2 2>1",         // 4
    "6>5 4>3 2>1",             // 5
    "6>5 4>3 2>1",             // 6
    "6>5 5>3 4>3 2>1",         // 7
    "6>5 5>3 4>3 2>1",         // 8
    "6>5 5>3 4>3 2>1",         // 9
    "6>4 5>4 3>2 2>1",         // 10
    "6>4 5>4 3>2 2>1",         // 11
    "6>3 5>3 4>3 2>1",         // 12
    "6>3 5>3 4>3 2>1",         // 13
    "6>4 5>4 4>3 2>1",         // 14
    "6>4 5>4 4>3 2>1",         // 15
    "6>5 4>3 5>1 3>1 2>1",     // 16
    "6>5 4>3 5>1 3>1 2>1",     // 17
    "6>5 5>4 4>1 3>1 2>1",     // 18
    "6>5 6>4 3>2 2>1",         // 19
    "6>4 5>4 3>2 3>1",         // 20
    "6>5 6>4 3>2 3>1",         // 21
    "6>5 6>4 6>3 2>1",         // 22
    "6>5 6>4 3>2",             // 23
    "6>5 6>4 6>3",             // 24
    "6>5 6>4",                 // 25
    "6>4 5>4 3>2",             // 26
    "6>4 5>4 3>2",             // 27
    "5>4 4>3 2>1",             // 28
    "6>5 4>3",                 // 29
    "5>4 4>3",                 // 30
    "6>5",                     // 31
    "",                        // 32
};

TEST(AlgDiagramLayout, EdgesAndBoxesOfEveryAlgorithm)
{
    const float w = diagramWidth;
    const float h = diagramHeight;
    for (int a = 0; a < 32; ++a)
    {
        SCOPED_TRACE("algorithm " + std::to_string(a + 1));
        EXPECT_EQ(edgeText(a), expectedEdges[a]);

        const auto layout = kf::ui::layoutAlgorithm(a);
        const auto edges = kf::ui::buildAlgEdges(a);
        for (int op = 1; op <= 6; ++op)
        {
            const int column = 6 - op;
            const auto box = layout.box(op, w, h);
            const bool carrier = kf::AlgorithmTable::isCarrier(a, column);
            int targets = 0;
            for (const auto& e : edges)
                if (e.modulator == op)
                {
                    ++targets;
                    // A modulator sits above what it modulates.
                    EXPECT_GT(layout.row[static_cast<size_t>(op - 1)], layout.row[static_cast<size_t>(e.target - 1)]);
                    EXPECT_LT(box.getBottom(), layout.box(e.target, w, h).getY());
                }
            // Carriers (and only they) have no targets and sit on the bottom row; the depth the
            // engine derives from the table is never more than the row.
            EXPECT_EQ(targets == 0, carrier) << "OP" << op;
            EXPECT_EQ(layout.row[static_cast<size_t>(op - 1)] == 0, carrier) << "OP" << op;
            EXPECT_LE(kf::modDepth(a, column), layout.row[static_cast<size_t>(op - 1)]) << "OP" << op;
            if (carrier)
            {
                EXPECT_FLOAT_EQ(box.getY(), h - 42.0f);
            }

            // Every box lies inside the view with room for a feedback loop, and no two overlap.
            EXPECT_GE(box.getX(), 0.0f) << "OP" << op;
            EXPECT_LE(box.getRight() + 8.5f, w) << "OP" << op;
            EXPECT_GE(box.getY() - 8.5f, 0.0f) << "OP" << op;
            EXPECT_LE(box.getBottom(), h - 6.0f) << "OP" << op;
            for (int other = op + 1; other <= 6; ++other)
                EXPECT_FALSE(box.intersects(layout.box(other, w, h))) << "OP" << op << " and OP" << other;
        }
    }
}

TEST(AlgDiagramLayout, RowsAndColumnsOfChosenAlgorithms)
{
    struct Case
    {
        int algorithm; // shown number
        float col[6];  // OP1..OP6
        int row[6];
        float cols;
        int rows;
    };
    const Case cases[] = {
        {1, {0, 0, 1, 1, 1, 1}, {0, 1, 0, 1, 2, 3}, 2, 4},
        {10, {0, 0, 0, 1.5f, 1, 2}, {0, 1, 2, 0, 1, 1}, 3, 3},
        {16, {1, 0, 1, 1, 2, 2}, {0, 1, 1, 2, 1, 2}, 3, 3},
        {19, {0, 0, 0, 1, 2, 1.5f}, {0, 1, 2, 0, 0, 1}, 3, 3},
        {20, {0, 1, 0.5f, 2.5f, 2, 3}, {0, 0, 1, 0, 1, 1}, 4, 2}, // OP3 between its two carriers
        {22, {0, 0, 1, 2, 3, 2}, {0, 1, 0, 0, 0, 1}, 4, 2},       // OP6 over the middle of three
        {32, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}, 6, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("algorithm " + std::to_string(c.algorithm));
        const auto layout = kf::ui::layoutAlgorithm(c.algorithm - 1);
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_FLOAT_EQ(layout.col[i], c.col[i]) << "OP" << i + 1;
            EXPECT_EQ(layout.row[i], c.row[i]) << "OP" << i + 1;
        }
        EXPECT_FLOAT_EQ(layout.cols, c.cols);
        EXPECT_EQ(layout.rows, c.rows);
    }

    // Pixels on the panel's 300 x 176 diagram.
    AlgDiagramView view;
    view.setSize(diagramWidth, diagramHeight);
    view.setAlgorithm(0);
    // Two columns pushed to the sides; four rows 41.33 px apart, carriers 42 px above the bottom.
    EXPECT_EQ(view.opBox(1), juce::Rectangle<float>(0.0f, 134.0f, 44.0f, 30.0f));
    EXPECT_EQ(view.opBox(3).getX(), 246.0f);
    EXPECT_NEAR(view.opBox(6).getY(), 134.0f - 3.0f * 124.0f / 3.0f, 1e-4f);

    view.setAlgorithm(21);
    for (int op : {3, 4, 5})
        EXPECT_FLOAT_EQ(view.opBox(op).getY(), 134.0f);
    EXPECT_FLOAT_EQ(view.opBox(6).getCentreX(), (view.opBox(3).getCentreX() + view.opBox(5).getCentreX()) / 2.0f);
    EXPECT_FLOAT_EQ(view.opBox(6).getY(), 134.0f - 54.0f); // rows at most 54 px apart

    view.setAlgorithm(31);
    for (int op = 1; op <= 6; ++op)
        EXPECT_EQ(view.opBox(op), juce::Rectangle<float>(49.2f * static_cast<float>(op - 1), 134.0f, 44.0f, 30.0f));

    // Out-of-range algorithms read the nearest table row.
    view.setAlgorithm(-4);
    EXPECT_EQ(view.opBox(6), kf::ui::layoutAlgorithm(0).box(6, diagramWidth, diagramHeight));
    view.setAlgorithm(99);
    EXPECT_EQ(view.opBox(6), kf::ui::layoutAlgorithm(31).box(6, diagramWidth, diagramHeight));
}

TEST(AlgDiagramLayout, ASingleColumnIsCentred)
{
    AlgLayout chain; // one carrier under a stack of modulators
    chain.cols = 1.0f;
    chain.rows = 3;
    chain.row = {0, 1, 2, 0, 0, 0};
    for (int op = 1; op <= 3; ++op)
        EXPECT_FLOAT_EQ(chain.box(op, 300.0f, 176.0f).getX(), (290.0f - 44.0f) / 2.0f);
    EXPECT_FLOAT_EQ(chain.box(3, 300.0f, 176.0f).getY(), 134.0f - 2.0f * 54.0f);
}

class AlgDiagram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TavemarkTheme::loadThemeTypefaces();
        view.setSize(diagramWidth, diagramHeight);
    }

    static juce::Colour at(const juce::Image& image, float x, float y)
    {
        return image.getPixelAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }

    // Whether some pixel of a small area is drawn in a colour (ignoring how much of the pixel a
    // thin line covers).
    static bool drawnIn(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                if (c.getAlpha() > 60 && kf::test::near(c.withAlpha(1.0f), colour, 12))
                    return true;
            }
        return false;
    }

    AlgDiagramView view;
};

TEST_F(AlgDiagram, NeverDrawsOutsideItsBounds)
{
    // Every algorithm with a feedback loop on every operator.
    view.setOpFeedback({7, 7, 7, 7, 7, 7});
    juce::Image sheet(juce::Image::ARGB, 8 * diagramWidth, 4 * diagramHeight, true);
    for (int a = 0; a < 32; ++a)
    {
        view.setAlgorithm(a);
        view.setSelectedOp(1 + a % 6);
        EXPECT_EQ(kf::test::pixelsOutside(view), 0) << "algorithm " << a + 1;
        juce::Graphics(sheet).drawImageAt(renderComponent(view), (a % 8) * diagramWidth, (a / 8) * diagramHeight);
    }
    kf::test::saveForInspection(sheet, "alg-diagram-all-loops");
}

TEST_F(AlgDiagram, BoxesShowSelectionAndSwitch)
{
    view.setAlgorithm(31); // one row: every box free of lines above it
    view.setSelectedOp(2);
    view.setOpOn({true, true, false, true, true, true});
    const auto image = renderComponent(view);
    kf::test::saveForInspection(image, "alg-diagram-32-states");

    struct Case
    {
        int op;
        juce::Colour top, bottom, edge, lamp, text;
    };
    const Case cases[] = {
        {1, juce::Colour(0xff2a313au), juce::Colour(0xff181d23u), juce::Colour(0xff4a5562u), juce::Colour(0xffc5f636u),
         juce::Colour(0xffe8e8e8u)},
        {2, juce::Colour(0xff1f3d44u), juce::Colour(0xff14262bu), juce::Colour(0xff36d6e7u), juce::Colour(0xffc5f636u),
         juce::Colour(0xfff0f0f0u)},
        {3, juce::Colour(0xff0b0f13u), juce::Colour(0xff0b0f13u), juce::Colour(0xff2d353fu), juce::Colour(0xff1a2026u),
         juce::Colour(0xff8a919bu)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("OP" + std::to_string(c.op));
        const auto b = view.opBox(c.op);
        // Fill: the vertical gradient, sampled left of the number just inside the top and bottom.
        EXPECT_TRUE(kf::test::near(at(image, b.getX() + 8.0f, b.getY() + 2.5f),
                                          c.top.interpolatedWith(c.bottom, 2.5f / 30.0f), 4));
        EXPECT_TRUE(kf::test::near(at(image, b.getX() + 8.0f, b.getBottom() - 2.5f),
                                          c.top.interpolatedWith(c.bottom, 27.5f / 30.0f), 4));
        EXPECT_TRUE(drawnIn(image, {static_cast<int>(b.getX()) + 14, static_cast<int>(b.getY()), 16, 2}, c.edge));
        EXPECT_COLOUR(at(image, b.getX() + 9.0f, b.getY() + 9.0f), c.lamp);
        // The operator number: its brightest pixel is the text colour.
        juce::Colour brightest;
        for (int y = static_cast<int>(b.getY()) + 6; y < static_cast<int>(b.getBottom()) - 6; ++y)
            for (int x = static_cast<int>(b.getX()) + 20; x < static_cast<int>(b.getRight()) - 6; ++x)
                if (image.getPixelAt(x, y).getBrightness() > brightest.getBrightness())
                    brightest = image.getPixelAt(x, y);
        EXPECT_TRUE(kf::test::near(brightest, c.text, 6)) << brightest.toDisplayString(true);
    }
}

TEST_F(AlgDiagram, LinesCarriersAndFeedbackLoops)
{
    const juce::Colour line(0xff6f7884u);
    const juce::Colour lime(0xffc5f636u);
    const int busY = diagramHeight - 6;

    // Carrier lines counted where they cross a row just above the output bus.
    auto carrierLines = [&](const juce::Image& image)
    {
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < diagramWidth; ++x)
        {
            const bool drawn = image.getPixelAt(x, busY - 3).getAlpha() > 100;
            runs += drawn && !inRun ? 1 : 0;
            inRun = drawn;
        }
        return runs;
    };
    struct Count
    {
        int algorithm, carriers;
    };
    for (const auto& c : {Count{1, 2}, Count{5, 3}, Count{16, 1}, Count{22, 4}, Count{32, 6}})
    {
        view.setAlgorithm(c.algorithm - 1);
        const auto image = renderComponent(view);
        EXPECT_EQ(carrierLines(image), c.carriers) << "algorithm " << c.algorithm;
        // The output bus runs from 4 px to width − 4 px.
        EXPECT_TRUE(drawnIn(image, {4, busY - 1, 1, 2}, line));
        EXPECT_TRUE(drawnIn(image, {diagramWidth - 5, busY - 1, 1, 2}, line));
        EXPECT_FALSE(drawnIn(image, {0, busY - 1, 3, 2}, line));
    }

    // Algorithm 22: OP6 hangs over three carriers; its line to OP3 turns at half the gap.
    view.setAlgorithm(21);
    auto image = renderComponent(view);
    kf::test::saveForInspection(image, "alg-diagram-22");
    const auto op6 = view.opBox(6);
    const auto op3 = view.opBox(3);
    const float midY = (op6.getBottom() + op3.getY()) / 2.0f;
    const int cx3 = static_cast<int>(op3.getCentreX());
    EXPECT_TRUE(drawnIn(image, {cx3 - 1, static_cast<int>(op3.getY()) - 4, 3, 2}, line));
    EXPECT_TRUE(drawnIn(image, {cx3 + 20, static_cast<int>(midY) - 1, 2, 3}, line));
    EXPECT_FALSE(drawnIn(image, {cx3 + 20, static_cast<int>(midY) + 4, 2, 3}, line));
    // Its feedback loop: right of the box, up above it, back down into its top.
    EXPECT_TRUE(drawnIn(image, {static_cast<int>(op6.getRight()) + 7, static_cast<int>(op6.getY()) - 2, 3, 2}, line));
    EXPECT_TRUE(drawnIn(image, {static_cast<int>(op6.getRight()) - 2, static_cast<int>(op6.getY()) - 9, 3, 2}, line));

    // Algorithms 4 and 6 loop through several operators: no loop unless an operator has its
    // own FEEDBACK, which is lit.
    for (int a : {4, 6})
    {
        view.setAlgorithm(a - 1);
        view.setOpFeedback({0, 0, 0, 0, 0, 0});
        image = renderComponent(view);
        const auto top = view.opBox(6);
        const juce::Rectangle<int> loopArea(static_cast<int>(top.getRight()) - 11, static_cast<int>(top.getY()) - 10,
                                            21, 10);
        EXPECT_FALSE(drawnIn(image, loopArea, line)) << a;
        EXPECT_FALSE(drawnIn(image, loopArea, lime)) << a;
        view.setOpFeedback({0, 0, 0, 0, 0, 3});
        image = renderComponent(view);
        EXPECT_TRUE(drawnIn(image, loopArea, lime)) << a;
        kf::test::saveForInspection(image, "alg-diagram-" + juce::String(a) + "-own-feedback");
    }
}

TEST_F(AlgDiagram, ClicksSelectOrSwitchOperators)
{
    kf::KorvaFmProcessor processor;
    auto& state = processor.getParameterState();
    kf::ui::ParameterPort port(state);
    view.setAlgorithm(0);
    int selected = 0;
    view.onSelect = [&](int op) { selected = op; };
    view.onToggle = [&](int op) { kf::ui::toggleOperatorSwitch(port, op); };
    auto opOn = [&](int op) { return state.getRawParameterValue(kf::params::idOf(kf::params::opIndex(op, kf::params::opOn)))->load(); };

    kf::test::HostLog host(processor);
    const auto b = view.opBox(3);
    const juce::String index(static_cast<int>(kf::params::opIndex(3, kf::params::opOn)));
    struct Click
    {
        float dx, dy;
        int selected;   // expected selection afterwards
        float op3On;    // expected switch afterwards
    };
    const Click clicks[] = {
        {6.0f, 6.0f, 0, 0.0f},     // the lamp: off
        {17.5f, 17.5f, 0, 1.0f},   // still the lamp's square: on again
        {18.0f, 5.0f, 3, 1.0f},    // just right of it: selects
        {30.0f, 25.0f, 3, 1.0f},
        {0.0f, 29.5f, 3, 1.0f},
    };
    for (const auto& c : clicks)
    {
        selected = 0;
        view.mouseDown(kf::test::mouseAt(view, {b.getX() + c.dx, b.getY() + c.dy}));
        EXPECT_EQ(selected, c.selected) << c.dx << "," << c.dy;
        EXPECT_EQ(opOn(3), c.op3On) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(host.joined(), "B" + index + " C" + index + " E" + index + " B" + index + " C" + index + " E" + index);

    // Outside every box (and just past a box's right and bottom edges) nothing happens.
    host.events.clear();
    for (const auto& p : {juce::Point<float>(150.0f, 5.0f), juce::Point<float>(b.getRight(), b.getY() + 5.0f),
                          juce::Point<float>(b.getX() + 5.0f, b.getBottom())})
    {
        selected = 0;
        view.mouseDown(kf::test::mouseAt(view, p));
        EXPECT_EQ(selected, 0) << p.toString();
    }
    EXPECT_TRUE(host.events.empty());

    // Without callbacks a click is harmless; an out-of-range operator switches OP6 or OP1.
    view.onSelect = nullptr;
    view.onToggle = nullptr;
    view.mouseDown(kf::test::mouseAt(view, {b.getX() + 6.0f, b.getY() + 6.0f}));
    view.mouseDown(kf::test::mouseAt(view, {b.getX() + 30.0f, b.getY() + 20.0f}));
    kf::ui::toggleOperatorSwitch(port, 9);
    EXPECT_EQ(opOn(6), 0.0f);
    kf::ui::toggleOperatorSwitch(port, 0);
    EXPECT_EQ(opOn(1), 0.0f);
}

TEST_F(AlgDiagram, RepaintsOnlyOnChange)
{
    kf::test::RepaintProbe probe(view);
    view.setAlgorithm(4);
    view.setAlgorithm(4);
    view.setSelectedOp(3);
    view.setSelectedOp(3);
    view.setOpOn({true, false, true, true, true, true});
    view.setOpOn({true, false, true, true, true, true});
    view.setOpFeedback({0, 0, 0, 2, 0, 0});
    view.setOpFeedback({0, 0, 0, 2, 0, 0});
    EXPECT_EQ(probe.count(), 4);
    for (const auto& area : probe.areas)
        EXPECT_TRUE(view.getBounds().contains(area) || area.isEmpty());
}

TEST(AlgCompanions, NumberAndSourceText)
{
    TavemarkTheme::loadThemeTypefaces();
    kf::ui::AlgNumberView number;
    number.setBounds(0, 0, 56, 26);
    kf::ui::AlgSourceView source;
    source.setBounds(0, 0, 120, 26);

    {
        kf::test::RepaintProbe probe(number);
        number.setNumber(1); // already shown
        number.setNumber(17);
        number.setNumber(17);
        EXPECT_EQ(probe.count(), 1);
    }
    {
        kf::test::RepaintProbe probe(source);
        source.setText("E.PIANO: 5");
        source.setText("E.PIANO: 5");
        source.setText("DX7 VOICE: 12");
        EXPECT_EQ(probe.count(), 2);
    }

    // The number: lime digits in a well; the source: soft text with no background.
    const auto n = renderComponent(number);
    const auto s = renderComponent(source);
    kf::test::saveForInspection(n, "alg-number");
    kf::test::saveForInspection(s, "alg-source");
    EXPECT_COLOUR(n.getPixelAt(6, 20), TavemarkTheme::wellFill);
    auto brightest = [](const juce::Image& image, juce::Rectangle<int> area)
    {
        juce::Colour best = juce::Colours::transparentBlack;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt(x, y).getAlpha() == 255 && image.getPixelAt(x, y).getBrightness() > best.getBrightness())
                    best = image.getPixelAt(x, y);
        return best;
    };
    EXPECT_TRUE(kf::test::near(brightest(n, {14, 4, 28, 18}), TavemarkTheme::accentLime, 6));
    EXPECT_TRUE(kf::test::near(brightest(s, {4, 4, 110, 18}), TavemarkTheme::textSoft, 6));
    EXPECT_EQ(s.getPixelAt(1, 1).getAlpha(), 0);
    EXPECT_EQ(s.getPixelAt(118, 24).getAlpha(), 0);
    // The text starts 4 px in.
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.getPixelAt(x, y).getAlpha(), 0);
}

} // namespace
