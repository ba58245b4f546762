#pragma once

#include "synth/MpeZones.h"
#include "synth/RpnDecoder.h"

#include <array>
#include <cstdint>

namespace kf
{

// What the instrument keeps of the player's controllers, per MIDI channel: the pitch wheel and
// its bend range (RPN 0), the mod wheel, channel pressure, slide (CC 74), the sustain pedal,
// bank select and program change, and the MPE zones (RPN 6 or a setting). It is fed complete
// short MIDI messages and answers the questions the voices ask; it never touches a voice.
//
// Channels are numbered 0..15 (MIDI's channels 1..16) everywhere in this class; a query for a
// channel outside 0..15 reads the defaults.
//
// The defaults are what the instrument played before it kept any of this: no bend, wheel 0,
// pressure 0, slide at its centre, pedal up. Until a message (or a setting) changes something,
// every query returns them, and takeChanged() says false, so a caller can keep its old path.
//
// Audio thread: fixed-size state, no allocation, no locks, no I/O. The two settings are plain
// values the caller hands over; the program request is a plain integer the caller publishes.
class MidiControllerState
{
public:
    static constexpr int kNumChannels = MpeZones::kNumChannels;
    static constexpr int kNoProgramRequest = -1;

    // The player's bend range setting, used on every channel outside the MPE zones that has had
    // no RPN 0 of its own.
    static constexpr int kMinBendRangeSetting = 1;
    static constexpr int kMaxBendRangeSetting = 24;
    static constexpr int kDefaultBendRangeSetting = 2;
    // The MPE defaults a zone's configuration sets.
    static constexpr int kMemberBendRange = 48;
    static constexpr int kMasterBendRange = 2;
    // RPN 0 may ask for up to 127 semitones. Eight octaves is twice the MPE members' default and
    // spans a glide from the piano's lowest A (27.5 Hz) to 7 kHz; more only carries notes out of
    // hearing, and a bounded range keeps the voices' pitch arithmetic within a known span.
    static constexpr int kMaxBendRange = 96;

    // Settings. Each acts only when its value changes, so a caller may hand them over every
    // block. Turning MPE on configures a lower zone of 15 members (every channel but the
    // master), as an RPN 6 of 15 on channel 0 would; turning it off turns both zones off,
    // including zones a controller configured.
    void setBendRangeSetting(int semitones); // limited to 1..24
    void setMpeEnabled(bool on);

    // One complete channel message: a status byte and its data bytes. Anything else (system
    // messages, a status byte where a data byte belongs, a message cut short) is ignored.
    void handleMessage(const uint8_t* data, int size);

    // Reset All Controllers on every channel (as CC 121 does on one).
    void resetControllers();

    // MPE.
    const MpeZones& zones() const { return mpeZones; }
    bool isMpeMember(int channel) const { return mpeZones.isMember(channel); }
    int zoneMasterOf(int channel) const { return mpeZones.masterOf(channel); }

    // Pitch.
    float bendRangeSemitones(int channel) const;
    int pitchWheel(int channel) const; // the raw 14-bit wheel, 8192 at rest
    // The channel's own wheel in semitones: its full travel is exactly ± its range.
    float channelBendSemitones(int channel) const;
    // The bend of a note on `channel`: its channel's bend and, for an MPE member, its zone
    // master's bend as well (MPE applies both).
    float noteBendSemitones(int channel) const;

    // Expression, each 0..1. For an MPE member the wheel and the pedal are its master's; its
    // pressure is the stronger of its own and its master's.
    float modWheel(int channel) const;
    float pressure(int channel) const;
    // CC 74, 0..1, 0.5 (CC value 64) at rest: the centre, so a note never slid sits where it
    // always did. 0 and 127 map to exactly 0 and 1.
    float slide(int channel) const;
    bool sustain(int channel) const;

    // The latest program change as bank × 128 + program, bank being that channel's Bank Select
    // MSB × 128 + LSB at the time; kNoProgramRequest when none is waiting. A later request
    // replaces an earlier one that was not taken.
    int programRequest() const { return pendingProgram; }
    int takeProgramRequest();

    // Whether anything the queries above read (program requests aside) changed since the last
    // call; clears the flag.
    bool takeChanged();

private:
    struct Channel
    {
        RpnDecoder rpn;
        int wheel = 8192;
        int modMsb = 0;
        int modLsb = 0;
        int pressure = 0;
        int slide = 64;
        bool sustain = false;
        int bankMsb = 0;
        int bankLsb = 0;
        // The bend range in cents set on this channel by RPN 0 or a zone; -1 follows the setting.
        int rangeCents = -1;
    };

    void controller(int channel, int number, int value);
    void registeredParameter(int channel, const RpnDecoder::Write& w);
    void configureZone(MpeZones::Side side, int members);
    void resetChannel(Channel& c);
    int rangeCentsOf(int channel) const;
    const Channel* find(int channel) const;
    template <typename T> void assign(T& field, T value)
    {
        if (field != value)
        {
            field = value;
            changed = true;
        }
    }

    std::array<Channel, kNumChannels> channels{};
    MpeZones mpeZones;
    int bendRangeSetting = kDefaultBendRangeSetting;
    bool mpeSetting = false;
    int pendingProgram = kNoProgramRequest;
    bool changed = false;
};

} // namespace kf
