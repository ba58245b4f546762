/*
 * Loads a tuning text in two stages: read gathers raw bytes under a size cap, then decode checks
 * them and picks the encoding. Either stage reports failure through problem and leaves text empty.
 */
#include "plugin/TuningFile.h"

#include "synth/ScalaLines.h"

#include <cstring>
#include <memory>

namespace kf
{

static_assert(TuningFile::kMaxBytes == kf::kMaxScalaTextBytes,
              "the editor reads what the tuning readers accept");

TuningFile TuningFile::read(const juce::File& file)
{
    TuningFile result;
    juce::FileInputStream in(file);
    if (!in.openedOk() || file.isDirectory())
    {
        result.problem = Problem::unreadable;
        return result;
    }
    // The extra byte tells a file of exactly kMaxBytes, which passes, from a longer one.
    juce::HeapBlock<char> bytes(kMaxBytes + 1);
    size_t got = 0;
    while (got < kMaxBytes + 1)
    {
        const int n = in.read(bytes + got, static_cast<int>(kMaxBytes + 1 - got));
        if (n < 0)
        {
            result.problem = Problem::unreadable;
            return result;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got > kMaxBytes)
    {
        result.problem = Problem::tooLarge;
        return result;
    }
    return decode(bytes.get(), got);
}

TuningFile TuningFile::decode(const void* data, size_t size)
{
    TuningFile result;
    auto* bytes = static_cast<const char*>(data);
    if (size > kMaxBytes)
    {
        result.problem = Problem::tooLarge;
        return result;
    }
    if (size > 0 && std::memchr(bytes, 0, size) != nullptr)
    {
        result.problem = Problem::binary;
        return result;
    }
    if (size >= 3 && std::memcmp(bytes, "\xef\xbb\xbf", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }
    if (juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size)))
    {
        result.text = juce::String::fromUTF8(bytes, static_cast<int>(size));
        return result;
    }
    juce::String latin1;
    // A Latin-1 character from 0x80 up takes two bytes in UTF-8, so twice the size is the most the
    // text needs.
    latin1.preallocateBytes(size * 2);
    // The cast to unsigned char comes first because plain char may be signed: 0xE9 must become
    // U+00E9, not a negative number.
    for (size_t i = 0; i < size; ++i)
        latin1 +=
            juce::String::charToString(static_cast<juce::juce_wchar>(static_cast<unsigned char>(bytes[i])));
    result.text = latin1;
    return result;
}

} // namespace kf
