// Any bytes as a DX7 file: never a crash, and every accepted voice is a record the engine can
// take (every byte at most 127, byte 155 = 63) with a printable, trimmed name.
#include "formats/Dx7Import.h"
#include "fuzz/FuzzChecks.h"

void kf::fuzz::checkDx7File(const uint8_t* data, size_t size)
{
    const auto result = kf::parseDx7File(data, size);
    require(result.ok() == result.message.empty(), "a message exactly when the file is refused");
    if (!result.ok())
        return;
    require(result.voices.size() == (size == kf::kDx7BankFileSize ? 32u : 1u), "32 voices from a bank, else 1");
    for (const auto& voice : result.voices)
    {
        for (int i = 0; i < kf::VoiceParams::kSize; ++i)
            require(voice.record[i] >= 0, "voice bytes within 0..127");
        require(voice.record[kf::VoiceParams::extra] == 63, "the extra byte is 63");
        for (char c : voice.name)
            require(c >= 32 && c <= 126, "printable name");
        require(voice.name.empty() || (voice.name.front() != ' ' && voice.name.back() != ' '), "trimmed name");
        require(voice.name == kf::dx7VoiceName(voice.record), "the name is the record's name");
    }
}
