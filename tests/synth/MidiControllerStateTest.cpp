/*
 * Drives MidiControllerState with raw MIDI messages and checks the bend ranges, MPE zones,
 * controller readings, program requests and change flag that follow from them. Small builders turn
 * a channel and values into messages, play() feeds them in order to one state object, and the
 * tests read the result through its getters. Most tests are tables whose rows each start from a
 * fresh object, so a row has to send everything its result depends on. One test drives RpnDecoder
 * directly with controller numbers and values instead of whole messages. The last tests send
 * malformed and random bytes and check that readings stay at rest or within their limits.
 */
#include "synth/MidiControllerState.h"
#include "synth/RpnDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

using kf::MidiControllerState;
using kf::MpeZones;

// Adding a member such as std::vector or std::string would fail here at compile time, because
// copying those is not trivial.
static_assert(std::is_trivially_copyable_v<MidiControllerState>,
              "the controller state is plain fixed-size data: the audio thread keeps it without allocating");

// One message as handleMessage() takes it: a buffer and how many of its bytes count. The buffer
// holds three bytes whatever the size, so a two-byte message carries a filler, and the malformed
// cases can claim a size shorter than the status byte calls for.
struct Msg
{
    uint8_t bytes[3];
    int size;
};

// Channels are 0..15 as in the class.
Msg cc(int ch, int number, int value)
{
    // The high four bits of the status byte are the message type and the low four the channel, so
    // channel 3 gives 0xB3. Nothing is masked: callers must keep the channel in 0..15 and both
    // data values in 0..127, since a data byte with its top bit set reads as a status byte.
    return {{uint8_t(0xB0 | ch), uint8_t(number), uint8_t(value)}, 3};
}
// Takes the 14-bit wheel position, 0..16383 with 8192 at rest, and sends the low seven bits first.
// For 9000 the data bytes are 40 and 70, since 70 * 128 + 40 = 9000.
Msg wheel(int ch, int value)
{
    return {{uint8_t(0xE0 | ch), uint8_t(value & 0x7F), uint8_t(value >> 7)}, 3};
}
Msg channelPressure(int ch, int value)
{
    // Channel pressure has a single data byte, so the size is 2 and the last byte is filler.
    return {{uint8_t(0xD0 | ch), uint8_t(value), 0}, 2};
}
Msg program(int ch, int value)
{
    return {{uint8_t(0xC0 | ch), uint8_t(value), 0}, 2};
}
// The velocity is fixed because notes serve here only as messages that must leave the controller
// readings alone.
Msg noteOn(int ch, int key)
{
    return {{uint8_t(0x90 | ch), uint8_t(key), 100}, 3};
}

