/*
 * Writing turns the document into XML, compresses it and seals the result; reading undoes these
 * steps in reverse and assigns the caller's document only after both opening and decoding succeed.
 */
#include "formats/PackFile.h"

#include "formats/PackKey.h"
#include "formats/PackPayload.h"

namespace kf
{

std::vector<uint8_t> writePackFile(const PresetDocument& document, const RandomSource& random)
{
    const auto payload = encodePackPayload(writePresetXml(document));
    const PackKey key;
    return seal(kPackProductTag, key.bytes(), payload, random);
}

int readPackFile(const uint8_t* data, size_t size, PresetDocument& document)
{
    std::vector<uint8_t> payload;
    int code = sealedOk;
    {
        // The block ends the key's life, and so wipes it, before the payload is inflated and
        // parsed.
        const PackKey key;
        code = openSealed(kPackProductTag, key.bytes(), data, size, payload);
    }
    if (code != sealedOk)
        return code;

    auto decoded = decodePackPayload(payload.data(), payload.size());
    if (!decoded)
        return sealedNotAuthentic;
    document = std::move(*decoded);
    return sealedOk;
}

int readPackFile(const std::vector<uint8_t>& bytes, PresetDocument& document)
{
    return readPackFile(bytes.data(), bytes.size(), document);
}

} // namespace kf
