#pragma once

#include "plugin/KorvaFmProcessor.h"
#include "tools/korva-render/CommandLine.h"

namespace kf::render
{

// Brings the processor to the sound the options describe, in the order a user would do it by
// hand: restore --state, load --preset or --syx, pick --type, then each --set. Throws
// UsageError for a file or value that cannot be used. Returns false (after saying so on
// stderr) when a --state file was read but its data was not accepted by the processor.
bool setUpSound(kf::KorvaFmProcessor& processor, const Options& options);

// Writes the processor's state to a file (through a temporary file).
void saveState(kf::KorvaFmProcessor& processor, const std::string& path);

} // namespace kf::render
