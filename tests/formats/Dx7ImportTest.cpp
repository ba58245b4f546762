/*
 * Feeds DX7 files built in memory to the importer and checks the voices, names, messages and
 * presets that come out. A table of damaged files pins down the refusals and their order, and a
 * companion test proves that the undamaged files pass. Later tests follow one voice from its 128
 * packed bytes to the unpacked record, then to a display name, and at last to a preset holding the
 * record as hex text. The fixtures are deterministic, so expected values can be computed again
 * from the same seed and name.
 */
#include "formats/Dx7Import.h"
#include "formats/Dx7Presets.h"
#include "formats/VoiceHex.h"

#include "formats/Dx7Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using Bytes = std::vector<uint8_t>;

// One damaged file and the exact message it must give.
struct RejectCase
{
    // Shown by SCOPED_TRACE, since many cases share a message and it alone would not tell which
    // one failed.
    const char* what;
    // A function rather than ready bytes, so a file is built when its case runs and not during
    // static initialisation.
    std::function<Bytes()> make;
    const char* message;
};

// Takes the bytes by value, so the caller's file stays as it was. The index is not checked and
// must lie inside the file.
Bytes withByte(Bytes bytes, size_t index, uint8_t value)
{
    bytes[index] = value;
    return bytes;
}

// A bank is 6 header bytes, 4096 data bytes at 6 to 4101, the checksum at 4102 and the end byte at
// 4103. The changes go in after the checksum was computed and it is not renewed, so a changed data
// byte usually breaks the checksum rule too.
Bytes bankWith(std::initializer_list<std::pair<size_t, uint8_t>> changes)
{
    auto bytes = dx7fixtures::makeBank();
    for (const auto& [index, value] : changes)
        bytes[index] = value;
    return bytes;
}

// The same frame around 155 data bytes: data at 6 to 160, checksum at 161, end byte at 162, 163
// bytes in all. Here too the checksum stays that of the unchanged data.
Bytes singleWith(std::initializer_list<std::pair<size_t, uint8_t>> changes)
{
    auto bytes = dx7fixtures::makeSingle();
    for (const auto& [index, value] : changes)
        bytes[index] = value;
    return bytes;
}

// The two header messages differ, so a case also shows which layout the parser picked for the
// file.
const char* kBankHeader = "not a DX7 32-voice dump (header)";
const char* kSingleHeader = "not a DX7 single-voice dump (header)";
const char* kAbove127 = "a data byte above 127";
const char* kChecksum = "checksum does not match";

