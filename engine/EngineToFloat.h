#pragma once

#include <cstdint>

namespace kf
{

// Engine samples (a unit sine at ±2^24) to the voice's float samples: × 2^-28. Compiled for each
// instruction set (the same bits: one exact conversion and one multiplication by a power of two).
void engineToFloat(const int32_t* words, float* out, int count);

} // namespace kf
