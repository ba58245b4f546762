#pragma once

#include "engine/VoiceParams.h"
#include "formats/Dx7Import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Small DX7 files made on the spot: deterministic 7-bit data with readable voice names and a
// correct checksum, so each test changes exactly the bytes it is about.
namespace dx7fixtures
{

inline std::vector<uint8_t> sevenBitData(size_t size, uint32_t seed)
{
    std::vector<uint8_t> data(size);
    uint32_t state = seed * 2654435761u + 1u;
    for (auto& b : data)
    {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>((state >> 16) & 0x7F);
    }
    return data;
}

inline void putName(uint8_t* nameBytes, const std::string& name)
{
    for (size_t i = 0; i < 10; ++i)
        nameBytes[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
}

// Header, data, checksum of the data, end byte.
inline std::vector<uint8_t> dump(const std::array<uint8_t, 6>& header, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> file(header.size() + data.size() + 2);
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(data.begin(), data.end(), file.begin() + 6);
    file[file.size() - 2] = kf::dx7Checksum(data.data(), data.size());
    file[file.size() - 1] = 0xF7;
    return file;
}

// A 32-voice bank dump; voice k is named "BANK k" (two digits).
inline std::vector<uint8_t> makeBank(uint32_t seed = 1, uint8_t channel = 0)
{
    auto data = sevenBitData(4096, seed);
    for (int k = 0; k < 32; ++k)
    {
        const std::string name = "BANK " + std::string(k < 10 ? "0" : "") + std::to_string(k);
        putName(&data[static_cast<size_t>(128 * k + 118)], name);
    }
    return dump({0xF0, 0x43, channel, 0x09, 0x20, 0x00}, data);
}

// The 155 parameters of one unpacked voice named `name`.
inline std::vector<uint8_t> makeVoiceParams(const std::string& name, uint32_t seed = 2)
{
    auto params = sevenBitData(155, seed);
    putName(&params[145], name);
    return params;
}

inline std::vector<uint8_t> makeSingle(const std::string& name = "SINGLE", uint32_t seed = 2)
{
    const auto params = makeVoiceParams(name, seed);
    return dump({0xF0, 0x43, 0x00, 0x00, 0x01, 0x1B}, params);
}

// A voice record as the state and the presets carry it (two lowercase hex digits a byte), written
// here without the plug-in's own encoder so that tests check the format rather than repeat it.
inline std::string hexOf(const kf::VoiceParams& v)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int k = 0; k < kf::VoiceParams::kSize; ++k)
    {
        s += digits[v.data()[k] >> 4];
        s += digits[v.data()[k] & 15];
    }
    return s;
}

} // namespace dx7fixtures
