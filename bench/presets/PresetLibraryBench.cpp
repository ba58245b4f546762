// The preset library with a large user folder: 500 packs of 32 DX7 voices each (16,000 presets),
// as a user who imported a few hundred banks has. Measures a rebuild of the list (what every
// save, import and delete does), loading one preset (every click in the preset bar), folding
// the list for the search (once per rebuild) and one keystroke's search over it.
//   out/test/bench/korva_presets_bench
#include "formats/Dx7Import.h"
#include "formats/Dx7Presets.h"
#include "formats/FileBytes.h"
#include "formats/PackFile.h"
#include "plugin/KorvaFmProcessor.h"
#include "presets/PresetSearch.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kPacks = 500;

// A 32-voice bank of pseudo-random voice data with readable names, as the import converts it.
std::vector<uint8_t> packOfBank(uint32_t seed)
{
    std::vector<uint8_t> bank(kf::kDx7BankFileSize);
    bank[0] = 0xF0, bank[1] = 0x43, bank[2] = 0, bank[3] = 9, bank[4] = 0x20, bank[5] = 0;
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 6; i < 6 + 4096; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bank[i] = static_cast<uint8_t>((state >> 16) & 0x7F);
    }
    for (int v = 0; v < 32; ++v)
    {
        const auto name = juce::String("B") + juce::String(seed) + "V" + juce::String(v);
        for (int c = 0; c < 10; ++c)
            bank[size_t(6 + 128 * v + 118 + c)] = static_cast<uint8_t>(c < name.length() ? name[c] : ' ');
    }
    bank[4102] = kf::dx7Checksum(&bank[6], 4096);
    bank[4103] = 0xF7;
    return kf::writePackFile(kf::documentFromDx7Voices(kf::parseDx7File(bank).voices));
}

// The folder is made once per run of the program and removed at its end.
struct LargeFolder
{
    juce::TemporaryFile holder;
    juce::File dir = holder.getFile();
    LargeFolder()
    {
        dir.createDirectory();
        for (int i = 0; i < kPacks; ++i)
            kf::writeFileSafely(dir.getChildFile("Bank " + juce::String(i) + ".kvfm"), packOfBank(uint32_t(i)));
    }
    ~LargeFolder() { dir.deleteRecursively(); }
};

const juce::File& largeFolder()
{
    static LargeFolder folder;
    return folder.dir;
}

void Reload500Packs(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor processor(largeFolder());
    auto& library = processor.getPresets();
    for (auto _ : state)
        library.reload();
    state.counters["presets"] = library.size();
}

void LoadOnePreset(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor processor(largeFolder());
    auto& library = processor.getPresets();
    int index = library.size() / 2;
    for (auto _ : state)
    {
        library.load(index);
        index = index + 1 < library.size() ? index + 1 : library.size() / 2;
    }
    benchmark::DoNotOptimize(library.isModified());
}

// What the preset bar asks every 125 ms.
void IsModified(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor processor(largeFolder());
    auto& library = processor.getPresets();
    library.load(library.size() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(library.isModified());
}

// The same with one preset starred: every rebuild then also makes the favourite key of every
// entry to find the stars again.
void Reload500PacksWithAStar(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor processor(largeFolder());
    auto& library = processor.getPresets();
    library.setFavourite(library.size() / 2, true);
    for (auto _ : state)
        library.reload();
    library.getFavourites().getFile().deleteFile(); // the other benchmarks run without stars
}

// Folding the names, categories and pack names of every entry: what the first keystroke after
// a rebuild of the list costs on top of the search.
void BuildSearchKeys(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor processor(largeFolder());
    auto& library = processor.getPresets();
    tavemark::PresetSearch search;
    for (auto _ : state)
        search.rebuild(library);
    state.counters["presets"] = search.size();
}

// One keystroke in the search field: a query of three words as typed so far ("bank 12 v3",
// 45 matches among the banks' voices), matched against every entry.
void SearchOneKeystroke(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    kf::KorvaFmProcessor processor(largeFolder());
    auto& library = processor.getPresets();
    tavemark::PresetSearch search;
    search.rebuild(library);
    std::vector<int> results;
    for (auto _ : state)
    {
        search.find("bank 12 v3", results);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["presets"] = search.size();
    state.counters["matches"] = static_cast<double>(results.size());
}

BENCHMARK(Reload500Packs)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Reload500PacksWithAStar)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(LoadOnePreset)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(IsModified)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BuildSearchKeys)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(SearchOneKeystroke)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