// Each case breaks one rule, or several to show which check comes first.
const RejectCase kRejectCases[] = {
    {"200 bytes", [] { return Bytes(200, 0); }, "not a DX7 voice file (200 bytes)"},
    {"156 bytes", [] { return Bytes(156, 0); }, "not a DX7 voice file (156 bytes)"},
    {"empty file", [] { return Bytes(); }, "not a DX7 voice file (0 bytes)"},
    {"bank one byte short", [] { return Bytes(4103, 0); }, "not a DX7 voice file (4103 bytes)"},
    {"bank start byte",
     [] {
         return bankWith({{0, 0xF1}});
     },
     kBankHeader},
    {"bank maker id",
     [] {
         return bankWith({{1, 0x42}});
     },
     kBankHeader},
    {"bank channel byte 0x10",
     [] {
         // The first value past the accepted channels: 0x0F passes in
         // FixturesAreAcceptedAsTheyAre.
         return bankWith({{2, 0x10}});
     },
     kBankHeader},
    {"bank format 0",
     [] {
         // Format 0 belongs to a single voice, but the file still has the length of a bank. The
         // bank message shows that the length picks the layout before the header is read.
         return bankWith({{3, 0x00}});
     },
     kBankHeader},
    {"bank byte count",
     [] {
         // The count is two 7-bit halves, high half first: 0x20, 0x00 is 32 * 128 = 4096. With
         // 0x01 it would read 128.
         return bankWith({{4, 0x01}});
     },
     kBankHeader},
    {"bank byte count low",
     [] {
         return bankWith({{5, 0x1B}});
     },
     kBankHeader},
    {"bank end byte",
     [] {
         // The last byte of the file is judged together with the header and shares its message.
         return bankWith({{4103, 0xF0}});
     },
     kBankHeader},
    {"bank header before data bytes",
     [] {
         // Breaks the header and the 7-bit rule at once; the header must be the one reported.
         return bankWith({{3, 0}, {100, 0x80}});
     },
     kBankHeader},
    {"bank data byte 0x80",
     [] {
         // The first data byte. The checksum no longer fits either in most cases, so the expected
         // message puts the range check ahead of the checksum.
         return bankWith({{6, 0x80}});
     },
     kAbove127},
    {"bank last voice byte 0xFF",
     [] {
         // The last data byte, 6 + 4095, so a range loop that stops one short would miss it.
         return bankWith({{4101, 0xFF}});
     },
     kAbove127},
    {"bank checksum byte 0x80",
     [] {
         // The checksum byte itself falls under the 7-bit rule and is not merely compared.
         return bankWith({{4102, 0x80}});
     },
     kAbove127},
    {"bank checksum off by one",
     []
     {
         auto b = dx7fixtures::makeBank();
         // The mask keeps the byte in range. Without it a checksum of 127 would become 128 and be
         // refused as a byte above 127; with it, it wraps to 0.
         b[4102] = static_cast<uint8_t>((b[4102] + 1) & 0x7F);
         return b;
     },
     kChecksum},
    {"bank data changed",
     []
     {
         auto b = dx7fixtures::makeBank();
         // Flipping the lowest bit keeps the byte within 7 bits and moves the sum by exactly one,
         // so the old checksum cannot match.
         b[500] ^= 0x01;
         return b;
     },
     kChecksum},
    {"single channel byte 0x10",
     [] {
         return singleWith({{2, 0x10}});
     },
     kSingleHeader},
    {"single format 9",
     [] {
         return singleWith({{3, 0x09}});
     },
     kSingleHeader},
    {"single byte count",
     [] {
         // The count 0x01, 0x1B is 128 + 27 = 155; 0x1C makes it 156.
         return singleWith({{5, 0x1C}});
     },
     kSingleHeader},
    {"single end byte",
     [] {
         return singleWith({{162, 0x00}});
     },
     kSingleHeader},
    {"single header before checksum",
     [] {
         // The channel is out of range and the checksum is overwritten as well; the header message
         // must win.
         return singleWith({{2, 0x10}, {161, 0x00}});
     },
     kSingleHeader},
    {"single data byte 0xFF",
     [] {
         return singleWith({{60, 0xFF}});
     },
     kAbove127},
    {"single checksum byte 0x80",
     [] {
         return singleWith({{161, 0x80}});
     },
     kAbove127},
    {"single checksum wrong",
     []
     {
         auto b = dx7fixtures::makeSingle();
         b[161] = static_cast<uint8_t>((b[161] + 1) & 0x7F);
         return b;
     },
     kChecksum},
    {"bare voice byte 0x80", [] { return withByte(dx7fixtures::makeVoiceParams("BARE"), 154, 0x80); },
     kAbove127},
};

} // namespace

// The expected order is length, header and end byte, 7-bit range, then checksum. Comparing the
// exact message is what fixes this order; ok() alone could not tell the checks apart. A refused
// file must also leave no voices behind.
TEST(Dx7Import, RefusesBrokenFilesWithTheFirstFailingCheck)
{
    for (const auto& c : kRejectCases)
    {
        SCOPED_TRACE(c.what);
        const auto result = kf::parseDx7File(c.make());
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.voices.empty());
        EXPECT_EQ(result.message, c.message);
    }
}

TEST(Dx7Import, FixturesAreAcceptedAsTheyAre)
{
    // The rejection cases above only mean something if the untouched files pass.
    for (uint8_t channel : {0x00, 0x0F})
        EXPECT_TRUE(kf::parseDx7File(dx7fixtures::makeBank(1, channel)).ok());
    EXPECT_TRUE(kf::parseDx7File(dx7fixtures::makeSingle()).ok());
    EXPECT_TRUE(kf::parseDx7File(dx7fixtures::makeVoiceParams("BARE")).ok());
}