// The usual way a sender writes a registered parameter: select MSB, LSB, then data MSB.
std::vector<Msg> rpn(int ch, int param, int msb)
{
    // The parameter number is split into seven-bit halves, so 6 becomes CC 101 with 0 and CC 100
    // with 6. Both must precede CC 6, because data entry lands on whatever is selected when it
    // arrives. The parameter stays selected afterwards, and some rows rely on that by appending a
    // bare data byte.
    return {cc(ch, 101, param >> 7), cc(ch, 100, param & 0x7F), cc(ch, 6, msb)};
}
std::vector<Msg> rpn(int ch, int param, int msb, int lsb)
{
    auto m = rpn(ch, param, msb);
    // The LSB has to come after the data MSB: a new MSB clears the earlier LSB, so cents sent
    // first would be lost.
    m.push_back(cc(ch, 38, lsb));
    return m;
}
// Joins two sequences in playing order. A bare brace list cannot be an operand of +, which is why
// the tables write std::vector{...} around appended messages.
std::vector<Msg> operator+(std::vector<Msg> a, const std::vector<Msg>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Feeds all messages to the same object, so a selected parameter, a zone or a bank carries over
// from one message to the next and from one play() call to the next.
void play(MidiControllerState& s, const std::vector<Msg>& msgs)
{
    for (const Msg& m : msgs)
        s.handleMessage(m.bytes, m.size);
}

// Parameter numbers as rpn() takes them, MSB * 128 + LSB. Both are below 128, so their select MSB
// is 0.
constexpr int kPitchBendSensitivity = 0;
constexpr int kMpeConfiguration = 6;

// ---------------------------------------------------------------------------------------------
// Bend range: RPN 0, half-sent sequences and NRPN noise.

struct RangeCase
{
    // Printed when a check fails, since all rows share the same source line in the loop.
    const char* name;
    std::vector<Msg> msgs;
    // The channel that is read back, which need not be the one the messages went to.
    int channel;
    float range;
};

// A fresh object has a range of 2 semitones, so an expected 2.0 mostly means that the data bytes
// did not reach the range. The range is the data MSB in semitones plus the LSB in cents: 12 and 50
// give 12.5. An LSB of 120 is first held to 99, giving 12.99, and the sum is limited to 96, so 96
// and 50 still give 96.
TEST(MidiControllerState, BendRangeFollowsCompleteRpn0OnItsChannelOnly)
{
    // Rows about the selection send a data value that would show if it got through: in "only the
    // select MSB" a wrongly accepted 12 would move the range from 2 to 12. Rows where the
    // selection must survive end on the value of the last data byte, such as 5 after all notes
    // off.
    const std::vector<RangeCase> cases = {
        {"default", {}, 3, 2.0f},
        {"semitones", rpn(3, kPitchBendSensitivity, 12), 3, 12.0f},
        {"other channel untouched", rpn(3, kPitchBendSensitivity, 12), 4, 2.0f},
        {"semitones and cents", rpn(3, kPitchBendSensitivity, 12, 50), 3, 12.5f},
        {"cents byte beyond 99 counts as 99", rpn(3, kPitchBendSensitivity, 12, 120), 3, 12.99f},
        {"clamped to 96", rpn(3, kPitchBendSensitivity, 127), 3, 96.0f},
        {"96 and cents clamped to 96", rpn(3, kPitchBendSensitivity, 96, 50), 3, 96.0f},
        {"zero allowed", rpn(3, kPitchBendSensitivity, 0), 3, 0.0f},
        {"select bytes in either order", {cc(3, 100, 0), cc(3, 101, 0), cc(3, 6, 7)}, 3, 7.0f},
        {"stays selected for a later write", rpn(3, kPitchBendSensitivity, 24) + std::vector{cc(3, 6, 5)}, 3,
         5.0f},
        {"cents alone keep the semitones", {cc(3, 101, 0), cc(3, 100, 0), cc(3, 38, 25)}, 3, 2.25f},
        {"semitones clear earlier cents", rpn(3, kPitchBendSensitivity, 4, 50) + std::vector{cc(3, 6, 5)}, 3,
         5.0f},
        {"data entry without selection", {cc(3, 6, 12), cc(3, 38, 10)}, 3, 2.0f},
        {"only the select MSB", {cc(3, 101, 0), cc(3, 6, 12)}, 3, 2.0f},
        {"only the select LSB", {cc(3, 100, 0), cc(3, 6, 12)}, 3, 2.0f},
        {"NRPN 0/0 data", {cc(3, 99, 0), cc(3, 98, 0), cc(3, 6, 12), cc(3, 38, 3)}, 3, 2.0f},
        {"NRPN after RPN takes over",
         {cc(3, 101, 0), cc(3, 100, 0), cc(3, 99, 0), cc(3, 98, 0), cc(3, 6, 12)},
         3,
         2.0f},
        {"RPN MSB after NRPN is half an RPN",
         {cc(3, 99, 0), cc(3, 98, 0), cc(3, 101, 0), cc(3, 6, 12)},
         3,
         2.0f},
        {"RPN LSB after NRPN is half an RPN",
         {cc(3, 99, 0), cc(3, 98, 0), cc(3, 100, 0), cc(3, 6, 12)},
         3,
         2.0f},
        {"null RPN closes the sequence",
         rpn(3, kPitchBendSensitivity, 12) + std::vector{cc(3, 101, 127), cc(3, 100, 127), cc(3, 6, 5)}, 3,
         12.0f},
        {"increment and decrement ignored",
         rpn(3, kPitchBendSensitivity, 12) + std::vector{cc(3, 96, 1), cc(3, 96, 0), cc(3, 97, 0)}, 3, 12.0f},
        {"another RPN's data does not touch the range", rpn(3, 1, 12, 3), 3, 2.0f},
        {"Reset All Controllers deselects",
         {cc(3, 101, 0), cc(3, 100, 0), cc(3, 121, 0), cc(3, 6, 5)},
         3,
         2.0f},
        {"Reset All Controllers keeps the range",
         rpn(3, kPitchBendSensitivity, 12) + std::vector{cc(3, 121, 0)}, 3, 12.0f},
        {"all notes off keeps the selection",
         {cc(3, 101, 0), cc(3, 100, 0), cc(3, 123, 0), cc(3, 6, 5)},
         3,
         5.0f},
    };
    for (const RangeCase& c : cases)
    {
        MidiControllerState s;
        play(s, c.msgs);
        EXPECT_FLOAT_EQ(s.bendRangeSemitones(c.channel), c.range) << c.name;
    }
}

// The setting is what a channel reads until RPN 0 or a zone gives it a range. Channel 5 gets 7
// before the setting changes and keeps it, while channel 4 has received nothing and follows each
// new setting.
TEST(MidiControllerState, BendRangeSettingAppliesWhereNoRpn0OrZoneHasSpoken)
{
    MidiControllerState s;
    play(s, rpn(5, kPitchBendSensitivity, 7));
    s.setBendRangeSetting(12);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(4), 12.0f);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(5), 7.0f) << "RPN 0 overrides the setting";

    // The setting has narrower limits than RPN 0: it is held to 1..24 semitones, so 0 reads as 1
    // and 99 as 24, whereas RPN 0 may set anything from 0 to 96.
    s.setBendRangeSetting(0);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(4), 1.0f);
    s.setBendRangeSetting(99);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(4), 24.0f);

    // Cents alone on a channel that follows the setting build on the setting's semitones.
    play(s, {cc(6, 101, 0), cc(6, 100, 0), cc(6, 38, 50)});
    // The limited setting of 24 is still in force here, and the data LSB of 50 adds half a
    // semitone to it.
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(6), 24.5f);
}

