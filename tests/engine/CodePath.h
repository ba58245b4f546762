#pragma once

#include "engine/SimdDispatch.h"

namespace kf::test
{

// Runs the engine on its AVX2 code or on its baseline code until destroyed.
struct CodePath
{
    explicit CodePath(bool wide) { useWideCode(wide); }
    ~CodePath() { useWideCode(true); }
    CodePath(const CodePath&) = delete;
    CodePath& operator=(const CodePath&) = delete;
};

} // namespace kf::test