// Compares the parser with a direct call of kf::unpackDx7Voice on the same bytes, so this test
// covers position and order while UnpacksEveryPackedField covers the fields.
TEST(Dx7Import, BankGivesThirtyTwoUnpackedVoicesInFileOrder)
{
    const auto file = dx7fixtures::makeBank(7);
    const auto result = kf::parseDx7File(file);
    // An ASSERT, because the loop below indexes 32 voices and would run past a shorter result.
    ASSERT_EQ(result.voices.size(), 32u);
    EXPECT_TRUE(result.message.empty());
    for (size_t k = 0; k < 32; ++k)
    {
        SCOPED_TRACE(k);
        const auto& voice = result.voices[k];
        // Voice k starts after the 6 header bytes at 6 + 128 * k, so voice 31 starts at 3974.
        EXPECT_EQ(voice.record, kf::unpackDx7Voice(&file[6 + 128 * k]));
        EXPECT_EQ(voice.name, std::string("BANK ") + (k < 10 ? "0" : "") + std::to_string(k));
        // The packed voice has no byte for this field; the importer fills in 63.
        EXPECT_EQ(voice.record[kf::VoiceParams::extra], 63);
    }
}

// The same seed and name go into both files, so params is the expected content for the framed
// voice as well as for the bare one.
TEST(Dx7Import, SingleAndBareVoicesKeepTheirBytesAndGetByte155)
{
    const auto params = dx7fixtures::makeVoiceParams("  PIANO 1 ", 9);
    const auto single = dx7fixtures::makeSingle("  PIANO 1 ", 9);
    for (const auto& file : {single, params})
    {
        const auto result = kf::parseDx7File(file);
        ASSERT_EQ(result.voices.size(), 1u);
        const auto& record = result.voices[0].record;
        for (int i = 0; i < 155; ++i)
            ASSERT_EQ(static_cast<uint8_t>(record[i]), params[static_cast<size_t>(i)]) << "byte " << i;
        EXPECT_EQ(record[155], 63);
        // Trimming touches the display name only: the loop above has just shown that the record
        // keeps the spaces at both ends.
        EXPECT_EQ(result.voices[0].name, "PIANO 1");
    }
}