// Looks at the selection in two ways: through selectedParameter(), and through the parameter named
// in the Write that each data byte returns. In both, -1 means that no registered parameter is
// selected. A complete selection is MSB * 128 + LSB, so 3 and 5 give 389.
TEST(RpnDecoder, DataLandsOnlyOnACompletelySelectedRegisteredParameter)
{
    struct SelectCase
    {
        const char* name;
        // Controller number and value in order of arrival. There is no channel, because a decoder
        // follows a single stream of controllers.
        std::vector<std::pair<int, int>> controllers;
        int selected;
    };
    // One new LSB is enough to move a complete selection from 389 to 393, but after an NRPN a
    // single RPN byte selects nothing. The last row includes CC 6, since writing data must not end
    // the selection.
    const std::vector<SelectCase> cases = {
        {"nothing", {}, -1},
        {"both bytes", {{101, 3}, {100, 5}}, 3 * 128 + 5},
        {"a new LSB keeps the MSB", {{101, 3}, {100, 5}, {100, 9}}, 3 * 128 + 9},
        {"MSB only", {{101, 3}}, -1},
        {"LSB only", {{100, 5}}, -1},
        {"null", {{101, 3}, {100, 5}, {101, 127}, {100, 127}}, -1},
        {"NRPN", {{99, 3}, {98, 5}}, -1},
        {"RPN after NRPN needs both bytes", {{99, 3}, {98, 5}, {100, 5}}, -1},
        {"other controllers leave it", {{101, 3}, {100, 5}, {7, 1}, {96, 1}, {97, 1}, {6, 2}}, 3 * 128 + 5},
    };
    for (const SelectCase& c : cases)
    {
        kf::RpnDecoder d;
        for (const auto& [number, value] : c.controllers)
            d.controller(number, value);
        // Read before the two data bytes go in, so this reflects the row's own controllers only.
        EXPECT_EQ(d.selectedParameter(), c.selected) << c.name;
        // The values 17 and 18 differ so that a swapped MSB and LSB would show. The LSB follows
        // the MSB without a new select, so it also checks that the first write kept the selection.
        const kf::RpnDecoder::Write msb = d.controller(6, 17);
        const kf::RpnDecoder::Write lsb = d.controller(38, 18);
        EXPECT_EQ(msb.parameter, c.selected) << c.name;
        EXPECT_EQ(lsb.parameter, c.selected) << c.name;
        // For a write without a parameter only the -1 is checked; its byte kind and value are left
        // open.
        if (c.selected >= 0)
        {
            EXPECT_TRUE(msb.byte == kf::RpnDecoder::DataByte::Msb && msb.value == 17) << c.name;
            EXPECT_TRUE(lsb.byte == kf::RpnDecoder::DataByte::Lsb && lsb.value == 18) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// MPE zones: RPN 6 on both masters, overlap, turning off, the setting.

// One character per channel 0..15: 'L'/'U' the lower/upper master, 'l'/'u' their members, '.'
// outside both zones.
void expectLayout(const MidiControllerState& s, const std::string& layout, const char* name)
{
    // Stops before the loop can index past the end of a short string. ASSERT returns from this
    // helper only, so the calling test goes on.
    ASSERT_EQ(layout.size(), 16u);
    for (int ch = 0; ch < 16; ++ch)
    {
        const char c = layout[static_cast<size_t>(ch)];
        // A master counts as its own master: channel 0 for the lower zone, channel 15 for the
        // upper one, and -1 outside both. isMpeMember() is false for masters, so 'L' and 'l'
        // differ in that reading and in the range, not in the master.
        const int master = c == 'L' || c == 'l' ? 0 : c == 'U' || c == 'u' ? 15 : -1;
        EXPECT_EQ(s.isMpeMember(ch), c == 'l' || c == 'u') << name << ", channel " << ch;
        EXPECT_EQ(s.zoneMasterOf(ch), master) << name << ", channel " << ch;
        // Setting a zone gives its members 48 and its master 2; channels outside follow the
        // setting (2 by default).
        const float range = c == 'l' || c == 'u' ? 48.0f : 2.0f;
        // This fits only states whose setting is 2 and where no range from RPN 0 is in force. A
        // test that changes either has to check its ranges itself.
        EXPECT_FLOAT_EQ(s.bendRangeSemitones(ch), range) << name << ", channel " << ch;
    }
}

// RPN 6 on channel 0 sets how many members the lower zone has, counted up from channel 1; on
// channel 15 it does so for the upper zone, counted down from 14. The zone configured last gets
// its channels and the other one gives way: after lower 5, an upper 12 covers channels 3..14, so
// the lower zone keeps 1 and 2.
TEST(MidiControllerState, Rpn6ConfiguresZonesWithoutOverlap)
{
    struct ZoneCase
    {
        const char* name;
        std::vector<Msg> msgs;
        std::string layout;
    };
    // Two zones can share at most 14 members, because each needs its master. Lower 13 therefore
    // cuts an upper zone of 10 to one member. Lower 14 leaves it none, so it goes off and channel
    // 15 lies outside, and lower 15 takes channel 15 as a member too.
    const std::vector<ZoneCase> cases = {
        {"none", {}, "................"},
        {"lower 5", rpn(0, kMpeConfiguration, 5), "Llllll.........."},
        {"upper 3", rpn(15, kMpeConfiguration, 3), "............uuuU"},
        {"both", rpn(0, kMpeConfiguration, 5) + rpn(15, kMpeConfiguration, 3), "Llllll......uuuU"},
        {"lower takes every channel", rpn(0, kMpeConfiguration, 15), "Llllllllllllllll"},
        {"larger counts clamp to 15", rpn(0, kMpeConfiguration, 100), "Llllllllllllllll"},
        {"upper 15", rpn(15, kMpeConfiguration, 15), "uuuuuuuuuuuuuuuU"},
        {"upper shrinks the lower", rpn(0, kMpeConfiguration, 5) + rpn(15, kMpeConfiguration, 12),
         "LlluuuuuuuuuuuuU"},
        {"lower 14 turns the upper off", rpn(15, kMpeConfiguration, 10) + rpn(0, kMpeConfiguration, 14),
         "Lllllllllllllll."},
        {"lower 13 leaves the upper one member",
         rpn(15, kMpeConfiguration, 10) + rpn(0, kMpeConfiguration, 13), "LllllllllllllluU"},
        {"zero turns a zone off", rpn(0, kMpeConfiguration, 7) + rpn(0, kMpeConfiguration, 0),
         "................"},
        {"off leaves the other zone",
         rpn(0, kMpeConfiguration, 3) + rpn(15, kMpeConfiguration, 2) + rpn(0, kMpeConfiguration, 0),
         ".............uuU"},
        {"only masters configure", rpn(5, kMpeConfiguration, 5), "................"},
        {"the data LSB does not configure", {cc(0, 101, 0), cc(0, 100, 6), cc(0, 38, 5)}, "................"},
        {"NRPN 6 does not configure", {cc(0, 99, 0), cc(0, 98, 6), cc(0, 6, 5)}, "................"},
    };
    for (const ZoneCase& c : cases)
    {
        MidiControllerState s;
        play(s, c.msgs);
        expectLayout(s, c.layout, c.name);
    }
}

// The steps build on one another in a single object. The setting of 7 differs from the zone values
// 48 and 2 and from the ranges sent by RPN 0, so each reading tells where it came from.
TEST(MidiControllerState, ZoneConfigurationResetsItsOwnRangesAndReleasesChannelsToTheSetting)
{
    MidiControllerState s;
    s.setBendRangeSetting(7);
    // The zone message must come first: configuring a zone resets its ranges and would discard the
    // three RPN 0 values if it followed them.
    play(s, rpn(15, kMpeConfiguration, 3) // members 12..14
                + rpn(12, kPitchBendSensitivity, 10) + rpn(14, kPitchBendSensitivity, 20) +
                rpn(15, kPitchBendSensitivity, 1));
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(12), 10.0f) << "RPN 0 on a member changes its range";

    // A lower zone of 12 takes channel 12; the upper zone keeps 13 and 14 and their ranges.
    play(s, rpn(0, kMpeConfiguration, 12));
    EXPECT_EQ(s.zones().members(MpeZones::Side::Upper), 2);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(0), 2.0f);
    // Channel 12 had 10 from RPN 0, and moving to the lower zone replaces that with the member
    // range. Channels 14 and 15 stay in the upper zone, which only shrank, so they keep 20 and 1.
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(12), 48.0f);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(14), 20.0f);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(15), 1.0f);

    // Sending the same configuration again resets the zone's ranges.
    play(s, rpn(15, kMpeConfiguration, 2));
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(14), 48.0f);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(15), 2.0f);

    // Turning the upper zone off returns its channels to the setting.
    play(s, rpn(15, kMpeConfiguration, 0));
    for (int ch : {13, 14, 15})
        EXPECT_FLOAT_EQ(s.bendRangeSemitones(ch), 7.0f) << ch;
    // Channel 5 is one of the lower members 1..12, so switching the upper zone off must not touch
    // it.
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(5), 48.0f);
}

