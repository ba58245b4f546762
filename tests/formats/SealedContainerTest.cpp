/*
 * Pins down the byte layout of sealed containers, the result code for each kind of damage, and the
 * behaviour when no random bytes are to be had. A container is a 34-byte header (magic, version,
 * product, nonce), the ciphertext and a 16-byte tag. Opening checks size and magic first, then
 * product, then version, and only then the tag, so a container with several faults reports the
 * earliest. Most tests seal a predictable payload under a predictable key, alter the bytes and
 * compare the code returned; the layout test also fixes the nonce to make the output repeatable.
 */
#include "formats/SealedContainer.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace
{

using Bytes = std::vector<uint8_t>;

// Bytes count up from start, so keys made from 0x80 and 0x81 differ in each position.
kf::SealKey testKey(uint8_t start = 0x80)
{
    kf::SealKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(start + i);
    return key;
}

// Gives 1, 8, 15 and so on, wrapping at 256; size 0 gives an empty payload.
Bytes payloadBytes(size_t size)
{
    Bytes payload(size);
    for (size_t i = 0; i < size; ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 1);
    return payload;
}

// A random source that repeats a fixed nonce, for byte-exact checks.
bool fixedNonce(uint8_t* out, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(0x40 + i);
    return true;
}

} // namespace

