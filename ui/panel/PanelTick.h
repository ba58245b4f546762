#pragma once

#include "plugin/EditorSnapshot.h"
#include "ui/views/ParameterPort.h"

namespace kf::ui
{

// What one refresh of the panel hands every section: the processor's snapshot of this tick, the
// parameter values, and what the panel itself made of them. Read only; the sections compare it
// with what they showed last and touch only what changed.
struct PanelTick
{
    const EditorSnapshot& snapshot;
    const ParameterPort& parameters;
    int shownType;          // −1: an imported voice plays; else the TYPE shown (0..7)
    bool typeChanged;       // shownType differs from the last tick
    bool algorithmChanged;  // the algorithm shown, its changed mark or the imported flag differ
    int selectedOperator;   // 1..6
};

} // namespace kf::ui
