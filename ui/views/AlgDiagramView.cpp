#include "ui/views/AlgDiagramView.h"

#include "engine/AlgorithmTable.h"
#include "ui/theme/TavemarkTheme.h"

#include <algorithm>

namespace kf::ui
{

namespace
{

using Table = kf::AlgorithmTable;

// Column c of the table holds operator 6 − c.
constexpr int operatorOfColumn(int column) { return kNumOperators - column; }
constexpr size_t slot(int op) { return static_cast<size_t>(op - 1); }

namespace theme = tavemark::TavemarkTheme;
const juce::Colour& lineColour = theme::diagramLine;
const juce::Colour& feedbackOnColour = theme::accentLime;
const juce::Colour& lampOn = theme::accentLime;
const juce::Colour& lampOff = theme::lampOff;
const juce::Colour& lampEdge = theme::markEdge;

struct BoxLook
{
    juce::Colour top, bottom, edge, text;
    float edgeWidth;
};
const BoxLook selectedLook{theme::litTop, theme::litBottom, theme::accentCyan, theme::litText, 2.0f};
const BoxLook offLook{theme::brandPlateFill, theme::brandPlateFill, theme::wellEdge, theme::diagramOffText, 1.0f};
const BoxLook normalLook{theme::buttonTop, theme::buttonBottom, theme::diagramBoxEdge, theme::brightText, 1.0f};

constexpr float boxCorner = 4.0f;
constexpr float sideMargin = 10.0f;      // the columns share the width less this
constexpr float bottomRowLift = 42.0f;   // carriers' top edge above the bottom
constexpr float rowsMargin = 52.0f;      // the rows share the height less this
constexpr float maxRowStep = 54.0f;
constexpr float outputLineLift = 6.0f;   // the output bus above the bottom
constexpr float outputLineInset = 4.0f;
constexpr float loopReach = 8.0f;        // a feedback loop's reach right of and above the box
constexpr float loopReturnInset = 10.0f; // where it comes back down, inside the box's right edge
constexpr float numberInset = 10.0f;     // the operator number sits right of the lamp
constexpr float numberHeight = 15.0f;

struct Links
{
    std::array<std::array<int, kNumOperators>, kNumOperators> targets{}; // per operator slot
    std::array<int, kNumOperators> targetCount{};
    std::array<std::array<int, kNumOperators>, kNumOperators> sources{};
    std::array<int, kNumOperators> sourceCount{};
};

Links linksOf(const AlgEdges& edges)
{
    Links l;
    for (const auto& e : edges)
    {
        const auto m = slot(e.modulator);
        const auto t = slot(e.target);
        l.targets[m][static_cast<size_t>(l.targetCount[m]++)] = e.target;
        l.sources[t][static_cast<size_t>(l.sourceCount[t]++)] = e.modulator;
    }
    for (size_t i = 0; i < kNumOperators; ++i)
    {
        std::sort(l.targets[i].begin(), l.targets[i].begin() + l.targetCount[i]);
        std::sort(l.sources[i].begin(), l.sources[i].begin() + l.sourceCount[i]);
    }
    return l;
}

// Columns: carriers left to right in operator order; an operator with modulators that hang
// under it (whose lowest target it is) sits at the mean of their columns, each placed first.
struct ColumnPlacer
{
    const Links& links;
    const std::array<int, kNumOperators>& parent;
    std::array<float, kNumOperators>& col;
    float counter = 0.0f;

