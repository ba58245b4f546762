/*
 * Turns the bytes of a DX7 file into named voice records. parseDx7File picks one of three shapes
 * by exact size, so the fixed offsets used afterwards lie inside the buffer. Both dump shapes then
 * pass through header, seven-bit and checksum tests before a record is built; a bare voice gets
 * only the seven-bit test. Bank voices are expanded by unpackDx7Voice, while the other two shapes
 * are already in record order and are copied. Nothing is kept between calls.
 */
#include "formats/Dx7Import.h"

#include <algorithm>

namespace kf
{

namespace
{

// Header bytes shared by both dump shapes: SysEx start and the Yamaha id.
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kYamahaId = 0x43;
constexpr uint8_t kMaxChannelByte = 0x0F; // sub-status 0, MIDI channel 0..15
constexpr size_t kHeaderSize = 6;

// Format byte and the two byte-count bytes (high 7 bits, low 7 bits) of each dump shape.
constexpr uint8_t kBankFormat = 9;
// The count is high * 128 + low: 0x20 * 128 + 0 = 4096 here, and 1 * 128 + 27 = 155 for a single
// voice.
constexpr uint8_t kBankCountHigh = 0x20; // 4096 bytes
constexpr uint8_t kBankCountLow = 0x00;
constexpr uint8_t kSingleFormat = 0;
constexpr uint8_t kSingleCountHigh = 0x01; // 155 bytes
constexpr uint8_t kSingleCountLow = 0x1B;

constexpr size_t kBankDataSize = 4096;
constexpr uint8_t kExtraByteValue = 63;

// Operator blocks: 17 packed bytes become 21 record bytes.
constexpr int kPackedOpSize = 17;

// Leaves the voice list empty, which is what makes ok() return false.
Dx7ParseResult failure(std::string message)
{
    Dx7ParseResult result;
    result.message = std::move(message);
    return result;
}

// Reads six bytes without a bounds check, so the caller must have settled the size first. Any of
// the 16 channels is accepted.
bool headerMatches(const uint8_t* data, uint8_t format, uint8_t countHigh, uint8_t countLow)
{
    return data[0] == kSysExStart && data[1] == kYamahaId && data[2] <= kMaxChannelByte &&
           data[3] == format && data[4] == countHigh && data[5] == countLow;
}

bool allSevenBit(const uint8_t* data, size_t size)
{
    return std::all_of(data, data + size, [](uint8_t b) { return b < 0x80; });
}

Dx7Voice makeVoice(const VoiceParams& record)
{
    return Dx7Voice{dx7VoiceName(record), record};
}

// The source holds bytes 0 to 154 only, so the record's last byte has to be filled in separately.
VoiceParams recordFromUnpacked(const uint8_t* params)
{
    VoiceParams record;
    std::copy(params, params + kDx7BareVoiceSize, record.data());
    record[VoiceParams::extra] = static_cast<int8_t>(kExtraByteValue);
    return record;
}

} // namespace

// Adding the result to the byte sum gives a multiple of 128: a sum of 200 yields 56, and 200 + 56
// = 256. Unsigned arithmetic keeps the negation well defined for any sum.
uint8_t dx7Checksum(const uint8_t* data, size_t size)
{
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += data[i];
    return static_cast<uint8_t>((0u - sum) & 0x7Fu);
}

// Expects bytes below 128, as parseDx7File ensures: fields taken with a bare right shift have no
// mask of their own, so a set top bit would end up in their value.
VoiceParams unpackDx7Voice(const uint8_t* packed)
{
    VoiceParams r;
    auto put = [&r](int index, int value) { r[index] = static_cast<int8_t>(value); };

    // Packed and unpacked operators come in the same order, so block j maps to block j; six blocks
    // of 17 bytes end at 102, where the pitch envelope starts.
    for (int j = 0; j < VoiceParams::kNumOps; ++j)
    {
        const uint8_t* p = packed + kPackedOpSize * j;
        const int base = VoiceParams::kOpBlockSize * j;

        // Rates 1-4, levels 1-4, break point, left and right depth are stored as they are.
        for (int k = 0; k <= VoiceParams::opRightDepth; ++k)
            put(base + k, p[k]);
        put(base + VoiceParams::opLeftCurve, p[11] & 0x03);
        put(base + VoiceParams::opRightCurve, (p[11] >> 2) & 0x03);
        put(base + VoiceParams::opRateScaling, p[12] & 0x07);
        // Detune shares its byte with rate scaling but sits last in the record. A packed 59
        // (binary 0111011) gives rate scaling 3 and detune 7.
        put(base + VoiceParams::opDetune, p[12] >> 3);
        put(base + VoiceParams::opAmpModSens, p[13] & 0x03);
        put(base + VoiceParams::opVelocitySens, p[13] >> 2);
        put(base + VoiceParams::opOutputLevel, p[14]);
        put(base + VoiceParams::opOscMode, p[15] & 0x01);
        put(base + VoiceParams::opCoarse, p[15] >> 1);
        put(base + VoiceParams::opFine, p[16]);
    }

    // Pitch envelope rates and levels (packed 102..109).
    for (int k = 0; k < 8; ++k)
        put(VoiceParams::pitchRate1 + k, packed[102 + k]);
    put(VoiceParams::algorithm, packed[110]);
    put(VoiceParams::feedback, packed[111] & 0x07);
    put(VoiceParams::oscKeySync, packed[111] >> 3);
    put(VoiceParams::lfoSpeed, packed[112]);
    put(VoiceParams::lfoDelay, packed[113]);
    put(VoiceParams::lfoPitchDepth, packed[114]);
    put(VoiceParams::lfoAmpDepth, packed[115]);
    put(VoiceParams::lfoKeySync, packed[116] & 0x01);
    put(VoiceParams::lfoWave, (packed[116] >> 1) & 0x07);
    put(VoiceParams::pitchModSens, packed[116] >> 4);
    put(VoiceParams::transpose, packed[117]);
    for (int k = 0; k < VoiceParams::nameLength; ++k)
        put(VoiceParams::name + k, packed[118 + k]);
    put(VoiceParams::extra, kExtraByteValue);
    return r;
}

// Spaces inside the name survive, only the ends are trimmed: two spaces, "BRASS 1" and one space
// give first = 2, last = 8 and a length of 7.
std::string dx7VoiceName(const VoiceParams& record)
{
    std::string name;
    for (int k = 0; k < VoiceParams::nameLength; ++k)
    {
        const int c = static_cast<uint8_t>(record[VoiceParams::name + k]);
        name += (c >= 32 && c <= 126) ? static_cast<char>(c) : ' ';
    }
    // Only spaces can be whitespace here: every other byte is printable.
    const auto first = name.find_first_not_of(' ');
    // An all-blank name must leave here, because npos is no valid start for substr.
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

Dx7ParseResult parseDx7File(const std::vector<uint8_t>& bytes)
{
    return parseDx7File(bytes.data(), bytes.size());
}

Dx7ParseResult parseDx7File(const uint8_t* data, size_t size)
{
    if (size == kDx7BankFileSize)
    {
        if (!headerMatches(data, kBankFormat, kBankCountHigh, kBankCountLow) || data[size - 1] != kSysExEnd)
            return failure("not a DX7 32-voice dump (header)");
        // Voice data and the checksum byte after it.
        if (!allSevenBit(data + kHeaderSize, kBankDataSize + 1))
            return failure("a data byte above 127");
        // The checksum covers the voice data alone, without header or end byte.
        if (dx7Checksum(data + kHeaderSize, kBankDataSize) != data[kHeaderSize + kBankDataSize])
            return failure("checksum does not match");

        Dx7ParseResult result;
        result.voices.reserve(kDx7BankVoices);
        for (int k = 0; k < kDx7BankVoices; ++k)
            result.voices.push_back(makeVoice(unpackDx7Voice(data + kHeaderSize + kDx7PackedVoiceSize * k)));
        return result;
    }

    if (size == kDx7SingleFileSize)
    {
        if (!headerMatches(data, kSingleFormat, kSingleCountHigh, kSingleCountLow) ||
            data[size - 1] != kSysExEnd)
            return failure("not a DX7 single-voice dump (header)");
        if (!allSevenBit(data + kHeaderSize, kDx7BareVoiceSize + 1))
            return failure("a data byte above 127");
        if (dx7Checksum(data + kHeaderSize, kDx7BareVoiceSize) != data[kHeaderSize + kDx7BareVoiceSize])
            return failure("checksum does not match");

        Dx7ParseResult result;
        result.voices.push_back(makeVoice(recordFromUnpacked(data + kHeaderSize)));
        return result;
    }

    // This shape has neither header nor checksum, so size and seven-bit bytes are all there is to
    // recognise it by.
    if (size == kDx7BareVoiceSize)
    {
        if (!allSevenBit(data, kDx7BareVoiceSize))
            return failure("a data byte above 127");
        Dx7ParseResult result;
        result.voices.push_back(makeVoice(recordFromUnpacked(data)));
        return result;
    }

    // Empty input also ends here, before any byte is read.
    return failure("not a DX7 voice file (" + std::to_string(size) + " bytes)");
}

} // namespace kf
