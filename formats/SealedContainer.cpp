/*
 * Builds and opens authenticated containers in memory with libsodium. Sealing writes the plain
 * header into the output first and then encrypts the payload behind it with that header as
 * associated data, so the header bytes must be final before the encryption call. Opening runs the
 * cheap header comparisons first and the authenticated decryption last, and it reports a result
 * code where sealing throws. The vector overloads forward to the pointer ones.
 */
#include "formats/SealedContainer.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace kf
{

namespace
{

constexpr char kMagic[4] = {'T', 'M', 'P', 'K'};
constexpr uint16_t kVersion = 1;
// Header layout: magic in bytes 0 to 3, version in 4 and 5, product tag in 6 to 9, nonce in 10 to
// 33. The ciphertext starts at 34.
constexpr size_t kMagicOffset = 0;
constexpr size_t kVersionOffset = 4;
constexpr size_t kProductOffset = 6;
constexpr size_t kNonceOffset = 10;
constexpr size_t kNonceSize = 24;
constexpr size_t kTagLength = 4;

static_assert(kNonceOffset + kNonceSize == kSealedHeaderSize, "header layout");
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == kNonceSize, "XChaCha20 nonce size");
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == kSealedTagSize, "Poly1305 tag size");
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == std::tuple_size<SealKey>::value, "key size");

bool sodiumReady()
{
    // Returns 1 when libsodium is already set up, so repeated calls are fine and only a negative
    // result is a failure.
    return sodium_init() >= 0;
}

} // namespace

std::vector<uint8_t> seal(std::string_view productTag, const SealKey& key, const uint8_t* payload,
                          size_t size, const RandomSource& random)
{
    if (productTag.size() != kTagLength)
        throw std::invalid_argument("product tag must have four characters");

    uint8_t nonce[kNonceSize];
    // An empty function object counts as a failed source, since calling it would throw
    // std::bad_function_call instead.
    if (!random || !random(nonce, sizeof(nonce)))
        throw std::runtime_error(kRandomFailureMessage);
    if (!sodiumReady())
        throw std::runtime_error("libsodium could not be initialised");

    // A 5-byte payload gives 55 bytes: header 0 to 33, ciphertext 34 to 38, tag 39 to 54.
    std::vector<uint8_t> out(size + kSealedOverhead, 0);
    std::copy(std::begin(kMagic), std::end(kMagic), out.begin() + kMagicOffset);
    // Low byte first whatever the host's byte order, so version 1 is stored as 01 00.
    out[kVersionOffset] = static_cast<uint8_t>(kVersion & 0xFF);
    out[kVersionOffset + 1] = static_cast<uint8_t>(kVersion >> 8);
    std::copy(productTag.begin(), productTag.end(), out.begin() + kProductOffset);
    std::copy(std::begin(nonce), std::end(nonce), out.begin() + kNonceOffset);

    uint8_t* ciphertext = out.data() + kSealedHeaderSize;
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(ciphertext, ciphertext + size, nullptr, payload, size,
                                                        out.data(), kSealedHeaderSize, nullptr,
                                                        out.data() + kNonceOffset, key.data());
    return out;
}

std::vector<uint8_t> seal(std::string_view productTag, const SealKey& key,
                          const std::vector<uint8_t>& payload, const RandomSource& random)
{
    return seal(productTag, key, payload.data(), payload.size(), random);
}

int openSealed(std::string_view productTag, const SealKey& key, const uint8_t* data, size_t size,
               std::vector<uint8_t>& payload)
{
    // The size test must come first: the comparisons below read header bytes without further
    // checks, and the subtraction for n would wrap. Exactly 50 bytes is accepted and means an
    // empty payload.
    if (size < kSealedOverhead || !std::equal(std::begin(kMagic), std::end(kMagic), data + kMagicOffset))
        return sealedNotContainer;
    // A caller's tag of the wrong length is reported as a mismatch here, while sealing throws for
    // it.
    if (productTag.size() != kTagLength ||
        !std::equal(productTag.begin(), productTag.end(), data + kProductOffset))
        return sealedWrongProduct;
    const unsigned version = data[kVersionOffset] | (unsigned(data[kVersionOffset + 1]) << 8);
    if (version != kVersion)
        return sealedWrongVersion;
    // A failed libsodium setup has no code of its own and shares this one.
    if (!sodiumReady())
        return sealedNotAuthentic;

    // The tag is checked over the whole header and the ciphertext before anything is
    // decrypted; the caller's buffer changes only on success.
    const size_t n = size - kSealedOverhead;
    std::vector<uint8_t> plain(n);
    const uint8_t* ciphertext = data + kSealedHeaderSize;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(plain.data(), nullptr, ciphertext, n,
                                                            ciphertext + n, data, kSealedHeaderSize,
                                                            data + kNonceOffset, key.data()) != 0)
        return sealedNotAuthentic;
    payload = std::move(plain);
    return sealedOk;
}

int openSealed(std::string_view productTag, const SealKey& key, const std::vector<uint8_t>& container,
               std::vector<uint8_t>& payload)
{
    return openSealed(productTag, key, container.data(), container.size(), payload);
}

const char* sealedCodeMeaning(int code)
{
    // The parameter is a plain int, so values outside the enum reach the default. The texts are
    // literals, which the caller must not free.
    switch (code)
    {
    case sealedOk:
        return "opened";
    case sealedNotContainer:
        return "not a sealed preset file (too short or no TMPK magic)";
    case sealedWrongProduct:
        return "sealed for another product";
    case sealedWrongVersion:
        return "unsupported container version";
    case sealedNotAuthentic:
        return "damaged, sealed with another key, or not a readable preset document";
    default:
        return "unknown result";
    }
}

} // namespace kf
