#include "presets/PackPayload.h"

#include <algorithm>
#include <cstring>

namespace kf
{

namespace
{

constexpr int kGzipLevel = 9;
constexpr int kReadChunk = 16384;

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

    juce::MemoryInputStream source(data, size, false);
    juce::GZIPDecompressorInputStream gzip(&source, false, juce::GZIPDecompressorInputStream::gzipFormat);

    // Inflate until the stream ends, stopping one chunk past the cap at most.
    std::vector<char> text;
    for (;;)
    {
        const size_t used = text.size();
        text.resize(used + kReadChunk);
        const int got = gzip.read(text.data() + used, kReadChunk);
        text.resize(used + static_cast<size_t>(std::max(got, 0)));
        if (got <= 0)
            break;
        if (text.size() > kMaxPackTextBytes)
            return std::nullopt;
    }

    // The text ends at the first zero byte, or with the data.
    const auto zero = std::find(text.begin(), text.end(), '\0');
    return readPresetXml(text.data(), static_cast<size_t>(zero - text.begin()));
}

} // namespace kf