// Changing the setting acts on the zones at that moment: true replaces the upper zone of 4 with a
// lower zone of 15 members, and false removes zones whether the setting or a controller made them.
TEST(MidiControllerState, MpeSettingMakesAFullLowerZoneAndTurnsEveryZoneOff)
{
    MidiControllerState s;
    play(s, rpn(15, kMpeConfiguration, 4));
    s.setMpeEnabled(true);
    expectLayout(s, "Llllllllllllllll", "on");

    // Handing the same setting over again changes nothing: RPN 0 on a member survives it.
    play(s, rpn(3, kPitchBendSensitivity, 24));
    s.setMpeEnabled(true);
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(3), 24.0f);

    s.setMpeEnabled(false);
    // Channel 3 held 24 from RPN 0 until now. The layout check expects 2 there, so it also shows
    // that leaving a zone drops a range set inside it.
    expectLayout(s, "................", "off");

    // Off also turns off a zone a controller configured while the setting was on.
    s.setMpeEnabled(true);
    play(s, rpn(15, kMpeConfiguration, 3));
    // The upper zone of 3 leaves the lower one at most 11 members, so this has to clear two zones
    // at once.
    s.setMpeEnabled(false);
    EXPECT_FALSE(s.zones().anyZone());
}

// ---------------------------------------------------------------------------------------------
// Pitch wheel and its summing in a zone.

