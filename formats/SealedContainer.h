#pragma once

#include "formats/SystemRandom.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kf
{

// The sealed container around every preset file: a 34-byte plain header ("TMPK", version 1,
// a four-letter product tag, a 24-byte nonce), the payload encrypted with XChaCha20-Poly1305
// and the 16-byte tag. The whole header is authenticated as associated data.
using SealKey = std::array<uint8_t, 32>;

// Result codes of opening a container (and of reading a pack file).
enum SealedCode : int
{
    sealedOk = 0,
    sealedNotContainer = 1, // fewer than 50 bytes, or no "TMPK" magic
    sealedWrongProduct = 2, // another product's tag
    sealedWrongVersion = 3, // version field not 1
    sealedNotAuthentic = 4, // wrong key or any changed byte; for pack files also an unreadable document
};

inline constexpr size_t kSealedHeaderSize = 34;
inline constexpr size_t kSealedTagSize = 16;
inline constexpr size_t kSealedOverhead = kSealedHeaderSize + kSealedTagSize;

// Seals `payload` under a fresh random nonce. Throws std::runtime_error with
// kRandomFailureMessage when the random source fails; nothing is produced then.
// `productTag` must be four characters (std::invalid_argument otherwise).
std::vector<uint8_t> seal(std::string_view productTag, const SealKey& key, const uint8_t* payload,
                          size_t size, const RandomSource& random = fillSystemRandom);
std::vector<uint8_t> seal(std::string_view productTag, const SealKey& key,
                          const std::vector<uint8_t>& payload, const RandomSource& random = fillSystemRandom);

// Checks and opens a container. On sealedOk `payload` receives the payload; on any other code
// it is left as it was.
int openSealed(std::string_view productTag, const SealKey& key, const uint8_t* data, size_t size,
               std::vector<uint8_t>& payload);
int openSealed(std::string_view productTag, const SealKey& key, const std::vector<uint8_t>& container,
               std::vector<uint8_t>& payload);

// A short English explanation of a result code, for tools.
const char* sealedCodeMeaning(int code);

} // namespace kf
