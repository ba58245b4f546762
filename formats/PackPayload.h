#pragma once

#include "formats/PresetDocument.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kf
{

// The bytes a preset file seals: the document's XML text as UTF-8 plus one zero byte, as one
// gzip stream at compression level 9.
std::vector<uint8_t> encodePackPayload(const juce::String& xmlText);

// The document back from unsealed bytes; nothing when they are not a gzip stream, inflate to
// more than kMaxPackTextBytes, or do not hold a valid preset document.
std::optional<PresetDocument> decodePackPayload(const uint8_t* data, size_t size);

// Far beyond any real pack (a preset takes a few kilobytes), small enough that a
// decompression bomb cannot exhaust memory.
inline constexpr size_t kMaxPackTextBytes = 32u * 1024u * 1024u;

} // namespace kf