TEST(MidiControllerState, WheelSpansExactlyTheChannelsRangeBothWays)
{
    struct WheelCase
    {
        int rangeSemitones;
        int wheel;
        float semitones;
    };
    // There are 8192 steps below the centre but only 8191 above it, so each side is scaled by its
    // own count. Dividing both by 8192 would stop a range of 12 at about 11.9985 for 16383.
    // Downwards, 4096 is exactly half-way and gives -6.
    const std::vector<WheelCase> cases = {
        {2, 8192, 0.0f},
        {2, 16383, 2.0f},
        {2, 0, -2.0f},
        {12, 16383, 12.0f},
        {12, 0, -12.0f},
        {12, 4096, -6.0f},
        {24, 8191, -24.0f / 8192.0f},
        {24, 8193, 24.0f / 8191.0f},
        {0, 16383, 0.0f},
    };
    for (const WheelCase& c : cases)
    {
        MidiControllerState s;
        play(s, rpn(2, kPitchBendSensitivity, c.rangeSemitones) + std::vector{wheel(2, c.wheel)});
        EXPECT_EQ(s.pitchWheel(2), c.wheel);
        EXPECT_NEAR(s.channelBendSemitones(2), c.semitones, 1e-5f) << c.rangeSemitones << " " << c.wheel;
        EXPECT_FLOAT_EQ(s.noteBendSemitones(2), s.channelBendSemitones(2)) << "outside a zone: its own bend";
    }
}

// A member's note bends by its own wheel in its own range, 48 here, plus its master's wheel in the
// master's range, 2 here.
TEST(MidiControllerState, MemberNotesAddTheirMastersBend)
{
    MidiControllerState s;
    play(s, rpn(0, kMpeConfiguration, 4) + rpn(15, kMpeConfiguration, 4));
    // The two masters are pushed in opposite directions so that adding the wrong one would show:
    // channel 1 gets -48 + 2 = -46 and channel 14 gets 48 - 2 = 46. With four members on each
    // side, channel 7 lies outside both zones.
    play(s, {wheel(0, 16383), wheel(1, 0), wheel(2, 16383), wheel(15, 0), wheel(14, 16383), wheel(7, 16383)});

    EXPECT_FLOAT_EQ(s.noteBendSemitones(1), -48.0f + 2.0f);
    EXPECT_FLOAT_EQ(s.noteBendSemitones(2), 48.0f + 2.0f);
    EXPECT_FLOAT_EQ(s.noteBendSemitones(3), 2.0f) << "a member at rest still follows its master";
    EXPECT_FLOAT_EQ(s.noteBendSemitones(14), 48.0f - 2.0f) << "upper members follow channel 15";
    EXPECT_FLOAT_EQ(s.noteBendSemitones(0), 2.0f) << "a master's note bends by its own wheel only";
    EXPECT_FLOAT_EQ(s.noteBendSemitones(7), 2.0f) << "outside the zones the masters do nothing";

    // The master's wheel counts in the master's range, not the member's.
    play(s, rpn(0, kPitchBendSensitivity, 12));
    // Channel 3's own wheel is at rest, so this is the master's part alone. The wheel was not sent
    // again, so a new range applies to the position already held.
    EXPECT_FLOAT_EQ(s.noteBendSemitones(3), 12.0f);
}

// ---------------------------------------------------------------------------------------------
// Wheel, pressure, slide and pedal, and their routing in a zone.

TEST(MidiControllerState, ModWheelIsFourteenBitWithSevenBitFullTravelAtOne)
{
    struct ModCase
    {
        std::vector<Msg> msgs;
        float value;
    };
    // The value is (MSB * 128 + LSB) / (127 * 128), so an MSB of 127 reaches 1 without any LSB.
    // Adding an LSB of 127 would give 16383 / 16256, about 1.008, which is why the result has to
    // be limited to 1.
    const std::vector<ModCase> cases = {
        {{}, 0.0f},
        {{cc(0, 1, 127)}, 1.0f},
        {{cc(0, 1, 64)}, 64.0f / 127.0f},
        {{cc(0, 1, 64), cc(0, 33, 64)}, (64 * 128 + 64) / (127.0f * 128.0f)},
        {{cc(0, 1, 127), cc(0, 33, 127)}, 1.0f},
        {{cc(0, 1, 64), cc(0, 33, 64), cc(0, 1, 10)}, 10.0f / 127.0f}, // the MSB clears the LSB
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        MidiControllerState s;
        play(s, cases[i].msgs);
        EXPECT_FLOAT_EQ(s.modWheel(0), cases[i].value) << "case " << i;
    }
}

// Below the centre the expected value is the byte divided by 128, which puts 64 at exactly 0.5;
// dividing by 127 would put it near 0.504. The top byte, 127, must still reach 1.
TEST(MidiControllerState, SlideRestsAtExactlyTheCentre)
{
    const std::vector<std::pair<int, float>> cases = {{0, 0.0f}, {32, 0.25f}, {64, 0.5f}, {127, 1.0f}};
    for (const auto& [value, expected] : cases)
    {
        MidiControllerState s;
        EXPECT_EQ(s.slide(9), 0.5f);
        play(s, {cc(9, 74, value)});
        EXPECT_FLOAT_EQ(s.slide(9), expected) << value;
        // Nothing was sent on channel 8, so a slide must not spill over to a neighbour.
        EXPECT_EQ(s.slide(8), 0.5f);
    }
}

