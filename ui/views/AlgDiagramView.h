#pragma once

#include "ui/views/ParameterPort.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace kf::ui
{

inline constexpr int kNumOperators = 6;

// One modulation of an algorithm: the modulator's output feeds the target (operators 1..6).
struct AlgEdge
{
    int modulator = 0;
    int target = 0;
    bool operator==(const AlgEdge& o) const { return modulator == o.modulator && target == o.target; }
};

// The modulations of one algorithm, in the order the buses are followed.
struct AlgEdges
{
    // Every column can read the writers of the columns before it: at most 5 + 4 + … + 1.
    static constexpr int kCapacity = kNumOperators * (kNumOperators - 1) / 2;
    std::array<AlgEdge, kCapacity> items{};
    int count = 0;

    const AlgEdge* begin() const { return items.data(); }
    const AlgEdge* end() const { return items.data() + count; }
};

// The (modulator, target) pairs of an algorithm (0..31, limited), found by following its
// buses: a column that reads a bus is modulated by every column that wrote that bus since it
// was last overwritten.
AlgEdges buildAlgEdges(int algorithm);

// Where the boxes of an algorithm sit, in rows (0 = the carriers at the bottom) and possibly
// fractional columns; turned into pixels for a component size by box().
struct AlgLayout
{
    static constexpr float kBoxWidth = 44.0f;
    static constexpr float kBoxHeight = 30.0f;

    std::array<int, kNumOperators> row{};   // OP1..OP6
    std::array<float, kNumOperators> col{}; // OP1..OP6
    float cols = 1.0f;
    int rows = 1;

    // The box of operator op (1..6, limited) in a component of width w and height h.
    juce::Rectangle<float> box(int op, float w, float h) const;
};

AlgLayout layoutAlgorithm(int algorithm);

// The current algorithm as a small graph: six operator boxes, the modulation lines, every
// carrier's line down to the output bus and the feedback loops. Also the operator selector of
// the ALG page: a click on a box selects the operator, a click on its lamp switches it.
class AlgDiagramView : public juce::Component
{
public:
    static constexpr float kLampSize = 8.0f;
    static constexpr float kLampInset = 5.0f;
    static constexpr float kLampHitSize = 18.0f; // the lamp's click area: the box's top-left square

    AlgDiagramView();

    // Each setter repaints the view when the value changes. The algorithm is 0..31 (shown
    // algorithm − 1, limited when the table is read), operators are 1..6.
    void setAlgorithm(int algorithm);
    void setSelectedOp(int op);
    void setOpOn(const std::array<bool, kNumOperators>& on);
    void setOpFeedback(const std::array<int, kNumOperators>& feedback);

    int getAlgorithm() const noexcept { return algorithm; }
    int getSelectedOp() const noexcept { return selectedOp; }
    const std::array<bool, kNumOperators>& getOpOn() const noexcept { return opOn; }
    const std::array<int, kNumOperators>& getOpFeedback() const noexcept { return opFeedback; }

    // Selection and on/off requests; the panel turns them into its state and parameters.
    std::function<void(int)> onSelect;
    std::function<void(int)> onToggle;

    // The box of operator op (1..6) in this component's coordinates.
    juce::Rectangle<float> opBox(int op) const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    int algorithm = 0;
    int selectedOp = 1;
    std::array<bool, kNumOperators> opOn{true, true, true, true, true, true};
    std::array<int, kNumOperators> opFeedback{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlgDiagramView)
};

// A lamp click's effect on the instrument: operator op's switch parameter (op limited to 1..6)
// becomes off when it is on and on otherwise, inside one host gesture.
void toggleOperatorSwitch(ParameterPort& parameters, int op);

// Whether operator op (1..6, limited) is a carrier of an algorithm (0..31, limited).
bool isCarrierOperator(int algorithm, int op);

} // namespace kf::ui
