/*
 * Runs the processor offline and hands its output, block by block, to a sink. renderEvents is the
 * one loop that drives the processor; renderToBuffer and renderToWav only supply the sink.
 * writeWav owns the file and lends its sink to a producer, so one producer can put several renders
 * into one file. A false from the sink stops the loop and travels back to writeWav, which then
 * leaves the target file alone.
 */
#include "tools/korva-render/RenderSession.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace kf::render
{

// Everything is derived from samplePosition, so the render loop must set it before each block. At
// 48000 Hz and 120 BPM, sample 48000 is 1 second and quarter note 2.
juce::Optional<juce::AudioPlayHead::PositionInfo> FixedTempoPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm(bpm);
    info.setTimeSignature(TimeSignature{4, 4});
    info.setIsPlaying(true);
    info.setTimeInSamples(samplePosition);
    const double seconds = static_cast<double>(samplePosition) / rate;
    info.setTimeInSeconds(seconds);
    info.setPpqPosition(seconds * bpm / 60.0);
    return info;
}

// For example, (1.9 + 0.8) seconds at 48000 Hz is 129600 samples. A negative sum gives 0, and the
// render loop then does not run.
juce::int64 renderLength(const EventList& list, const RenderSettings& settings)
{
    return std::max<juce::int64>(
        0, std::llround((list.endSeconds + settings.tailSeconds) * settings.sampleRate));
}

bool renderEvents(kf::KorvaFmProcessor& processor, const EventList& list, const RenderSettings& settings,
                  const BlockSink& sink)
{
    const double rate = settings.sampleRate;
    const juce::int64 totalSamples = renderLength(list, settings);

    FixedTempoPlayHead playHead(settings.bpm, rate);
    processor.setPlayHead(&playHead);
    processor.setPlayConfigDetails(0, 2, rate, settings.blockSize);
    processor.prepareToPlay(rate, settings.blockSize);

    juce::AudioBuffer<float> block(2, settings.blockSize);
    juce::MidiBuffer midi;
    size_t next = 0;
    bool ok = true;
    for (juce::int64 start = 0; ok && start < totalSamples; start += settings.blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 give 512 and 488.
        const int n = static_cast<int>(std::min<juce::int64>(settings.blockSize, totalSamples - start));
        // The buffer was allocated at the full block size, so the last flag lets it shrink without
        // a new allocation.
        block.setSize(2, n, false, false, true);
        midi.clear();
        // `next` carries on from block to block, so each event is sent once. This needs the list
        // sorted by time: the loop stops at the first event beyond the block.
        while (next < list.events.size())
        {
            const auto at = static_cast<juce::int64>(std::llround(list.events[next].seconds * rate));
            // An event exactly on the boundary belongs to the next block: with blocks of 512,
            // sample 512 becomes offset 0 of the second.
            if (at >= start + n)
                break;
            midi.addEvent(list.events[next].message, static_cast<int>(std::max<juce::int64>(at - start, 0)));
            ++next;
        }
        playHead.setSamplePosition(start);
        processor.processBlock(block, midi);
        // A program change loads its preset between blocks, as a host's message thread would.
        processor.loadRequestedProgram();
        ok = sink(block, n);
    }
    processor.releaseResources();
    // The play head is a local object, so the processor must let go of it before this function
    // returns. A failing sink only ends the loop, so that path comes through here too.
    processor.setPlayHead(nullptr);
    return ok;
}

juce::AudioBuffer<float> renderToBuffer(kf::KorvaFmProcessor& processor, const EventList& list,
                                        const RenderSettings& settings)
{
    // Buffer sizes are int, so the render must be short enough for its sample count to fit in one.
    juce::AudioBuffer<float> result(2, static_cast<int>(renderLength(list, settings)));
    result.clear();
    int written = 0;
    renderEvents(processor, list, settings,
                 [&](const juce::AudioBuffer<float>& block, int n)
                 {
                     // The samples must be copied, because the loop reuses `block` for the next
                     // stretch.
                     for (int ch = 0; ch < 2; ++ch)
                         result.copyFrom(ch, written, block, ch, 0, n);
                     written += n;
                     return true;
                 });
    return result;
}

bool writeWav(const juce::File& file, double sampleRate, const std::function<bool(const BlockSink&)>& produce,
              juce::String& error)
{
    // The temporary file is deleted with this object, so each early return below leaves an
    // existing target untouched.
    juce::TemporaryFile temp(file);
    {
        // The inner scope matters: the writer completes the WAV header and closes the stream when
        // destroyed, and that must happen before the file is moved into place.
        auto stream = std::make_unique<juce::FileOutputStream>(temp.getFile());
        if (!stream->openedOk())
        {
            error = "cannot be written";
            return false;
        }
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot create a WAV writer";
            return false;
        }
        // Released only after the null check, since a failed createWriterFor leaves the stream
        // with the caller.
        stream.release(); // the writer owns the stream now
        const bool ok = produce([&](const juce::AudioBuffer<float>& block, int n)
                                { return writer->writeFromAudioSampleBuffer(block, 0, n); });
        if (!ok)
        {
            error = "write failed (disk full?)";
            return false;
        }
    }
    if (!temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot be replaced";
        return false;
    }
    return true;
}

bool renderToWav(kf::KorvaFmProcessor& processor, const EventList& list, const RenderSettings& settings,
                 const juce::File& file, juce::String& error)
{
    return writeWav(
        file, settings.sampleRate,
        [&](const BlockSink& sink) { return renderEvents(processor, list, settings, sink); }, error);
}

} // namespace kf::render