TEST(MidiControllerState, MastersWheelAndPedalReachTheirMembersAndPressureTakesTheStronger)
{
    MidiControllerState s;
    s.setMpeEnabled(true);
    // Member 3 presses harder than the master, 100 against 40, and member 4 more softly, 10
    // against 40, so both outcomes of the maximum occur. Member 5 sends nothing and reads the
    // master's 40. Member 3's pedal is up while the master's is down, so the reading shows whose
    // pedal counts.
    play(s, {cc(0, 1, 127), cc(0, 64, 127), channelPressure(0, 40),             // master
             cc(3, 1, 10), cc(3, 64, 0), channelPressure(3, 100), cc(3, 74, 0), // member 3
             cc(4, 64, 127), channelPressure(4, 10)});                          // member 4

    EXPECT_FLOAT_EQ(s.modWheel(3), 1.0f) << "a member's own wheel is not used";
    EXPECT_TRUE(s.sustain(3)) << "the master's pedal holds its members";
    EXPECT_FLOAT_EQ(s.pressure(3), 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(s.pressure(4), 40.0f / 127.0f);
    EXPECT_FLOAT_EQ(s.pressure(5), 40.0f / 127.0f);
    EXPECT_FLOAT_EQ(s.slide(3), 0.0f);
    EXPECT_FLOAT_EQ(s.slide(4), 0.5f) << "slide is the member's own";

    // Only the master lifts its pedal. Channel 4's own pedal is still down from the first batch,
    // which is what makes the false reading tell something.
    play(s, {cc(0, 64, 0)});
    EXPECT_FALSE(s.sustain(4)) << "a member's own pedal is not used";

    // Without zones each channel keeps its own.
    s.setMpeEnabled(false);
    // No message follows the switch, so these values must have been stored per channel while the
    // zone was hiding them.
    EXPECT_FLOAT_EQ(s.modWheel(3), 10.0f / 127.0f);
    EXPECT_TRUE(s.sustain(4));
    EXPECT_FLOAT_EQ(s.pressure(4), 10.0f / 127.0f);
}

TEST(MidiControllerState, ResetAllControllersRestsTheChannelAndKeepsRangeSlideAndBank)
{
    MidiControllerState s;
    // Channel 2 gets a non-resting value for each reading checked below, so a reset that left one
    // out would show. The RPN also leaves the bend range selected, which the later data byte needs
    // as a probe.
    const std::vector<Msg> setUp =
        rpn(2, kPitchBendSensitivity, 12) +
        std::vector{wheel(2, 0),    cc(2, 1, 90),  cc(2, 33, 5), channelPressure(2, 90),
                    cc(2, 64, 127), cc(2, 74, 10), cc(2, 0, 1)};
    play(s, setUp);
    play(s, rpn(3, kPitchBendSensitivity, 5) + std::vector{wheel(3, 0), cc(3, 64, 127)});
    play(s, {cc(2, 121, 0)});

    EXPECT_EQ(s.pitchWheel(2), 8192);
    EXPECT_FLOAT_EQ(s.channelBendSemitones(2), 0.0f);
    EXPECT_FLOAT_EQ(s.modWheel(2), 0.0f);
    EXPECT_FLOAT_EQ(s.pressure(2), 0.0f);
    EXPECT_FALSE(s.sustain(2));
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(2), 12.0f);
    EXPECT_FLOAT_EQ(s.slide(2), 10.0f / 128.0f);
    // If the selection had survived the reset, the data byte would set the range to 1. The program
    // change picks up the bank MSB sent before the reset, giving 1 * 128 * 128 + 3 = 16387.
    play(s, {cc(2, 6, 1), program(2, 3)});
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(2), 12.0f) << "no parameter selected any more";
    EXPECT_EQ(s.takeProgramRequest(), 128 * 128 + 3) << "the bank stays";

    EXPECT_FLOAT_EQ(s.channelBendSemitones(3), -5.0f) << "other channels untouched";
    EXPECT_TRUE(s.sustain(3));

    // This reaches channel 3, which the CC 121 on channel 2 had left alone, and like that message
    // it keeps the range from RPN 0.
    s.resetControllers();
    EXPECT_FLOAT_EQ(s.channelBendSemitones(3), 0.0f);
    EXPECT_FALSE(s.sustain(3));
    EXPECT_FLOAT_EQ(s.bendRangeSemitones(3), 5.0f);
}

// ---------------------------------------------------------------------------------------------
// Program requests.

