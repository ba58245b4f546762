#pragma once

namespace kf
{

// One MIDI channel's registered-parameter state machine. Controllers 101/100 select a registered
// parameter number (RPN, MSB then LSB or the other way round), 99/98 a non-registered one (NRPN),
// and 6/38 write the selected parameter's data MSB/LSB. The decoder only says which byte of
// which RPN a data entry writes; what that means is the owner's business.
//
// What it refuses, so that a half-sent or foreign sequence changes nothing:
// - data entry before both select bytes of an RPN have arrived;
// - data entry while an NRPN is selected (we define no NRPNs, so their data is noise to us);
// - data entry after the null RPN (127/127), which senders send to close a sequence;
// - data increment/decrement (96/97): ignored. Senders disagree on their step (one semitone, one
//   cent, or the data byte's value) and every sender we expect writes the value with 6/38.
//
// Plain data, no allocation: it lives in a fixed array of the audio thread's controller state.
class RpnDecoder
{
public:
    static constexpr int kNullParameter = 127 * 128 + 127;

    enum class DataByte
    {
        Msb,
        Lsb
    };

    // A data entry that landed on a selected RPN. `parameter` is MSB × 128 + LSB, -1 when the
    // controller wrote nothing.
    struct Write
    {
        int parameter = -1;
        DataByte byte = DataByte::Msb;
        int value = 0; // 0..127
        bool landed() const { return parameter >= 0; }
    };

    // One control change (both bytes 0..127). Controllers other than 6, 38 and 96..101 pass
    // through untouched (no write).
    Write controller(int number, int value);

    // Back to nothing selected, as after power-up or Reset All Controllers.
    void deselect() { *this = RpnDecoder{}; }

    // The RPN data entry would write now, or -1.
    int selectedParameter() const;

private:
    enum class Kind
    {
        None,
        Registered,
        NonRegistered
    };
    Kind kind = Kind::None;
    int msb = -1; // -1: not received since the last deselection or change of kind
    int lsb = -1;
};

} // namespace kf
