/*
 * Builds the timed MIDI lists that a render plays: from note text, from a MIDI file, or from two
 * phrases written out in code. Each builder appends events in whatever order suits it, raises
 * endSeconds as it goes and sorts by time at the end, so the renderer can walk the list once from
 * front to back. Input that cannot be used leaves by std::runtime_error, so a caller gets a
 * complete list or none.
 */
#include "tools/korva-render/NoteEvents.h"

#include <algorithm>
#include <stdexcept>

namespace kf::render
{

namespace
{

// The sort must be stable: a note of length 0 has its note-on and note-off at the same time, and
// only the order of adding keeps the on before the off.
void sortEvents(EventList& list)
{
    std::stable_sort(list.events.begin(), list.events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.seconds < b.seconds; });
}

bool parseNumber(const juce::String& s, double& out)
{
    const auto t = s.trim();
    // strtod would stop at once on an empty string, right at its terminating zero, and pass the
    // test below as a valid 0.
    if (t.isEmpty())
        return false;
    // `end` will point into this copy, so it has to live until the last line.
    const auto chars = t.toStdString();
    char* end = nullptr;
    out = std::strtod(chars.c_str(), &end);
    // The whole text must be consumed, so "1.5x" fails at the x. strtod also reads "nan" and
    // "inf", which isfinite turns away.
    return end != nullptr && *end == '\0' && std::isfinite(out);
}

// Expects key and velocity already in MIDI range. The end is a maximum because a long early note
// can outlast those added after it.
void addNote(EventList& list, int key, int velocity, double start, double length)
{
    list.events.push_back({start, juce::MidiMessage::noteOn(1, key, static_cast<juce::uint8>(velocity))});
    list.events.push_back({start + length, juce::MidiMessage::noteOff(1, key)});
    list.endSeconds = std::max(list.endSeconds, start + length);
}

} // namespace

EventList parseNoteList(const std::string& text)
{
    EventList list;
    const auto items = juce::StringArray::fromTokens(juce::String(text), ",", "");
    for (const auto& rawItem : items)
    {
        const auto item = rawItem.trim();
        // Blank items are skipped, so "60:100:0:1," holds one note, while "," alone ends in the
        // "no notes given" error.
        if (item.isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens(item, ":", "");
        double key = 0, velocity = 0, start = 0, length = 0;
        if (fields.size() != 4 || !parseNumber(fields[0], key) || !parseNumber(fields[1], velocity) ||
            !parseNumber(fields[2], start) || !parseNumber(fields[3], length))
            throw std::runtime_error("'" + item.toStdString() + "' is not KEY:VELOCITY:START:LENGTH");
        // The fields were read as doubles, so 60.5 must be refused here; the cast below would
        // quietly cut it to 60.
        if (key < 0 || key > 127 || key != std::floor(key))
            throw std::runtime_error("'" + item.toStdString() + "': key must be a whole number 0..127");
        // Velocity 0 is refused because MIDI takes a note-on with velocity 0 as a note-off.
        if (velocity < 1 || velocity > 127 || velocity != std::floor(velocity))
            throw std::runtime_error("'" + item.toStdString() + "': velocity must be a whole number 1..127");
        if (start < 0 || length < 0 || start > 3600 || length > 3600)
            throw std::runtime_error("'" + item.toStdString() +
                                     "': start and length must be 0..3600 seconds");
        addNote(list, static_cast<int>(key), static_cast<int>(velocity), start, length);
    }
    if (list.events.empty())
        throw std::runtime_error("no notes given");
    sortEvents(list);
    return list;
}

EventList readMidiFile(const juce::File& file)
{
    if (!file.existsAsFile())
        throw std::runtime_error("file not found");
    juce::FileInputStream in(file);
    if (!in.openedOk())
        throw std::runtime_error("cannot be opened");
    juce::MidiFile midi;
    int format = 0;
    if (!midi.readFrom(in, true, &format) || midi.getNumTracks() == 0)
        throw std::runtime_error("not a valid Standard MIDI File");
    if (format != 0 && format != 1)
        throw std::runtime_error("MIDI file format " + std::to_string(format) + " is not supported (0 or 1)");
    // A positive time format is ticks per quarter note; SMPTE divisions are negative.
    if (midi.getTimeFormat() <= 0)
        throw std::runtime_error("SMPTE time division is not supported");

    EventList list;
    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents(tempos);
    if (tempos.getNumEvents() > 0)
    {
        // Only the first tempo is kept for the play head. 0.5 seconds per quarter gives 60 / 0.5 =
        // 120 BPM; with no tempo event firstTempo stays empty and the caller picks a default.
        const double secondsPerQuarter = tempos.getEventPointer(0)->message.getTempoSecondsPerQuarterNote();
        if (secondsPerQuarter > 0)
            list.firstTempo = 60.0 / secondsPerQuarter;
    }

    // Time stamps are ticks until this call and seconds after it, so it has to come before the
    // loop that copies them.
    midi.convertTimestampTicksToSeconds();
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto* track = midi.getTrack(t);
        for (int e = 0; e < track->getNumEvents(); ++e)
        {
            const auto& msg = track->getEventPointer(e)->message;
            // Skipped events do not move endSeconds either, so a late end-of-track mark adds no
            // silence.
            if (msg.isMetaEvent() || msg.isSysEx())
                continue;
            const double at = std::max(0.0, msg.getTimeStamp());
            list.events.push_back({at, msg});
            list.endSeconds = std::max(list.endSeconds, at);
        }
    }
    if (list.events.empty())
        throw std::runtime_error("contains no MIDI events to play");
    // The tracks were appended one after another; sorting merges them, with the lower track first
    // at equal times.
    sortEvents(list);
    return list;
}

EventList demoPhrase()
{
    // Four bars at 120 BPM: a chord progression with a melody over it, so the NOTE KORVA
    // placement and the echo are heard.
    EventList list;
    const double beat = 0.5;
    const int chords[4][4] = {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}};
    // Each chord lasts 1.95 of the bar's 2 seconds. Key 60 is in both of the first two chords, and
    // the gap lets its note-off come before its next note-on.
    for (int bar = 0; bar < 4; ++bar)
        for (int n = 0; n < 4; ++n)
            addNote(list, chords[bar][n], 84, bar * 4 * beat, 4 * beat - 0.05);
    // Velocities fall 100, 92, 84, 76 within each beat group of four. The last note ends at 7.5 +
    // 0.45 = 7.95 seconds, together with the last chord.
    const int melody[] = {72, 76, 79, 76, 72, 69, 72, 76, 77, 76, 72, 69, 71, 74, 79, 83};
    for (int i = 0; i < 16; ++i)
        addNote(list, melody[i], 100 - (i % 4) * 8, i * beat, beat * 0.9);
    list.firstTempo = 120.0;
    sortEvents(list);
    return list;
}

EventList tourPhrase(bool low)
{
    // A held chord and two melody notes over it: enough to hear the attack, the body, the
    // placement of the chord and the release. Basses play it an octave lower.
    EventList list;
    const int shift = low ? -12 : 0;
    // The chord ends at 1.2 seconds, just before the first melody note at 1.25. The last note ends
    // at 1.9, which is the endSeconds that the tail is added to.
    for (const int key : {48, 55, 64})
        addNote(list, key + shift, 92, 0.0, 1.2);
    addNote(list, 72 + shift, 104, 1.25, 0.25);
    addNote(list, 67 + shift, 96, 1.55, 0.35);
    list.firstTempo = 120.0;
    sortEvents(list);
    return list;
}

} // namespace kf::render
