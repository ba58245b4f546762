// Any bytes as the payload behind a seal (gzip, then XML), fed directly because random bytes
// never pass the seal's tag. A decoded document must encode and decode again to the same text;
// inflating is capped, so no input may take unbounded memory.
#include "formats/PackPayload.h"
#include "fuzz/FuzzChecks.h"

void kf::fuzz::checkPackPayload(const uint8_t* data, size_t size)
{
    const auto document = kf::decodePackPayload(data, size);
    if (!document)
        return;
    const auto text = kf::writePresetXml(*document);
    const auto payload = kf::encodePackPayload(text);
    const auto again = kf::decodePackPayload(payload.data(), payload.size());
    require(again && kf::writePresetXml(*again) == text, "an accepted payload encodes and decodes to itself");
}
