#include "synth/MidiControllerState.h"

#include "synth/Limit.h"

#include <algorithm>

namespace kf
{

namespace
{
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kPolyPressure = 0xA0;
constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;
constexpr int kChannelPressure = 0xD0;
constexpr int kPitchWheel = 0xE0;
constexpr int kFirstSystemStatus = 0xF0;

constexpr int kBankSelectMsb = 0;
constexpr int kModWheelMsb = 1;
constexpr int kBankSelectLsb = 32;
constexpr int kModWheelLsb = 33;
constexpr int kSustainPedal = 64;
constexpr int kSlide = 74;
constexpr int kResetAllControllers = 121;

constexpr int kRpnPitchBendSensitivity = 0;
constexpr int kRpnMpeConfiguration = 6;

constexpr int kWheelCentre = 8192;
constexpr int kWheelTop = 16383;
constexpr int kSlideCentre = 64;
constexpr int kCentsPerSemitone = 100;
// RPN 0's LSB counts cents; 100 and above would be the next semitone, which the MSB says.
constexpr int kMaxCentsByte = 99;
} // namespace

void MidiControllerState::setBendRangeSetting(int semitones)
{
    assign(bendRangeSetting, limitTo(semitones, kMinBendRangeSetting, kMaxBendRangeSetting));
}

void MidiControllerState::setMpeEnabled(bool on)
{
    if (on == mpeSetting)
        return;
    mpeSetting = on;
    if (on)
    {
        configureZone(MpeZones::Side::Lower, MpeZones::kMaxMembers);
    }
    else
    {
        configureZone(MpeZones::Side::Lower, 0);
        configureZone(MpeZones::Side::Upper, 0);
    }
}

void MidiControllerState::handleMessage(const uint8_t* data, int size)
{
    if (data == nullptr || size < 1)
        return;
    const int status = data[0];
    if (status < kNoteOff || status >= kFirstSystemStatus)
        return;
    const int type = status & 0xF0;
    const int channel = status & 0x0F;
    const int length = type == kProgramChange || type == kChannelPressure ? 2 : 3;
    if (size < length)
        return;
    for (int i = 1; i < length; ++i)
        if (data[i] >= 0x80)
            return;
    const int d1 = data[1];
    const int d2 = length > 2 ? data[2] : 0;

    Channel& c = channels[static_cast<std::size_t>(channel)];
    switch (type)
    {
    case kPitchWheel:
        assign(c.wheel, d2 * 128 + d1);
        break;
    case kChannelPressure:
        assign(c.pressure, d1);
        break;
    case kControlChange:
        controller(channel, d1, d2);
        break;
    case kProgramChange:
        pendingProgram = (c.bankMsb * 128 + c.bankLsb) * 128 + d1;
        break;
    case kNoteOn:
    case kNoteOff:
    case kPolyPressure:
    default:
        break; // notes are the voices' business; key pressure is not kept
    }
}

void MidiControllerState::controller(int channel, int number, int value)
{
    Channel& c = channels[static_cast<std::size_t>(channel)];
    const RpnDecoder::Write w = c.rpn.controller(number, value);
    if (w.landed())
    {
        registeredParameter(channel, w);
        return;
    }
    switch (number)
    {
    case kModWheelMsb:
        // A 14-bit controller's MSB clears its LSB: a 7-bit wheel never leaves a stale fine part.
        assign(c.modMsb, value);
        assign(c.modLsb, 0);
        break;
    case kModWheelLsb:
        assign(c.modLsb, value);
        break;
    case kSlide:
        assign(c.slide, value);
        break;
    case kSustainPedal:
        assign(c.sustain, value >= 64);
        break;
    case kBankSelectMsb:
        c.bankMsb = value; // takes effect with the next program change
        break;
    case kBankSelectLsb:
        c.bankLsb = value;
        break;
    case kResetAllControllers:
        resetChannel(c);
        break;
    default:
        break;
    }
}

void MidiControllerState::registeredParameter(int channel, const RpnDecoder::Write& w)
{
    Channel& c = channels[static_cast<std::size_t>(channel)];
    if (w.parameter == kRpnPitchBendSensitivity)
    {
        // The MSB sets whole semitones and clears the cents (as any 14-bit MSB clears its LSB);
        // the LSB sets the cents and keeps the semitones.
        const int semitones =
            w.byte == RpnDecoder::DataByte::Msb ? w.value : rangeCentsOf(channel) / kCentsPerSemitone;
        const int cents = w.byte == RpnDecoder::DataByte::Lsb ? std::min(w.value, kMaxCentsByte) : 0;
        assign(c.rangeCents,
               std::min(semitones * kCentsPerSemitone + cents, kMaxBendRange * kCentsPerSemitone));
    }
    else if (w.parameter == kRpnMpeConfiguration && w.byte == RpnDecoder::DataByte::Msb)
    {
        // Only a zone's master channel configures it; elsewhere the message means nothing.
        if (channel == MpeZones::kLowerMaster)
            configureZone(MpeZones::Side::Lower, w.value);
        else if (channel == MpeZones::kUpperMaster)
            configureZone(MpeZones::Side::Upper, w.value);
    }
}

void MidiControllerState::configureZone(MpeZones::Side side, int members)
{
    std::array<int, kNumChannels> masterBefore{};
    for (int ch = 0; ch < kNumChannels; ++ch)
        masterBefore[static_cast<std::size_t>(ch)] = mpeZones.masterOf(ch);

    mpeZones.configure(side, members);

    const int configuredMaster =
        side == MpeZones::Side::Lower ? MpeZones::kLowerMaster : MpeZones::kUpperMaster;
    for (int ch = 0; ch < kNumChannels; ++ch)
    {
        Channel& c = channels[static_cast<std::size_t>(ch)];
        const int master = mpeZones.masterOf(ch);
        if (master == configuredMaster)
            assign(c.rangeCents, (ch == master ? kMasterBendRange : kMemberBendRange) * kCentsPerSemitone);
        else if (master < 0 && masterBefore[static_cast<std::size_t>(ch)] >= 0)
            assign(c.rangeCents, -1); // out of every zone: back to the player's setting
    }
    // A zone turned on or off changes what the queries route, even when no range moved.
    changed = true;
}

void MidiControllerState::resetChannel(Channel& c)
{
    // Reset All Controllers: the controllers a player moves go to rest and any parameter number
    // is deselected; bend ranges, slide, bank and zones stay, as MIDI's rules for it ask.
    assign(c.wheel, kWheelCentre);
    assign(c.modMsb, 0);
    assign(c.modLsb, 0);
    assign(c.pressure, 0);
    assign(c.sustain, false);
    c.rpn.deselect();
}

void MidiControllerState::resetControllers()
{
    for (Channel& c : channels)
        resetChannel(c);
}

const MidiControllerState::Channel* MidiControllerState::find(int channel) const
{
    return channel >= 0 && channel < kNumChannels ? &channels[static_cast<std::size_t>(channel)] : nullptr;
}

int MidiControllerState::rangeCentsOf(int channel) const
{
    const Channel* c = find(channel);
    if (c == nullptr || c->rangeCents < 0)
        return bendRangeSetting * kCentsPerSemitone;
    return c->rangeCents;
}

float MidiControllerState::bendRangeSemitones(int channel) const
{
    return static_cast<float>(rangeCentsOf(channel)) / kCentsPerSemitone;
}

int MidiControllerState::pitchWheel(int channel) const
{
    const Channel* c = find(channel);
    return c != nullptr ? c->wheel : kWheelCentre;
}

float MidiControllerState::channelBendSemitones(int channel) const
{
    // Both halves of the wheel span the full range: 0 is -range, 16383 +range, 8192 none.
    const int offset = pitchWheel(channel) - kWheelCentre;
    const double half = offset >= 0 ? kWheelTop - kWheelCentre : kWheelCentre;
    return static_cast<float>(offset / half * rangeCentsOf(channel) / kCentsPerSemitone);
}

float MidiControllerState::noteBendSemitones(int channel) const
{
    const float own = channelBendSemitones(channel);
    if (!mpeZones.isMember(channel))
        return own;
    return own + channelBendSemitones(mpeZones.masterOf(channel));
}

float MidiControllerState::modWheel(int channel) const
{
    const Channel* c = find(mpeZones.isMember(channel) ? mpeZones.masterOf(channel) : channel);
    if (c == nullptr)
        return 0.0f;
    // A 7-bit wheel at 127 reaches exactly 1; the few 14-bit steps above that stay at 1.
    constexpr float kFullTravel = 127.0f * 128.0f;
    return std::min(static_cast<float>(c->modMsb * 128 + c->modLsb) / kFullTravel, 1.0f);
}

float MidiControllerState::pressure(int channel) const
{
    const Channel* c = find(channel);
    if (c == nullptr)
        return 0.0f;
    int value = c->pressure;
    if (mpeZones.isMember(channel))
        value = std::max(value, channels[static_cast<std::size_t>(mpeZones.masterOf(channel))].pressure);
    return static_cast<float>(value) / 127.0f;
}

float MidiControllerState::slide(int channel) const
{
    const Channel* c = find(channel);
    const int v = c != nullptr ? c->slide : kSlideCentre;
    // Two straight halves meeting at 64, so that the resting value is exactly 0.5.
    if (v <= kSlideCentre)
        return static_cast<float>(v) / (2.0f * kSlideCentre);
    return 0.5f + static_cast<float>(v - kSlideCentre) / (2.0f * (127 - kSlideCentre));
}

bool MidiControllerState::sustain(int channel) const
{
    const Channel* c = find(mpeZones.isMember(channel) ? mpeZones.masterOf(channel) : channel);
    return c != nullptr && c->sustain;
}

int MidiControllerState::takeProgramRequest()
{
    const int request = pendingProgram;
    pendingProgram = kNoProgramRequest;
    return request;
}

bool MidiControllerState::takeChanged()
{
    const bool was = changed;
    changed = false;
    return was;
}

} // namespace kf
