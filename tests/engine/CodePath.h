#pragma once

#include "engine/SimdDispatch.h"

#include <vector>

namespace kf::test
{

// Runs the engine on the copies of one instruction-set level until destroyed.
struct CodePath
{
    explicit CodePath(SimdLevel level) { useSimdLevel(level); }
    ~CodePath() { useSimdLevel(cpuSimdLevel()); }
    CodePath(const CodePath&) = delete;
    CodePath& operator=(const CodePath&) = delete;
};

// Every level this processor can run, the baseline first.
inline std::vector<SimdLevel> levelsHere()
{
    std::vector<SimdLevel> levels{SimdLevel::baseline};
    if (cpuSimdLevel() >= SimdLevel::avx2)
        levels.push_back(SimdLevel::avx2);
    if (cpuSimdLevel() >= SimdLevel::avx512)
        levels.push_back(SimdLevel::avx512);
    return levels;
}

inline const char* levelName(SimdLevel level)
{
    return level == SimdLevel::avx512 ? " avx512" : (level == SimdLevel::avx2 ? " avx2" : " baseline");
}

} // namespace kf::test
