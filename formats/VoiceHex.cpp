/*
 * Converts voice records to hex text and back, one byte per digit pair, rejecting malformed text
 * as a whole.
 */
#include "formats/VoiceHex.h"

#include "formats/AsciiDigits.h"

namespace kf
{

juce::String voiceToHex(const VoiceParams& record)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(kVoiceHexLength);
    for (int i = 0; i < VoiceParams::kSize; ++i)
    {
        // Unsigned, so that the shift yields an index from 0 to 15: -1 becomes 255 and gives "ff".
        const auto b = static_cast<uint8_t>(record[i]);
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return juce::String(text);
}

std::optional<VoiceParams> hexToVoice(const juce::String& text)
{
    // Checked first, so the loop's two reads per byte stay inside the text.
    if (text.length() != kVoiceHexLength)
        return std::nullopt;

    VoiceParams record;
    auto p = text.getCharPointer();
    for (int i = 0; i < VoiceParams::kSize; ++i)
    {
        const int high = hexDigitValue(p.getAndAdvance());
        const int low = hexDigitValue(p.getAndAdvance());
        if (high < 0 || low < 0)
            return std::nullopt;
        // Reverses the unsigned step of writing: "ff" gives 255, stored as -1.
        record[i] = static_cast<int8_t>(static_cast<uint8_t>(high * 16 + low));
    }
    return record;
}

} // namespace kf
