#include "tools/korva-render/FactoryTour.h"

namespace kf::render
{

namespace
{

// Time each preset has after its phrase ends, for its release and echo.
constexpr double kTourTailSeconds = 0.8;

} // namespace

bool renderFactoryTour(kf::KorvaFmProcessor& processor, const RenderSettings& settings,
                       const juce::File& file, std::vector<TourStop>& stops, juce::String& error)
{
    auto& presets = processor.getPresets();
    RenderSettings each = settings;
    each.tailSeconds = kTourTailSeconds;
    stops.clear();

    return writeWav(
        file, settings.sampleRate,
        [&](const BlockSink& sink)
        {
            juce::int64 written = 0;
            const BlockSink counting = [&](const juce::AudioBuffer<float>& block, int n)
            {
                written += n;
                return sink(block, n);
            };
            for (int i = 0; i < presets.factoryCount(); ++i)
            {
                presets.load(i);
                const auto& preset = presets.entryAt(i).preset;
                stops.push_back({static_cast<double>(written) / settings.sampleRate, i + 1, preset.name,
                                 preset.category});
                // Every preset starts from silence: rendering prepares the processor,
                // which stops the voices and empties the echo.
                if (!renderEvents(processor, tourPhrase(preset.category == "BASS"), each, counting))
                    return false;
            }
            return true;
        },
        error);
}

} // namespace kf::render
