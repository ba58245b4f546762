#pragma once

#include <cstddef>
#include <vector>

namespace kf::test
{

// An input kept in tests/fuzz/inputs/FUZZER/NAME, built into the test program (the build
// generates the table from that folder, so a new file needs no code).
struct KeptFuzzInput
{
    const char* fuzzer;
    const char* name;
    const unsigned char* data;
    size_t size;
};

const std::vector<KeptFuzzInput>& keptFuzzInputs();

} // namespace kf::test
