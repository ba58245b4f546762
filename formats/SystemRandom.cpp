/*
 * Fills buffers from BCryptGenRandom on Windows and from libsodium elsewhere, with a failure
 * message to match each.
 */
#include "formats/SystemRandom.h"

#if defined(_WIN32)
#include <windows.h>

#include <bcrypt.h>
#include <climits>
#if defined(_MSC_VER)
#pragma comment(lib, "bcrypt")
#endif
#else
#include <sodium.h>
#endif

namespace kf
{

#if defined(_WIN32)

const char* const kRandomFailureMessage = "BCryptGenRandom failed";

bool fillSystemRandom(uint8_t* out, size_t size)
{
    // ULONG has 32 bits on Windows, so a larger size would be cut by the cast and leave the end of
    // the buffer unfilled.
    if (size > ULONG_MAX)
        return false;
    return BCRYPT_SUCCESS(
        BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

#else

const char* const kRandomFailureMessage = "system random generator failed";

bool fillSystemRandom(uint8_t* out, size_t size)
{
    // randombytes_buf draws from the kernel's generator (getrandom) once libsodium is set up.
    if (sodium_init() < 0)
        return false;
    // This call returns no status, so setup is the only failure reported here.
    randombytes_buf(out, size);
    return true;
}

#endif

} // namespace kf
