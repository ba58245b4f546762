#include "engine/VoiceParams.h"

namespace kf
{

VoiceParams makeTemplateDefaults()
{
    VoiceParams v;
    constexpr int8_t kBreakPoint = 39; // C3 in DX7 numbering
    for (int column = 0; column < VoiceParams::kNumOps; ++column)
    {
        v.op(column, VoiceParams::opBreakPoint) = kBreakPoint;
        // depths, curves, rate scaling, AM sensitivity and oscillator mode stay 0
    }
    for (int i = 0; i < 4; ++i)
    {
        v[VoiceParams::pitchRate1 + i] = 99;
        v[VoiceParams::pitchLevel1 + i] = 50; // 50 = no pitch offset
    }
    v[VoiceParams::oscKeySync] = 1;
    v[VoiceParams::lfoSpeed] = 35;
    v[VoiceParams::transpose] = 24; // 24 = no transpose
    return v;
}

} // namespace kf
