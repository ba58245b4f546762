// Any bytes as a sealed container. Random bytes almost never pass the tag, so every input is
// used twice:
//  - as container bytes: no crash, a known result code, the output untouched on failure, and
//    anything that does open seals again (same nonce) to exactly the input;
//  - as a payload: sealed, it must open to itself, and with one byte changed (position and
//    bits from the input) it must give the code of the field that byte belongs to.
#include "formats/SealedContainer.h"
#include "fuzz/FuzzChecks.h"

#include <cstring>

namespace
{

kf::SealKey fuzzKey()
{
    kf::SealKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(i * 3 + 1);
    return key;
}

void checkAsContainer(const kf::SealKey& key, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> payload{0xAA};
    const int code = kf::openSealed("KVFM", key, data, size, payload);
    kf::fuzz::require(code >= kf::sealedOk && code <= kf::sealedNotAuthentic, "a known result code");
    if (code != kf::sealedOk)
    {
        kf::fuzz::require(payload == std::vector<uint8_t>{0xAA}, "the output untouched on failure");
        return;
    }
    const auto again = kf::seal("KVFM", key, payload,
                                [data](uint8_t* out, size_t n)
                                {
                                    std::memcpy(out, data + 10, n);
                                    return true;
                                });
    kf::fuzz::require(again.size() == size && std::memcmp(again.data(), data, size) == 0,
                      "an opened container seals again to itself");
}

void checkAsPayload(const kf::SealKey& key, const uint8_t* data, size_t size)
{
    auto sealed = kf::seal("KVFM", key, data, size,
                           [data, size](uint8_t* out, size_t n)
                           {
                               for (size_t i = 0; i < n; ++i)
                                   out[i] = size > 0 ? data[i % size] : 0;
                               return true;
                           });
    std::vector<uint8_t> opened;
    kf::fuzz::require(kf::openSealed("KVFM", key, sealed, opened) == kf::sealedOk &&
                          opened == std::vector<uint8_t>(data, data + size),
                      "a sealed payload opens to itself");
    if (size < 2)
        return;

    const size_t at = (static_cast<size_t>(data[0]) << 8 | data[1]) % sealed.size();
    const auto mask = static_cast<uint8_t>(data[size - 1] | 1); // never zero: the byte changes
    sealed[at] ^= mask;
    const int expected = at < 4    ? kf::sealedNotContainer
                         : at < 6  ? kf::sealedWrongVersion
                         : at < 10 ? kf::sealedWrongProduct
                                   : kf::sealedNotAuthentic;
    kf::fuzz::require(kf::openSealed("KVFM", key, sealed, opened) == expected,
                      "a changed byte gives the code of its field");
}

} // namespace

void kf::fuzz::checkSealedContainer(const uint8_t* data, size_t size)
{
    const auto key = fuzzKey();
    checkAsContainer(key, data, size);
    checkAsPayload(key, data, size);
}
