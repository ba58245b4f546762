// Every input kept in tests/fuzz/inputs goes through the check of the fuzzer it belongs to, the
// same function the fuzzer runs. A broken promise stops the test program with the check's
// reason on stderr; the test's name says which input it was.
#include "fuzz/FuzzChecks.h"
#include "fuzz/KeptFuzzInputs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>

namespace kf::test
{
// How a test's input shows in gtest's output: its place under tests/fuzz/inputs.
void PrintTo(const KeptFuzzInput& input, std::ostream* out) { *out << input.fuzzer << "/" << input.name; }
} // namespace kf::test

namespace
{

using Check = void (*)(const uint8_t*, size_t);

const std::map<std::string, Check>& checksByFuzzer()
{
    static const std::map<std::string, Check> checks{
        {"fuzz_dx7_file", kf::fuzz::checkDx7File},
        {"fuzz_sealed_container", kf::fuzz::checkSealedContainer},
        {"fuzz_preset_xml", kf::fuzz::checkPresetXml},
        {"fuzz_pack_payload", kf::fuzz::checkPackPayload},
        {"fuzz_plugin_state", kf::fuzz::checkPluginState},
        {"fuzz_state_text", kf::fuzz::checkStateText},
    };
    return checks;
}

class KeptFuzzInput : public ::testing::TestWithParam<kf::test::KeptFuzzInput>
{
};

TEST_P(KeptFuzzInput, PassesItsFuzzersCheck)
{
    const auto& input = GetParam();
    const auto check = checksByFuzzer().find(input.fuzzer);
    ASSERT_NE(check, checksByFuzzer().end()) << "tests/fuzz/inputs/" << input.fuzzer << " names no fuzzer";
    check->second(input.data, input.size);
}

std::string testName(const ::testing::TestParamInfo<kf::test::KeptFuzzInput>& info)
{
    std::string name = std::string(info.param.fuzzer) + "_" + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptFuzzInput, ::testing::ValuesIn(kf::test::keptFuzzInputs()), testName);

} // namespace
