// Any bytes as the payload behind a seal (gzip, then XML), fed directly because random bytes
// never pass the seal's tag. A decoded document must encode and decode again to the same text;
// inflating is capped, so no input may take unbounded memory.
#include "presets/PackPayload.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto document = kf::decodePackPayload(data, size);
    if (!document)
        return 0;
    const auto text = kf::writePresetXml(*document);
    const auto payload = kf::encodePackPayload(text);
    const auto again = kf::decodePackPayload(payload.data(), payload.size());
    if (!again || kf::writePresetXml(*again) != text)
        std::abort();
    return 0;
}
