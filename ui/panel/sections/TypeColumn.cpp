#include "ui/panel/sections/TypeColumn.h"

#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

TypeColumn::TypeColumn(KorvaFmPanel& p) : PanelSection(p, layout::Section::typeColumn)
{
    for (int k = 0; k < layout::kNumTypes; ++k)
    {
        auto& b = makeSelectButton(layout::typeButton(k));
        // Picking a TYPE also drops an imported voice, so it is the panel's action.
        b.onClick = [this, k] { panel.chooseType(k); };
        buttons[static_cast<size_t>(k)] = &b;
    }
}

void TypeColumn::refresh(const PanelTick& tick)
{
    if (tick.typeChanged)
    {
        for (int k = 0; k < layout::kNumTypes; ++k)
            buttons[static_cast<size_t>(k)]->setLit(k == tick.shownType);
        repaintVoiceInfo();
    }
    if (tick.algorithmChanged)
        repaintVoiceInfo(); // the second line tells a changed algorithm
}

void TypeColumn::repaintVoiceInfo()
{
    panel.repaint(layout::kVoiceInfoArea.getIntersection(panel.getLocalBounds()));
}

} // namespace kf::ui
