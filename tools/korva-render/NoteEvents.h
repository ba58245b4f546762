#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <string>
#include <vector>

namespace kf::render
{

// A timed MIDI event of a render, at a time in seconds from the start.
struct TimedEvent
{
    double seconds = 0.0;
    juce::MidiMessage message;
};

struct EventList
{
    std::vector<TimedEvent> events;   // sorted by time; at equal times in input order
    double endSeconds = 0.0;          // end of the last note (or last event)
    std::optional<double> firstTempo; // the MIDI file's first tempo, if it has one
};

// "KEY:VELOCITY:START:LENGTH,..." with times in seconds. Throws std::runtime_error with the
// reason on malformed items.
EventList parseNoteList(const std::string& text);

// A Standard MIDI File (format 0 or 1), with tempo changes applied to the timing. Throws
// std::runtime_error when the file is missing or damaged.
EventList readMidiFile(const juce::File& file);

// The built-in demo phrase: a few bars that show off the instrument.
EventList demoPhrase();

// The phrase each preset plays in the factory tour (about two seconds); `low` for basses.
EventList tourPhrase(bool low);

} // namespace kf::render
