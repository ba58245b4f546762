#pragma once

#include <cstddef>
#include <cstring>

namespace kf
{

// Clears n values by copying zeros: the compiler writes a copy of a block's size as a few vector
// stores, where a fill or a memset of that size becomes a slow string instruction.
template <typename T, std::size_t n> inline void clearByCopy(T* out)
{
    static constexpr T kZeros[n] = {};
    std::memcpy(out, kZeros, sizeof kZeros);
}

} // namespace kf
