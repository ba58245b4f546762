/*
 * Fills six editor views once with demanding content, then resizes each to its panel size and to a
 * tiny one, expecting its paint to leave no pixel outside its bounds.
 */
#include "engine/OperatorKernel.h"
#include "plugin/KorvaFmProcessor.h"
#include "state/Parameters.h"
#include "ui/links/HeaderLink.h"
#include "ui/theme/TavemarkTheme.h"
#include "ui/views/AlgNumberView.h"
#include "ui/views/AlgSourceView.h"
#include "ui/views/GradientMeter.h"
#include "ui/views/WaveView.h"
#include "ui/views/XyPadView.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using kf::ui::GradientMeter;

namespace
{

// A host clips what a component paints to its bounds; the views keep to them anyway, at their
// panel sizes and at sizes smaller than their margins, with the most they can show.
TEST(ViewBounds, EveryViewPaintsOnlyItsOwnArea)
{
    TavemarkTheme::loadThemeTypefaces();
    kf::KorvaFmProcessor processor;
    auto& state = processor.getParameterState();
    auto* x = state.getParameter(kf::params::idOf(kf::params::korvaX));
    x->setValueNotifyingHost(1.0f); // the ring on the right edge, far
    state.getParameter(kf::params::idOf(kf::params::korvaY))->setValueNotifyingHost(1.0f);

    kf::ui::ParameterPort port(state);
    kf::ui::XyPadView pad(port);
    // The four corners of the field, x from -1 to 1 and y from 0 to 1; velocity 127 gives the
    // largest dot, and separate keys get separate trails.
    kf::ui::XyPadView::Dot corners[4] = {{-1, 0, 1, 127}, {1, 0, 2, 127}, {-1, 1, 3, 127}, {1, 1, 4, 127}};
    // With hold on, each update lengthens every trail, even behind a still dot.
    for (int t = 0; t < 3; ++t)
        pad.update(corners, 4, true);
    kf::ui::WaveView wave;
    GradientMeter meter;
    meter.setStyle(GradientMeter::outputStyle());
    // Above this style's 0 dB top, so the level clamps to 1 and the bar is full.
    meter.setLevelDb(6.0f);
    kf::ui::AlgNumberView number;
    number.setNumber(32);
    kf::ui::AlgSourceView source;
    source.setText("PITCHED NOISE IS A LONG TEXT THAT DOES NOT FIT HERE");
    tavemark::links::HeaderLink link("feedback", "Feedback", [] { return juce::URL(); });

    struct Case
    {
        juce::Component* view;
        int w, h;
    };
    // The pad's 8 px margins leave no usable square at 12 px, and a trace needs a view wider than
    // 8 px.
    const Case cases[] = {
        {&pad, 220, 220},   {&pad, 12, 12},     {&wave, 160, 40},  {&wave, 6, 6},      {&meter, 40, 300},
        {&meter, 1, 1},     {&number, 56, 26},  {&number, 8, 6},   {&source, 120, 26}, {&source, 20, 8},
        {&link, 68, 24},    {&link, 10, 10},
    };
    for (const auto& c : cases)
    {
        c.view->setSize(c.w, c.h);
        // Only the wave view has shapes to step through; the others are painted once.
        for (int w = 0; w < (c.view == &wave ? kf::kNumOpWaves : 1); ++w)
        {
            wave.setWave(w);
            EXPECT_EQ(kf::test::pixelsOutside(*c.view), 0)
                << c.view->getComponentID() << c.view->getName() << " " << c.w << "x" << c.h << " wave " << w;
        }
    }
}

} // namespace
