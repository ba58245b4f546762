#pragma once

#include "support/EmbeddedFiles.h"

#include <vector>

namespace kf::test
{

// The inputs kept in tests/fuzz/inputs/FUZZER/NAME, built into the test program (path
// "FUZZER/NAME").
const std::vector<EmbeddedFile>& keptFuzzInputs();

} // namespace kf::test
