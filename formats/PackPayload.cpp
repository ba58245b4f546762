#include "formats/PackPayload.h"

#include <algorithm>
#include <cstring>

namespace kf
{

namespace
{

constexpr int kGzipLevel = 9;
constexpr int kReadChunk = 16384;
// The smallest gzip stream: a 10-byte header, an empty deflate block and the 8-byte trailer.
constexpr size_t kGzipFramingBytes = 20;
// Preset text compresses about tenfold at level 9 (its parameter lines repeat); whatever
// announces more than this many bytes per compressed byte is reserved only up to it.
constexpr size_t kReserveRatio = 64;

} // namespace

std::vector<uint8_t> encodePackPayload(const juce::String& xmlText)
{
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream gzip(compressed, kGzipLevel,
                                              juce::GZIPCompressorOutputStream::windowBitsGZIP);
        const char* utf8 = xmlText.toRawUTF8();
        // The text and its terminating zero byte.
        gzip.write(utf8, std::strlen(utf8) + 1);
        gzip.flush();
    }
    const auto* bytes = static_cast<const uint8_t*>(compressed.getData());
    return std::vector<uint8_t>(bytes, bytes + compressed.getDataSize());
}

std::optional<PresetDocument> decodePackPayload(const uint8_t* data, size_t size)
{
    if (size == 0)
        return std::nullopt;

    // An intact gzip stream ends with its inflated size (modulo 2^32, little-endian). One that
    // announces more than the cap is refused before anything is inflated, and an honest one is
    // inflated into a single allocation. The announcement is only a hint: the cap below holds
    // whatever the stream really inflates to. At most kReserveRatio times the stream's size is
    // reserved, which is far more than any preset text compresses by: a few damaged bytes that
    // announce the whole cap would otherwise reserve all of it, and a text that really inflates
    // further simply grows as it is read.
    size_t announced = 0;
    if (size >= kGzipFramingBytes)
    {
        const uint8_t* trailer = data + size - 4;
        announced = static_cast<size_t>(trailer[0]) | static_cast<size_t>(trailer[1]) << 8 |
                    static_cast<size_t>(trailer[2]) << 16 | static_cast<size_t>(trailer[3]) << 24;
        if (announced > kMaxPackTextBytes)
            return std::nullopt;
    }
    const size_t reserved = std::min(announced, std::min(size, kMaxPackTextBytes) * kReserveRatio);

    juce::MemoryInputStream source(data, size, false);
    juce::GZIPDecompressorInputStream gzip(&source, false, juce::GZIPDecompressorInputStream::gzipFormat);

    // Inflate until the stream ends, stopping one chunk past the cap at most.
    std::vector<char> text;
    text.reserve(reserved);
    std::vector<char> chunk(kReadChunk);
    for (;;)
    {
        const int got = gzip.read(chunk.data(), kReadChunk);
        if (got <= 0)
            break;
        text.insert(text.end(), chunk.begin(), chunk.begin() + got);
        if (text.size() > kMaxPackTextBytes)
            return std::nullopt;
    }

    // The text ends at the first zero byte, or with the data.
    const auto zero = std::find(text.begin(), text.end(), '\0');
    return readPresetXml(text.data(), static_cast<size_t>(zero - text.begin()));
}

} // namespace kf
