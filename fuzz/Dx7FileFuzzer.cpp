// Any bytes as a DX7 file: never a crash, and every accepted voice is a record the engine can
// take (every byte at most 127, byte 155 = 63) with a printable, trimmed name.
#include "presets/Dx7Import.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto result = kf::parseDx7File(data, size);
    if (result.ok() != result.message.empty())
        std::abort();
    if (!result.ok())
        return 0;
    if (result.voices.size() != (size == kf::kDx7BankFileSize ? 32u : 1u))
        std::abort();
    for (const auto& voice : result.voices)
    {
        for (int i = 0; i < kf::VoiceParams::kSize; ++i)
            if (voice.record[i] < 0)
                std::abort();
        if (voice.record[kf::VoiceParams::extra] != 63)
            std::abort();
        for (char c : voice.name)
            if (c < 32 || c > 126)
                std::abort();
        if (!voice.name.empty() && (voice.name.front() == ' ' || voice.name.back() == ' '))
            std::abort();
        if (voice.name != kf::dx7VoiceName(voice.record))
            std::abort();
    }
    return 0;
}