// Packs a voice by hand with known values and reads each field back. Operator blocks fill bytes 0
// to 101 (6 * 17), the pitch envelope 102 to 109, the voice-wide settings 110 to 117 and the name
// 118 to 127. Block j must land in operator j, with no reversal of the order.
TEST(Dx7Import, UnpacksEveryPackedField)
{
    uint8_t packed[128] = {};
    for (int j = 0; j < 6; ++j)
    {
        uint8_t* p = packed + 17 * j;
        // Operator 2 gets 20 to 30, for example, so a shifted byte or a mixed-up operator shows as
        // a wrong number.
        for (int k = 0; k <= 10; ++k)
            p[k] = static_cast<uint8_t>(10 * j + k);
        // Binary 1110: the low two bits give 2, the next two give 3.
        p[11] = 0x0E;                                    // left curve 2, right curve 3
        // For j = 0 this is 7 * 8 + 5 = 61. Detune sits above the three bits of rate scaling.
        p[12] = static_cast<uint8_t>((j + 7) << 3 | 5);  // detune j + 7, rate scaling 5
        p[13] = static_cast<uint8_t>(j << 2 | 2);        // velocity sensitivity j, AMS 2
        p[14] = static_cast<uint8_t>(90 + j);            // output level
        p[15] = static_cast<uint8_t>((20 + j) << 1 | 1); // coarse 20 + j, fixed mode
        p[16] = static_cast<uint8_t>(40 + j);            // fine
    }
    for (int k = 0; k < 8; ++k)
        packed[102 + k] = static_cast<uint8_t>(50 + k);
    packed[110] = 31;
    packed[111] = 0x0F; // feedback 7, oscillator key sync 1
    packed[112] = 35;
    packed[113] = 36;
    packed[114] = 37;
    packed[115] = 38;
    // 80 + 8 + 1 = 89: sensitivity from bit 4 up, wave in bits 1 to 3, sync in bit 0.
    packed[116] = 5 << 4 | 4 << 1 | 1; // PMS 5, LFO wave 4, LFO key sync 1
    packed[117] = 24;
    for (int k = 0; k < 10; ++k)
        packed[118 + k] = static_cast<uint8_t>('A' + k);

    const auto r = kf::unpackDx7Voice(packed);
    using V = kf::VoiceParams;
    for (int j = 0; j < 6; ++j)
    {
        SCOPED_TRACE(j);
        for (int k = 0; k <= 10; ++k)
            EXPECT_EQ(r.op(j, k), 10 * j + k);
        EXPECT_EQ(r.op(j, V::opLeftCurve), 2);
        EXPECT_EQ(r.op(j, V::opRightCurve), 3);
        EXPECT_EQ(r.op(j, V::opRateScaling), 5);
        EXPECT_EQ(r.op(j, V::opDetune), j + 7);
        EXPECT_EQ(r.op(j, V::opAmpModSens), 2);
        EXPECT_EQ(r.op(j, V::opVelocitySens), j);
        EXPECT_EQ(r.op(j, V::opOutputLevel), 90 + j);
        EXPECT_EQ(r.op(j, V::opOscMode), 1);
        EXPECT_EQ(r.op(j, V::opCoarse), 20 + j);
        EXPECT_EQ(r.op(j, V::opFine), 40 + j);
    }
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(r[V::pitchRate1 + k], 50 + k);
    EXPECT_EQ(r[V::algorithm], 31);
    EXPECT_EQ(r[V::feedback], 7);
    EXPECT_EQ(r[V::oscKeySync], 1);
    EXPECT_EQ(r[V::lfoSpeed], 35);
    EXPECT_EQ(r[V::lfoDelay], 36);
    EXPECT_EQ(r[V::lfoPitchDepth], 37);
    EXPECT_EQ(r[V::lfoAmpDepth], 38);
    EXPECT_EQ(r[V::lfoKeySync], 1);
    EXPECT_EQ(r[V::lfoWave], 4);
    EXPECT_EQ(r[V::pitchModSens], 5);
    EXPECT_EQ(r[V::transpose], 24);
    EXPECT_EQ(kf::dx7VoiceName(r), "ABCDEFGHIJ");
    EXPECT_EQ(r[V::extra], 63);
}

// Unpacking splits bits but does not limit values to what a parameter can mean. With 0x7F in each
// byte, detune is 127 >> 3 = 15 and coarse 127 >> 1 = 63, while fields below others are masked,
// such as feedback with 127 & 7 = 7. A mask too narrow for the top field would lose bits here.
TEST(Dx7Import, ShiftedFieldsKeepTheirHighBitsWhenAllBitsAreSet)
{
    uint8_t packed[128];
    std::fill(std::begin(packed), std::end(packed), 0x7F);
    const auto r = kf::unpackDx7Voice(packed);
    using V = kf::VoiceParams;
    EXPECT_EQ(r.op(0, V::opDetune), 15);
    EXPECT_EQ(r.op(0, V::opVelocitySens), 31);
    EXPECT_EQ(r.op(0, V::opCoarse), 63);
    EXPECT_EQ(r.op(0, V::opLeftCurve), 3);
    EXPECT_EQ(r.op(0, V::opRightCurve), 3);
    EXPECT_EQ(r[V::oscKeySync], 15);
    EXPECT_EQ(r[V::feedback], 7);
    EXPECT_EQ(r[V::pitchModSens], 7);
    EXPECT_EQ(r[V::lfoWave], 7);
    EXPECT_EQ(r[V::algorithm], 127);
}