    void place(int op)
    {
        float sum = 0.0f;
        int n = 0;
        const auto s = slot(op);
        for (int i = 0; i < links.sourceCount[s]; ++i)
        {
            const int source = links.sources[s][static_cast<size_t>(i)];
            if (parent[slot(source)] != op)
                continue;
            place(source);
            sum += col[slot(source)];
            ++n;
        }
        if (n == 0)
            col[s] = counter++;
        else
            col[s] = sum / static_cast<float>(n);
    }
};

} // namespace

AlgEdges buildAlgEdges(int algorithm)
{
    AlgEdges edges;
    // Writer columns of bus 1 and bus 2 (index 0 unused: the note output is no bus).
    std::array<std::array<int, kNumOperators>, 3> writers{};
    std::array<int, 3> writerCount{};
    for (int c = 0; c < Table::kNumColumns; ++c)
    {
        const auto cell = Table::cell(algorithm, c);
        const int in = Table::inputOf(cell);
        if (in == 1 || in == 2)
        {
            const auto bus = static_cast<size_t>(in);
            for (int i = 0; i < writerCount[bus]; ++i)
            {
                if (edges.count == AlgEdges::kCapacity)
                    break;
                edges.items[static_cast<size_t>(edges.count++)] = {operatorOfColumn(writers[bus][static_cast<size_t>(i)]),
                                                                   operatorOfColumn(c)};
            }
        }
        const int out = Table::outputOf(cell);
        if (out == 1 || out == 2)
        {
            const auto bus = static_cast<size_t>(out);
            if (!Table::addsOf(cell))
                writerCount[bus] = 0;
            writers[bus][static_cast<size_t>(writerCount[bus]++)] = c;
        }
    }
    return edges;
}

AlgLayout layoutAlgorithm(int algorithm)
{
    const auto links = linksOf(buildAlgEdges(algorithm));
    AlgLayout layout;

    // Rows: a carrier is row 0, a modulator one above the highest of its targets. Targets
    // always carry lower operator numbers (a bus is read only by later columns), so one pass in
    // ascending order sees every target's row first.
    for (int op = 1; op <= kNumOperators; ++op)
    {
        const auto s = slot(op);
        int row = 0;
        for (int i = 0; i < links.targetCount[s]; ++i)
            row = std::max(row, 1 + layout.row[slot(links.targets[s][static_cast<size_t>(i)])]);
        layout.row[s] = row;
    }

    std::array<int, kNumOperators> parent{};
    for (size_t s = 0; s < kNumOperators; ++s)
        parent[s] = links.targetCount[s] > 0 ? links.targets[s][0] : 0;

    ColumnPlacer placer{links, parent, layout.col};
    for (int op = 1; op <= kNumOperators; ++op)
        if (links.targetCount[slot(op)] == 0)
            placer.place(op);

    // An operator that modulates several others sits centred over them.
    const int maxRow = *std::max_element(layout.row.begin(), layout.row.end());
    for (int row = 0; row <= maxRow; ++row)
        for (int op = 1; op <= kNumOperators; ++op)
        {
            const auto s = slot(op);
            if (layout.row[s] != row || links.targetCount[s] < 2)
                continue;
            float sum = 0.0f;
            for (int i = 0; i < links.targetCount[s]; ++i)
                sum += layout.col[slot(links.targets[s][static_cast<size_t>(i)])];
            layout.col[s] = sum / static_cast<float>(links.targetCount[s]);
        }

    layout.cols = *std::max_element(layout.col.begin(), layout.col.end()) + 1.0f;
    layout.rows = maxRow + 1;
    return layout;
}

juce::Rectangle<float> AlgLayout::box(int op, float w, float h) const
{
    const auto s = slot(std::clamp(op, 1, kNumOperators));
    const float g = w - sideMargin;
    const float colStep = cols > 1.0f ? (g - kBoxWidth) / (cols - 1.0f) : 0.0f;
    const float x = colStep * col[s] + (g - ((cols - 1.0f) * colStep + kBoxWidth)) * 0.5f;
    const float rowStep = rows > 1 ? std::min(maxRowStep, (h - rowsMargin) / static_cast<float>(rows - 1)) : 0.0f;
    const float y = h - bottomRowLift - rowStep * static_cast<float>(row[s]);
    return {x, y, kBoxWidth, kBoxHeight};
}

AlgDiagramView::AlgDiagramView()
{
}

void AlgDiagramView::setAlgorithm(int a)
{
    if (a == algorithm)
        return;
    algorithm = a;
    repaint();
}

void AlgDiagramView::setSelectedOp(int op)
{
    if (op == selectedOp)
        return;
    selectedOp = op;
    repaint();
}

void AlgDiagramView::setOpOn(const std::array<bool, kNumOperators>& on)
{
    if (on == opOn)
        return;
    opOn = on;
    repaint();
}

void AlgDiagramView::setOpFeedback(const std::array<int, kNumOperators>& feedback)
{
    if (feedback == opFeedback)
        return;
    opFeedback = feedback;
    repaint();
}

juce::Rectangle<float> AlgDiagramView::opBox(int op) const
{
    return layoutAlgorithm(algorithm).box(op, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
}

void AlgDiagramView::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto layout = layoutAlgorithm(algorithm);
    const auto edges = buildAlgEdges(algorithm);
    // The selected box's 2-pixel outline straddles the box edge, so a box in the first column
    // would reach half a pixel past the view; the view keeps to its own bounds.
    g.reduceClipRegion(getLocalBounds());
    std::array<juce::Rectangle<float>, kNumOperators> boxes;
    for (int op = 1; op <= kNumOperators; ++op)
        boxes[slot(op)] = layout.box(op, w, h);

    // 1. Modulation lines: down from the modulator, across at half the gap, down into the target.
    g.setColour(lineColour);
    for (const auto& e : edges)
    {
        const auto& a = boxes[slot(e.modulator)];
        const auto& b = boxes[slot(e.target)];
        const float midY = (a.getBottom() + b.getY()) * 0.5f;
        juce::Path p;
        p.startNewSubPath(a.getCentreX(), a.getBottom());
        p.lineTo(a.getCentreX(), midY);
        p.lineTo(b.getCentreX(), midY);
        p.lineTo(b.getCentreX(), b.getY());
        g.strokePath(p, juce::PathStrokeType(1.0f));
    }

    // 2.-3. Every carrier down to the output bus, and the bus itself.
    const float busY = h - outputLineLift;
    for (int c = 0; c < Table::kNumColumns; ++c)
    {
        if (!Table::isCarrier(algorithm, c))
            continue;
        const auto& b = boxes[slot(operatorOfColumn(c))];
        g.drawLine(b.getCentreX(), b.getBottom(), b.getCentreX(), busY, 2.0f);
    }
    g.drawLine(outputLineInset, busY, w - outputLineInset, busY, 2.0f);

    // 4. Feedback loops: the algorithm's own feedback operator and every operator with a
    // FEEDBACK of its own (lit).
    const int feedbackColumn = Table::feedbackColumn(algorithm);
    const int feedbackOp = feedbackColumn >= 0 ? operatorOfColumn(feedbackColumn) : 0;
    for (int op = 1; op <= kNumOperators; ++op)
    {
        const bool own = opFeedback[slot(op)] > 0;
        if (op != feedbackOp && !own)
            continue;
        const auto& b = boxes[slot(op)];
        juce::Path loop;
        loop.startNewSubPath(b.getRight(), b.getCentreY());
        loop.lineTo(b.getRight() + loopReach, b.getCentreY());
        loop.lineTo(b.getRight() + loopReach, b.getY() - loopReach);
        loop.lineTo(b.getRight() - loopReturnInset, b.getY() - loopReach);
        loop.lineTo(b.getRight() - loopReturnInset, b.getY());
        g.setColour(own ? feedbackOnColour : lineColour);
        g.strokePath(loop, juce::PathStrokeType(1.0f));
    }

    // 5. The boxes, their lamps and numbers.
    const auto numberFont = theme::monoFont(numberHeight);
    for (int op = 1; op <= kNumOperators; ++op)
    {
        const auto& b = boxes[slot(op)];
        const bool on = opOn[slot(op)];
        const auto& look = op == selectedOp ? selectedLook : (on ? normalLook : offLook);

        g.setGradientFill(juce::ColourGradient(look.top, 0.0f, b.getY(), look.bottom, 0.0f, b.getBottom(), false));
        g.fillRoundedRectangle(b, boxCorner);
        g.setColour(look.edge);
        g.drawRoundedRectangle(b.getX() + 0.5f, b.getY() + 0.5f, std::max(0.0f, b.getWidth() - 1.0f),
                               std::max(0.0f, b.getHeight() - 1.0f), boxCorner, look.edgeWidth);

        const juce::Rectangle<float> lamp(b.getX() + kLampInset, b.getY() + kLampInset, kLampSize, kLampSize);
        g.setColour(on ? lampOn : lampOff);
        g.fillEllipse(lamp);
        g.setColour(lampEdge);
        g.drawEllipse(lamp, 1.0f);

        g.setColour(look.text);
        g.setFont(numberFont);
        g.drawText(juce::String(op), b.withTrimmedLeft(numberInset), juce::Justification::centred, false);
    }
}

void AlgDiagramView::mouseDown(const juce::MouseEvent& e)
{
    const auto layout = layoutAlgorithm(algorithm);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto p = e.position;
    for (int op = 1; op <= kNumOperators; ++op)
    {
        const auto b = layout.box(op, w, h);
        if (!(b.getX() <= p.x && p.x < b.getRight() && b.getY() <= p.y && p.y < b.getBottom()))
            continue;
        const bool onLamp = p.x < b.getX() + kLampHitSize && p.y < b.getY() + kLampHitSize;
        const auto& callback = onLamp ? onToggle : onSelect;
        if (callback)
            callback(op);
        return;
    }
}

void toggleOperatorSwitch(ParameterPort& parameters, int op)
{
    const int index = kf::params::opIndex(std::clamp(op, 1, kNumOperators), kf::params::opOn);
    parameters.write(index, parameters.isOn(index) ? 0.0f : 1.0f);
}

bool isCarrierOperator(int algorithm, int op)
{
    return Table::isCarrier(algorithm, kNumOperators - std::clamp(op, 1, kNumOperators));
}

} // namespace kf::ui
