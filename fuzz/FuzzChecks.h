#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What each fuzzer checks for one input. The fuzzers call these from libFuzzer's entry point
// (FuzzEntry.cpp); the test suite calls the same functions for every input kept in
// tests/fuzz/inputs, so an input that once broke a reader stays a test.
namespace kf::fuzz
{

// A broken promise: says which one and stops the process, so libFuzzer keeps the input and a
// test run fails on it.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void require(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

void checkDx7File(const uint8_t* data, size_t size);
void checkSealedContainer(const uint8_t* data, size_t size);
void checkPresetXml(const uint8_t* data, size_t size);
void checkPackPayload(const uint8_t* data, size_t size);
// A scale and a keyboard mapping (split at the first zero byte) read, and built into a table.
void checkTuning(const uint8_t* data, size_t size);
// The whole processor: restore the bytes as a host state, play, save and restore again.
void checkPluginState(const uint8_t* data, size_t size);
// The state text alone: restore, save and restore again, without playing.
void checkStateText(const uint8_t* data, size_t size);
// A whole performance (MIDI, automation, tunings, states, block sizes) played twice: in the blocks
// it chooses and in fixed blocks, which must give the same samples (PerformanceFuzzer.cpp).
void checkPerformance(const uint8_t* data, size_t size);

} // namespace kf::fuzz