// The sum is negated modulo 128: 1 + 2 + 3 = 6 gives 128 - 6 = 122. No data gives 0, and the null
// pointer must not be read then.
TEST(Dx7Import, ChecksumIsTheSevenBitNegatedSum)
{
    const uint8_t some[] = {1, 2, 3};
    EXPECT_EQ(kf::dx7Checksum(some, 3), 122);
    const uint8_t wraps[] = {100, 100}; // (-200) mod 128 = 56
    EXPECT_EQ(kf::dx7Checksum(wraps, 2), 56);
    EXPECT_EQ(kf::dx7Checksum(nullptr, 0), 0);
    const auto data = dx7fixtures::sevenBitData(4096, 3);
    // Starting from the checksum and adding the data must reach a multiple of 128, which is the
    // property a receiver of the dump tests.
    unsigned sum = kf::dx7Checksum(data.data(), data.size());
    for (auto b : data)
        sum += b;
    EXPECT_EQ(sum % 128, 0u);
}

// Unprintable bytes become spaces one for one and only then are the ends trimmed. In the third
// case the inner control codes survive as single spaces, while the final 0x80 becomes a trailing
// space and goes.
TEST(Dx7Import, VoiceNamesTurnUnprintableBytesIntoTrimmedSpaces)
{
    struct NameCase
    {
        // Must hold 10 bytes, as the loop below reads that many from each case.
        std::vector<uint8_t> bytes;
        std::string name;
    };
    const NameCase cases[] = {
        {{'E', '.', 'P', 'I', 'A', 'N', 'O', ' ', ' ', ' '}, "E.PIANO"},
        {{' ', ' ', 'B', 'A', 'S', 'S', ' ', '2', ' ', ' '}, "BASS 2"},
        {{'A', 0x01, 'B', 0x7F, 'C', 0x0A, 'D', 0x1F, 'E', 0x80}, "A B C D E"},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
        {{' ', 0x09, 0x0D, ' ', 0x7F, ' ', ' ', 0x1B, ' ', ' '}, ""},
        {{'~', '!', '"', '#', '$', '%', '&', '\'', '<', '>'}, "~!\"#$%&'<>"},
    };
    for (const auto& c : cases)
    {
        // The record holds signed bytes, so 0x80 arrives as -128 and must still count as
        // unprintable.
        kf::VoiceParams record;
        for (int i = 0; i < 10; ++i)
            record[kf::VoiceParams::name + i] = static_cast<int8_t>(c.bytes[static_cast<size_t>(i)]);
        EXPECT_EQ(kf::dx7VoiceName(record), c.name);
    }
}

TEST(Dx7Import, ImportedVoicesBecomeSyxPresetsWithFallbackNames)
{
    auto file = dx7fixtures::makeBank(4);
    // Voice 1 (position 1) gets a name of control codes only, voice 12 an all-space name.
    for (int i = 0; i < 10; ++i)
    {
        file[6 + 118 + static_cast<size_t>(i)] = 0x01;
        file[6 + 128 * 11 + 118 + static_cast<size_t>(i)] = ' ';
    }
    // The names are part of the summed data, so without a new checksum the parser would refuse the
    // file.
    file[4102] = kf::dx7Checksum(&file[6], 4096);
    const auto parsed = kf::parseDx7File(file);
    ASSERT_TRUE(parsed.ok()) << parsed.message;

    const auto document = kf::documentFromDx7Voices(parsed.voices);
    EXPECT_FALSE(document.isPack);
    ASSERT_EQ(document.presets.size(), 32u);
    // Fallback numbers count from one and have at least two digits, whereas the fixture's own
    // names count from zero: position 1 is "BANK 01" but position 0 falls back to "Voice 01".
    EXPECT_EQ(document.presets[0].name, "Voice 01");
    EXPECT_EQ(document.presets[1].name, "BANK 01");
    EXPECT_EQ(document.presets[11].name, "Voice 12");
    for (size_t k = 0; k < 32; ++k)
    {
        const auto& preset = document.presets[k];
        EXPECT_EQ(preset.category, "SYX");
        EXPECT_TRUE(preset.params.empty());
        // Decoding the preset's hex text must give back the parsed record, so nothing is lost on
        // the way into a preset.
        const auto record = kf::hexToVoice(preset.voice);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(*record, parsed.voices[k].record);
    }
    // The number is used as passed, and a third digit is not cut off.
    EXPECT_EQ(kf::presetFromDx7Voice(kf::Dx7Voice{"", {}}, 123).name, "Voice 123");
}