TEST(MidiControllerState, ProgramRequestsCarryTheChannelsBank)
{
    struct ProgramCase
    {
        const char* name;
        std::vector<Msg> msgs;
        int request;
    };
    // A request is one number, (bank MSB * 128 + bank LSB) * 128 + program: 1, 2 and 127 give 130
    // * 128 + 127 = 16767. Banks are kept per channel, but there is a single pending request for
    // all channels, so in "the latest wins" channel 1's 134 replaces channel 0's 5.
    const std::vector<ProgramCase> cases = {
        {"none", {}, MidiControllerState::kNoProgramRequest},
        {"program alone", {program(0, 5)}, 5},
        {"bank MSB", {cc(0, 0, 1), program(0, 5)}, 1 * 128 * 128 + 5},
        {"bank LSB", {cc(0, 32, 2), program(0, 5)}, 2 * 128 + 5},
        {"bank MSB and LSB", {cc(0, 0, 1), cc(0, 32, 2), program(0, 127)}, (1 * 128 + 2) * 128 + 127},
        {"the largest", {cc(0, 0, 127), cc(0, 32, 127), program(0, 127)}, 128 * 128 * 128 - 1},
        {"bank is per channel", {cc(2, 0, 1), program(3, 5)}, 5},
        {"bank waits for a program", {cc(0, 32, 2)}, MidiControllerState::kNoProgramRequest},
        {"the latest wins", {program(0, 5), cc(1, 32, 1), program(1, 6)}, 128 + 6},
        {"bank stays for later programs", {cc(0, 32, 1), program(0, 5), program(0, 9)}, 128 + 9},
    };
    for (const ProgramCase& c : cases)
    {
        MidiControllerState s;
        play(s, c.msgs);
        // programRequest() only looks, while takeProgramRequest() also clears, so the look has to
        // come first.
        EXPECT_EQ(s.programRequest(), c.request) << c.name;
        EXPECT_EQ(s.takeProgramRequest(), c.request) << c.name;
        EXPECT_EQ(s.takeProgramRequest(), MidiControllerState::kNoProgramRequest) << c.name << ": taken once";
    }
}

// ---------------------------------------------------------------------------------------------
// The default path: with none of these messages everything reads as before.

void expectDefaults(const MidiControllerState& s, const char* when)
{
    // Runs one past each end on purpose: -1 and 16 are no channels and must read like a channel at
    // rest.
    for (int ch = -1; ch <= 16; ++ch)
    {
        EXPECT_EQ(s.pitchWheel(ch), 8192) << when << ", channel " << ch;
        EXPECT_EQ(s.noteBendSemitones(ch), 0.0f) << when << ", channel " << ch;
        EXPECT_EQ(s.modWheel(ch), 0.0f) << when << ", channel " << ch;
        EXPECT_EQ(s.pressure(ch), 0.0f) << when << ", channel " << ch;
        EXPECT_EQ(s.slide(ch), 0.5f) << when << ", channel " << ch;
        EXPECT_FALSE(s.sustain(ch)) << when << ", channel " << ch;
        EXPECT_FALSE(s.isMpeMember(ch)) << when << ", channel " << ch;
    }
}

TEST(MidiControllerState, NotesAndIgnoredMessagesLeaveTheDefaultsAndChangeNothing)
{
    MidiControllerState s;
    expectDefaults(s, "new");
    // The flag starts out false, so the check at the end speaks only for the calls in between.
    EXPECT_FALSE(s.takeChanged());

    s.setMpeEnabled(false);
    // Both settings are handed the values they already have, which must not count as a change.
    s.setBendRangeSetting(MidiControllerState::kDefaultBendRangeSetting);
    // Some of these are remembered without moving a reading, such as the bank and the program
    // request, and the data byte 9 goes to an NRPN. Others repeat the resting value, like wheel
    // 8192 and slide 64. A pedal value of 10 is still below the point where the pedal counts as
    // down.
    play(s, {noteOn(0, 60),
             {{0x80, 60, 0}, 3},
             {{0xA0, 60, 90}, 3},
             cc(0, 123, 0),
             cc(0, 120, 0),
             cc(0, 7, 100),
             cc(0, 10, 3),
             cc(0, 0, 3),
             program(0, 4),
             cc(0, 99, 0),
             cc(0, 98, 0),
             cc(0, 6, 9),
             wheel(0, 8192),
             cc(0, 74, 64),
             cc(0, 64, 10),
             cc(0, 121, 0)});
    expectDefaults(s, "after notes and ignored messages");
    EXPECT_FALSE(s.takeChanged());
}

// Reading the flag also clears it, so the second call in each row must return false although the
// reading is still away from rest.
TEST(MidiControllerState, ChangedFlagReportsEachChangeOnce)
{
    const std::vector<std::pair<const char*, std::vector<Msg>>> cases = {
        {"wheel", {wheel(4, 9000)}},
        {"mod wheel", {cc(4, 1, 1)}},
        {"mod wheel LSB", {cc(4, 33, 1)}},
        {"pressure", {channelPressure(4, 1)}},
        {"slide", {cc(4, 74, 1)}},
        {"pedal", {cc(4, 64, 127)}},
        {"bend range", rpn(4, kPitchBendSensitivity, 3)},
        {"zone", rpn(0, kMpeConfiguration, 3)},
    };
    for (const auto& [name, msgs] : cases)
    {
        MidiControllerState s;
        play(s, msgs);
        EXPECT_TRUE(s.takeChanged()) << name;
        EXPECT_FALSE(s.takeChanged()) << name;
    }
    MidiControllerState s;
    s.setBendRangeSetting(5);
    EXPECT_TRUE(s.takeChanged());
    s.setMpeEnabled(true);
    EXPECT_TRUE(s.takeChanged());
    // Repeats the values in force. The flag was cleared just before, so a false reading covers
    // both calls.
    s.setMpeEnabled(true);
    s.setBendRangeSetting(5);
    EXPECT_FALSE(s.takeChanged());
}

// ---------------------------------------------------------------------------------------------
// Wild input.

