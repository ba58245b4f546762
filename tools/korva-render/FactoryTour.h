#pragma once

#include "plugin/KorvaFmProcessor.h"
#include "tools/korva-render/RenderSession.h"

#include <vector>

namespace kf::render
{

// Where one preset starts in the tour.
struct TourStop
{
    double startSeconds = 0.0;
    int number = 0; // 1-based, as the preset bar numbers it
    juce::String name;
    juce::String category;
};

// Every preset of the factory section in turn, each loaded the way the preset bar loads it and
// playing the tour phrase from silence, into one WAV file. `stops` receives where each begins.
bool renderFactoryTour(kf::KorvaFmProcessor& processor, const RenderSettings& settings,
                       const juce::File& file, std::vector<TourStop>& stops, juce::String& error);

} // namespace kf::render
