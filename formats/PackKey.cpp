#include "formats/PackKey.h"

#include "formats/PackKeyPieces.h"

#include <sodium.h>

namespace kf
{

PackKey::PackKey()
{
    // Read the pieces through volatile pointers so the compiler cannot fold the XOR at build
    // time and store the whole key in the program's constant data.
    constexpr size_t kQuarter = 8;
    for (size_t q = 0; q < 4; ++q)
    {
        const volatile uint8_t* a = packkey::kPieceA[q];
        const volatile uint8_t* b = packkey::kPieceB[q];
        for (size_t i = 0; i < kQuarter; ++i)
            key[q * kQuarter + i] = static_cast<uint8_t>(a[i] ^ b[i]);
    }
}

PackKey::~PackKey()
{
    sodium_memzero(key.data(), key.size());
}

} // namespace kf
