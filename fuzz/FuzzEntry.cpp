// libFuzzer's entry point, compiled into every fuzzer with KORVA_FUZZ_CHECK naming the
// fuzzer's check (FuzzChecks.h).
#include "fuzz/FuzzChecks.h"

#ifndef KORVA_FUZZ_CHECK
#error "KORVA_FUZZ_CHECK must name the fuzzer's check function"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kf::fuzz::KORVA_FUZZ_CHECK(data, size);
    return 0;
}
