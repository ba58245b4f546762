#pragma once

#include "formats/PresetDocument.h"
#include "formats/SealedContainer.h"

#include <cstdint>
#include <vector>

namespace kf
{

// Product tag of every file this instrument writes.
inline constexpr const char* kPackProductTag = "KVFM";

// A preset document as the bytes of a ".kvfm" file: the gzip payload sealed with the build's
// key. Throws std::runtime_error when the random source fails, before anything is produced.
std::vector<uint8_t> writePackFile(const PresetDocument& document,
                                   const RandomSource& random = fillSystemRandom);

// Opens ".kvfm" bytes: a SealedCode; on sealedOk `document` receives the document, otherwise it
// is left as it was. A payload that does not inflate to a valid document gives sealedNotAuthentic.
int readPackFile(const uint8_t* data, size_t size, PresetDocument& document);
int readPackFile(const std::vector<uint8_t>& bytes, PresetDocument& document);

} // namespace kf
