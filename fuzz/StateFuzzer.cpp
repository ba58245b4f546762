// The state a host hands back, as any bytes.
//
// checkPluginState restores them into the whole processor (StateRun): no crash, every parameter
// within its range, the instrument still plays (a few notes come out finite and within ±1.0),
// and what was accepted saves and restores unchanged.
//
// checkStateText reads and writes the state's binary form alone. Most of the processor's time
// goes into reading the text (the bounded reader and the value tree built from its result),
// not into playing, so this check tries about ten times as many texts per second: whatever is
// read must write, read back and write again to the same bytes.
#include "fuzz/FuzzChecks.h"
#include "fuzz/StateRun.h"
#include "state/PluginState.h"

#include <algorithm>

void kf::fuzz::checkPluginState(const uint8_t* data, size_t size)
{
    static StateRun run;
    run.run(data, size);
}

void kf::fuzz::checkStateText(const uint8_t* data, size_t size)
{
    const juce::String type = kf::KorvaFmProcessor::kStateType;
    const auto tree = kf::readStateBinary(data, static_cast<int>(std::min<size_t>(size, 1u << 30)), type);
    if (!tree.isValid())
        return;
    require(tree.hasType(type), "a state read has the instrument's root");
    juce::MemoryBlock written, again;
    kf::writeStateBinary(tree, written);
    const auto reread = kf::readStateBinary(written.getData(), static_cast<int>(written.getSize()), type);
    require(reread.isValid() && reread.isEquivalentTo(tree), "a written state reads back to the same tree");
    kf::writeStateBinary(reread, again);
    require(again == written, "a written state reads back to the same text");
}
