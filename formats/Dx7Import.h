#pragma once

#include "engine/VoiceParams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kf
{

// One voice read from a DX7 system-exclusive file: its display name and its record in the
// unpacked order the engine plays.
struct Dx7Voice
{
    std::string name;
    VoiceParams record;
};

// What a DX7 file gave: the voices in file order (32 for a bank, 1 otherwise), or no voices
// and the reason the file was refused.
struct Dx7ParseResult
{
    std::vector<Dx7Voice> voices;
    std::string message;

    bool ok() const { return !voices.empty(); }
};

// Sizes of the three accepted shapes, which are told apart by size alone.
inline constexpr size_t kDx7BankFileSize = 4104;
inline constexpr size_t kDx7SingleFileSize = 163;
inline constexpr size_t kDx7BareVoiceSize = 155;
inline constexpr size_t kDx7PackedVoiceSize = 128;
inline constexpr int kDx7BankVoices = 32;

// Reads a 32-voice bank dump, a single-voice dump or a bare 155-byte voice. The checks run in a
// fixed order and the first failure decides the message.
Dx7ParseResult parseDx7File(const uint8_t* data, size_t size);
Dx7ParseResult parseDx7File(const std::vector<uint8_t>& bytes);

// Turns one voice of a bank (the DX7 packed format, exactly 128 bytes at `packed`) into a
// record in the unpacked order; byte 155 is set to 63.
VoiceParams unpackDx7Voice(const uint8_t* packed);

// The DX7 checksum: the low seven bits of the two's complement of the byte sum.
uint8_t dx7Checksum(const uint8_t* data, size_t size);

// The record's ten name bytes, unprintable bytes as spaces, trimmed; may be empty.
std::string dx7VoiceName(const VoiceParams& record);

} // namespace kf
