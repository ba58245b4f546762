#include "synth/RpnDecoder.h"

namespace kf
{

namespace
{
constexpr int kDataEntryMsb = 6;
constexpr int kDataEntryLsb = 38;
constexpr int kNrpnLsb = 98;
constexpr int kNrpnMsb = 99;
constexpr int kRpnLsb = 100;
constexpr int kRpnMsb = 101;
} // namespace

int RpnDecoder::selectedParameter() const
{
    if (kind != Kind::Registered || msb < 0 || lsb < 0)
        return -1;
    const int parameter = msb * 128 + lsb;
    return parameter == kNullParameter ? -1 : parameter;
}

RpnDecoder::Write RpnDecoder::controller(int number, int value)
{
    const auto select = [this](Kind k, bool isMsb, int v)
    {
        // Switching between RPN and NRPN forgets the other kind's bytes: an RPN needs both of
        // its own select bytes, never one left over from an NRPN.
        if (kind != k)
        {
            kind = k;
            msb = -1;
            lsb = -1;
        }
        (isMsb ? msb : lsb) = v;
    };

    switch (number)
    {
    case kRpnMsb:
        select(Kind::Registered, true, value);
        return {};
    case kRpnLsb:
        select(Kind::Registered, false, value);
        return {};
    case kNrpnMsb:
        select(Kind::NonRegistered, true, value);
        return {};
    case kNrpnLsb:
        select(Kind::NonRegistered, false, value);
        return {};
    case kDataEntryMsb:
    case kDataEntryLsb:
    {
        const int parameter = selectedParameter();
        if (parameter < 0)
            return {};
        return Write{parameter, number == kDataEntryMsb ? DataByte::Msb : DataByte::Lsb, value};
    }
    default:
        return {};
    }
}

} // namespace kf