TEST(SealedContainer, LayoutIsHeaderCiphertextAndTag)
{
    const auto payload = payloadBytes(100);
    const auto sealed = kf::seal("KVFM", testKey(), payload, fixedNonce);
    // The overhead is 34 header bytes plus 16 tag bytes, so 100 bytes become 150.
    ASSERT_EQ(sealed.size(), payload.size() + 50);
    EXPECT_EQ(std::string(sealed.begin(), sealed.begin() + 4), "TMPK");
    // The version takes two bytes, low byte first: 1 is stored as 1, 0.
    EXPECT_EQ(sealed[4], 1);
    EXPECT_EQ(sealed[5], 0);
    EXPECT_EQ(std::string(sealed.begin() + 6, sealed.begin() + 10), "KVFM");
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(sealed[10 + i], 0x40 + i);

    // The same bytes as libsodium's combined XChaCha20-Poly1305 with the whole 34-byte header
    // as associated data: ciphertext first, then the 16-byte tag.
    ASSERT_GE(sodium_init(), 0);
    Bytes combined(payload.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long combinedSize = 0;
    const auto key = testKey();
    // The nonce is taken from the container itself, at offset 10. As it lies within the 34 header
    // bytes, it is authenticated as associated data too.
    crypto_aead_xchacha20poly1305_ietf_encrypt(combined.data(), &combinedSize, payload.data(), payload.size(),
                                               sealed.data(), 34, nullptr, sealed.data() + 10, key.data());
    ASSERT_EQ(combinedSize, combined.size());
    EXPECT_EQ(Bytes(sealed.begin() + 34, sealed.end()), combined);
}

TEST(SealedContainer, OpensWhatItSealedAndFreshNoncesDiffer)
{
    // 63 and 64 sit at the edge of ChaCha20's 64-byte block; 0 leaves nothing but header and tag.
    for (size_t size : {0u, 1u, 63u, 64u, 1000u})
    {
        SCOPED_TRACE(size);
        const auto payload = payloadBytes(size);
        const auto first = kf::seal("KVFM", testKey(), payload);
        const auto second = kf::seal("KVFM", testKey(), payload);
        EXPECT_NE(first, second);
        for (const auto& sealed : {first, second})
        {
            // Starts with stale bytes to show that a successful open replaces the content, even
            // with an empty payload.
            Bytes opened{9, 9};
            ASSERT_EQ(kf::openSealed("KVFM", testKey(), sealed, opened), kf::sealedOk);
            EXPECT_EQ(opened, payload);
        }
    }
}

TEST(SealedContainer, ResultCodesFollowTheCheckOrder)
{
    const auto sealed = kf::seal("KVFM", testKey(), payloadBytes(40));
    // Works on a copy, so each case starts from the same intact container.
    auto changed = [&sealed](std::initializer_list<std::pair<size_t, uint8_t>> changes)
    {
        auto bytes = sealed;
        for (const auto& [index, value] : changes)
            bytes[index] = value;
        return bytes;
    };
    const auto emptySealed = kf::seal("KVFM", testKey(), Bytes());
    ASSERT_EQ(emptySealed.size(), 50u);

    struct Case
    {
        const char* what;
        Bytes bytes;
        int code;
    };
    // Rows with two faults fix the order of the checks: a wrong product beats a wrong version, and
    // a wrong magic beats both. Version 257 is stored as 1, 1 and would pass for version 1 if only
    // the low byte were read. Cutting one byte off the 90-byte container leaves it above the
    // 50-byte minimum, so it fails at the tag and not at the size check.
    const Case cases[] = {
        {"nothing", {}, kf::sealedNotContainer},
        {"49 bytes", Bytes(emptySealed.begin(), emptySealed.end() - 1), kf::sealedNotContainer},
        {"50 bytes, empty payload", emptySealed, kf::sealedOk},
        {"magic TMPX", changed({{3, 'X'}}), kf::sealedNotContainer},
        {"magic and product wrong", changed({{0, 'X'}, {9, 'X'}}), kf::sealedNotContainer},
        {"other product, intact otherwise", kf::seal("KVFX", testKey(), payloadBytes(40)),
         kf::sealedWrongProduct},
        {"product byte changed", changed({{6, 'k'}}), kf::sealedWrongProduct},
        {"product and version wrong", changed({{6, 'k'}, {5, 1}}), kf::sealedWrongProduct},
        {"version 257", changed({{4, 1}, {5, 1}}), kf::sealedWrongVersion},
        {"version 2", changed({{4, 2}}), kf::sealedWrongVersion},
        {"version 256", changed({{4, 0}, {5, 1}}), kf::sealedWrongVersion},
        {"version 0", changed({{4, 0}}), kf::sealedWrongVersion},
        {"nonce byte", changed({{20, static_cast<uint8_t>(sealed[20] ^ 0x01)}}), kf::sealedNotAuthentic},
        {"tag byte", changed({{sealed.size() - 1, static_cast<uint8_t>(sealed.back() ^ 0x80)}}),
         kf::sealedNotAuthentic},
        {"one byte cut off", Bytes(sealed.begin(), sealed.end() - 1), kf::sealedNotAuthentic},
        {"one byte added",
         [&]
         {
             auto b = sealed;
             b.push_back(0);
             return b;
         }(),
         kf::sealedNotAuthentic},
    };
    for (const auto& c : cases)
    {
        Bytes payload;
        EXPECT_EQ(kf::openSealed("KVFM", testKey(), c.bytes, payload), c.code) << c.what;
    }

    Bytes payload;
    EXPECT_EQ(kf::openSealed("KVFM", testKey(0x81), sealed, payload), kf::sealedNotAuthentic) << "other key";
    // The expected tag has five characters, and agreeing in the first four is not enough.
    EXPECT_EQ(kf::openSealed("KVFMX", testKey(), sealed, payload), kf::sealedWrongProduct)
        << "odd expected tag";
}

TEST(SealedContainer, EveryFlippedByteIsRefused)
{
    const auto sealed = kf::seal("KVFM", testKey(), payloadBytes(30));
    for (size_t i = 0; i < sealed.size(); ++i)
    {
        // Flips the lowest and the highest bit, so a comparison that ignored either would be
        // caught.
        for (uint8_t mask : {0x01, 0x80})
        {
            auto bytes = sealed;
            bytes[i] ^= mask;
            // The ranges follow the layout: magic 0 to 3, version 4 and 5, product 6 to 9, then
            // nonce, ciphertext and tag, where only authentication can notice a change.
            const int expected = i < 4    ? kf::sealedNotContainer
                                 : i < 6  ? kf::sealedWrongVersion
                                 : i < 10 ? kf::sealedWrongProduct
                                          : kf::sealedNotAuthentic;
            Bytes payload{1, 2, 3};
            EXPECT_EQ(kf::openSealed("KVFM", testKey(), bytes, payload), expected) << "byte " << i;
            EXPECT_EQ(payload, (Bytes{1, 2, 3})) << "a failed open must leave the output alone";
        }
    }
}

TEST(SealedContainer, FailingRandomSourceRaisesAndProducesNothing)
{
    int calls = 0;
    const kf::RandomSource failing = [&calls](uint8_t*, size_t)
    {
        ++calls;
        return false;
    };
    // The marker value survives only if sealing throws before the assignment happens.
    Bytes out{7};
    try
    {
        out = kf::seal("KVFM", testKey(), payloadBytes(10), failing);
        FAIL() << "sealing went on without random bytes";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), kf::kRandomFailureMessage);
    }
    // One call means that a failed source is not asked again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(out, Bytes{7});
    // A source with nothing to call has to raise the same type of error.
    EXPECT_THROW(kf::seal("KVFM", testKey(), payloadBytes(10), kf::RandomSource()), std::runtime_error);
}

TEST(SealedContainer, SystemRandomGivesFreshBytes)
{
    // Zeroed so that two buffers left unfilled would compare equal and fail the test. Two real
    // 24-byte draws match with a chance of 1 in 2 to the 192nd.
    uint8_t a[24] = {};
    uint8_t b[24] = {};
    ASSERT_TRUE(kf::fillSystemRandom(a, sizeof(a)));
    ASSERT_TRUE(kf::fillSystemRandom(b, sizeof(b)));
    EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
}

TEST(SealedContainer, CodesHaveMeanings)
{
    // 99 stands for a code that does not exist, so a code sharing its text would lack a meaning of
    // its own.
    for (int code = 0; code <= 4; ++code)
        EXPECT_STRNE(kf::sealedCodeMeaning(code), kf::sealedCodeMeaning(99)) << code;
}