TEST(MidiControllerState, MalformedMessagesAreIgnored)
{
    // Data bytes have the top bit clear, so 0x81 and 0x90 cannot be data. The unused bytes of the
    // short rows matter: if the size were ignored, "cut short" would put channel 3's wheel at 0
    // instead of 8192, and "empty" would do so on channel 0.
    const std::vector<std::pair<const char*, Msg>> cases = {
        {"status byte as data", {{0xB0, 0x81, 0x05}, 3}},
        {"status byte as value", {{0xE0, 0x00, 0x90}, 3}},
        {"cut short", {{0xE3, 0x00, 0x00}, 2}},
        {"pressure cut short", {{0xD0, 0x00, 0x00}, 1}},
        {"data byte first", {{0x40, 0x00, 0x7F}, 3}},
        {"system message", {{0xF2, 0x00, 0x7F}, 3}},
        {"empty", {{0xE0, 0x00, 0x00}, 0}},
    };
    for (const auto& [name, m] : cases)
    {
        MidiControllerState s;
        s.handleMessage(m.bytes, m.size);
        expectDefaults(s, name);
        EXPECT_FALSE(s.takeChanged()) << name;
    }
    MidiControllerState s;
    // The size claims a complete message, so the null pointer itself has to be what stops it.
    s.handleMessage(nullptr, 3);
    expectDefaults(s, "null");
}

TEST(MidiControllerState, RandomBytesKeepEveryReadingFiniteAndInRange)
{
    // A fixed seed gives the same byte sequence on each run, so a failure can be repeated.
    std::mt19937 random(28);
    // Half of the messages are controller changes among the numbers this class reads, so that
    // the random walk reaches zones, ranges and selections; the rest are raw bytes.
    const int interesting[] = {0, 1, 6, 32, 33, 38, 64, 74, 96, 97, 98, 99, 100, 101, 121, 127};
    MidiControllerState s;
    for (int i = 0; i < 200000; ++i)
    {
        // Four bytes, because the raw branch draws sizes from 0 to 4 and the longest must still
        // fit.
        uint8_t bytes[4];
        int size = 0;
        const uint32_t r = random();
        if (r % 2 == 0)
        {
            // About a third of these messages go to channel 0 or 15, since only the masters can
            // configure zones.
            const int ch = (r >> 1) % 3 == 0 ? ((r >> 3) % 2 ? 15 : 0) : int((r >> 3) % 16);
            // A quarter of them are parameter selects with values 0..7, so parameters 0 and 6 are
            // completely selected often. Values from the full 0..127 would seldom hit them.
            const bool rpnSelect = (r >> 8) % 4 == 0;
            // One in eight becomes a pitch wheel message instead, using the two bytes chosen below
            // as its position.
            bytes[0] = uint8_t(((r >> 7) % 8 == 0 ? 0xE0 : 0xB0) | ch);
            bytes[1] = rpnSelect ? uint8_t(100 + (r >> 10) % 2) : uint8_t(interesting[(r >> 12) % 16]);
            bytes[2] = rpnSelect ? uint8_t((r >> 16) % 8) : uint8_t((r >> 20) % 128);
            size = 3;
        }
        else
        {
            size = int((r >> 1) % 5);
            for (uint8_t& b : bytes)
                b = uint8_t(random());
        }
        s.handleMessage(bytes, size);
        if (i % 5000 == 0)
        {
            s.setMpeEnabled((r >> 24) % 2 == 0);
            // Draws -5..34, which goes past both limits of the setting.
            s.setBendRangeSetting(int((r >> 25) % 40) - 5);
        }

        const MpeZones& z = s.zones();
        const int lower = z.members(MpeZones::Side::Lower);
        const int upper = z.members(MpeZones::Side::Upper);
        // Either both zones leave room for two masters, so their members add up to 14 at most, or
        // one zone has all 15 other channels and the other is off.
        ASSERT_TRUE(lower >= 0 && upper >= 0 &&
                    (lower + upper <= 14 || (lower == 15 && upper == 0) || (upper == 15 && lower == 0)))
            << lower << " " << upper;
        for (int ch = 0; ch < 16; ++ch)
        {
            const float range = s.bendRangeSemitones(ch);
            const float own = s.channelBendSemitones(ch);
            const float note = s.noteBendSemitones(ch);
            ASSERT_TRUE(range >= 0.0f && range <= 96.0f) << range;
            // A fully moved wheel reaches the range itself, so the small margin allows for float
            // rounding.
            ASSERT_TRUE(std::isfinite(own) && std::abs(own) <= range + 1e-4f) << own;
            // A member's note adds its master's bend to its own, each limited to 96, so the sum
            // may reach twice that.
            ASSERT_TRUE(std::isfinite(note) && std::abs(note) <= 2 * 96.0f) << note;
            for (float v : {s.modWheel(ch), s.pressure(ch), s.slide(ch)})
                ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
            const int master = s.zoneMasterOf(ch);
            ASSERT_TRUE(master == -1 || master == 0 || master == 15);
            // A member must have a master, and never itself; the check passes for masters and for
            // channels outside the zones.
            ASSERT_TRUE(!s.isMpeMember(ch) || (master >= 0 && master != ch));
        }
        const int request = s.programRequest();
        ASSERT_TRUE(request == MidiControllerState::kNoProgramRequest ||
                    (request >= 0 && request < 128 * 128 * 128));
        // Taking only now and then lets requests be replaced while still pending as well as after
        // being taken.
        if (i % 7 == 0)
            s.takeProgramRequest();
    }
}

} // namespace
