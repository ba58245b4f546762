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
void PrintTo(const EmbeddedFile& input, std::ostream* out) { *out << input.path; }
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
        {"fuzz_tuning", kf::fuzz::checkTuning},
        {"fuzz_plugin_state", kf::fuzz::checkPluginState},
        {"fuzz_state_text", kf::fuzz::checkStateText},
        {"fuzz_performance", kf::fuzz::checkPerformance},
    };
    return checks;
}

// The fuzzer an input is kept for: the folder of its path.
std::string fuzzerOf(const kf::test::EmbeddedFile& input)
{
    const std::string path = input.path;
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class KeptFuzzInput : public ::testing::TestWithParam<kf::test::EmbeddedFile>
{
};

TEST_P(KeptFuzzInput, PassesItsFuzzersCheck)
{
    const auto& input = GetParam();
    const auto check = checksByFuzzer().find(fuzzerOf(input));
    ASSERT_NE(check, checksByFuzzer().end()) << "tests/fuzz/inputs/" << input.path << " is not in a fuzzer's folder";
    check->second(input.data, input.size);
}

std::string testName(const ::testing::TestParamInfo<kf::test::EmbeddedFile>& info)
{
    std::string name = info.param.path;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptFuzzInput, ::testing::ValuesIn(kf::test::keptFuzzInputs()), testName);

} // namespace
