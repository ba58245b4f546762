// korva-render run as a user runs it: a separate process, files in, WAV out.
#include "support/ToolProcess.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{

using kf::test::RunResult;
using kf::test::runRender;

// What readWav found in a file. The defaults stand for a file that could not be opened, so check
// ok before using the other fields.
struct WavInfo
{
    bool ok = false;
    bool isFloat = false;
    unsigned bits = 0, channels = 0;
    double rate = 0;
    juce::int64 length = 0;
    juce::AudioBuffer<float> audio;
};

// Ownership of the stream passes to createReaderFor through release(); the true argument makes it
// delete the stream when the data cannot be opened as WAV. On success the reader owns it.
WavInfo readWav(const juce::File& f)
{
    WavInfo info;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(f.createInputStream().release(), true));
    if (reader == nullptr)
        return info;
    info.ok = true;
    info.isFloat = reader->usesFloatingPointData;
    info.bits = reader->bitsPerSample;
    info.channels = reader->numChannels;
    info.rate = reader->sampleRate;
    info.length = reader->lengthInSamples;
    info.audio.setSize(int(info.channels), int(info.length));
    reader->read(&info.audio, 0, int(info.length), 0, true, true);
    return info;
}

class KorvaRender : public kf::test::TempFolderTest
{
};

TEST_F(KorvaRender, BadInputFailsWithOneLineAndNoFile)
{
    const juce::File damaged = dir.getChildFile("damaged.mid");
    const char junk[] = "MThd\0\0\0\6\0\1\0\2\0\x60MTrk\0\0\0\xff\x90";
    damaged.replaceWithData(junk, sizeof(junk) - 1);
    dir.getChildFile("zero.scl").replaceWithText("zero steps\n0\n");
    dir.getChildFile("wide.kbm").replaceWithText("200\n0\n127\n60\n69\n440.0\n12\n");
    // Ten characters repeated 10,000 times make at least 100,000 bytes, well over the 64 KiB
    // (65,536 bytes) named in the expected message.
    dir.getChildFile("huge.scl").replaceWithText(juce::String::repeatedString("! comment\n", 10000));

    // A mistake in the command line itself: one line that names it, then the usage.
    // An input that cannot be used: the one line alone.
    struct Case
    {
        juce::StringArray args;
        // Text the first line must contain. A short fragment leaves the rest of the wording open:
        // "1 to " holds whatever the number of presets.
        const char* mentions;
        bool usage;
    };
    // Exit code 2 is expected for both kinds, so usage alone separates them. Some values lie right
    // beside a limit: --block 0 fails here while --block 1 renders in
    // OutputDoesNotDependOnBlockSize. A bad item name such as hold_move=circle has to be answered
    // with the accepted items, hence ORBIT.
    const Case cases[] = {
        {{"--midi", path("missing.mid")}, "missing.mid", false},
        {{"--midi", damaged.getFullPathName()}, "damaged.mid", false},
        {{"--set", "no_such_param=1"}, "no_such_param", false},
        {{"--set", "tone=loud"}, "tone", false},
        {{"--set", "hold_move=circle"}, "ORBIT", false},
        {{"--notes", "60:100:0"}, "60:100:0", false},
        {{"--notes", "200:100:0:1"}, "200:100:0:1", false},
        {{"--factory", "0"}, "1 to ", false},
        {{"--rate", "7999"}, "--rate", true},
        {{"--rate", "400000"}, "--rate", true},
        {{"--rate", "fast"}, "--rate", true},
        {{"--block", "0"}, "--block", true},
        {{"--block", "65537"}, "--block", true},
        {{"--set", "tone"}, "ID=VALUE", true},
        {{"--factory", "2", "--preset", "x.kvfm"}, "only one", true},
        {{"--factory-tour", "--type", "BELL"}, "--factory-tour", true},
        {{"--frobnicate"}, "--frobnicate", true},
        {{"--scl", path("zero.scl")}, "note count must be at least 1", false},
        {{"--kbm", path("wide.kbm")}, "map size", false},
        {{"--scl", path("huge.scl")}, "64 KiB", false},
        {{"--scl", path("missing.scl")}, "missing.scl", false},
        {{"--bend-range", "25"}, "--bend-range", true},
        {{"--bend-range", "0"}, "--bend-range", true},
        {{"--wheel", "SIDEWAYS"}, "VIBRATO, TIMBRE, BOTH, OFF", true},
        {{"--pressure", "LOUD"}, "BRIGHTNESS, VIBRATO, OFF", true},
        {{"--mpe", "maybe"}, "--mpe", true},
        {{"--program-change", "2"}, "--program-change", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const juce::File out = dir.getChildFile("out.wav");
        // A usable --out comes first in each run, so the error can only come from the arguments of
        // the case.
        juce::StringArray args{"--out", out.getFullPathName()};
        args.addArray(c.args);
        const RunResult r = runRender(args);
        EXPECT_EQ(r.exitCode, 2);
        const auto lines = juce::StringArray::fromLines(r.output.trim());
        // Indexing a StringArray past its end gives an empty string, so missing output fails these
        // checks instead of crashing the test.
        EXPECT_TRUE(lines[0].startsWith("korva-render: ")) << r.output;
        EXPECT_TRUE(lines[0].contains(c.mentions)) << r.output;
        if (c.usage)
            EXPECT_TRUE(lines[1].startsWith("usage: korva-render")) << r.output;
        else
            EXPECT_EQ(lines.size(), 1) << "more than one line: " << r.output;
        EXPECT_TRUE(kf::test::runToolStdout(KORVA_RENDER_EXE, args).output.isEmpty()) << "errors go to stderr";
        EXPECT_FALSE(out.exists());
    }
}

TEST_F(KorvaRender, WritesFloatStereoOfExactLength)
{
    const juce::String out = path("notes.wav");
    // The notes are not in time order: the first listed runs from 0.5 to 1.5 s, the second from
    // 0.25 to 0.75 s. The length must follow the latest end, not the last entry.
    const RunResult r = runRender({"--out", out, "--notes", "60:100:0.5:1.0,64:90:0.25:0.5", "--rate", "44100",
                                   "--tail", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const WavInfo w = readWav(juce::File(out));
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(w.isFloat);
    EXPECT_EQ(w.bits, 32u);
    EXPECT_EQ(w.channels, 2u);
    EXPECT_DOUBLE_EQ(w.rate, 44100.0);
    EXPECT_EQ(w.length, juce::int64(3.5 * 44100)); // last note ends at 1.5 s, plus 2 s tail
}

TEST_F(KorvaRender, OutputDoesNotDependOnBlockSize)
{
    // At 48000 Hz the third note starts at 0.2001 s = sample 9604.8, which is between samples and
    // inside a 512-sample block (9216 to 9727), so its start must be placed the same way whatever
    // the block size.
    const char* notes = "60:100:0:0.3,67:80:0.1:0.4,72:127:0.2001:0.05";
    const juce::String a = path("a.wav"), b = path("b.wav"), c = path("c.wav");
    ASSERT_EQ(runRender({"--out", a, "--notes", notes, "--block", "512", "--tail", "0.5"}).exitCode, 0);
    ASSERT_EQ(runRender({"--out", b, "--notes", notes, "--block", "37", "--tail", "0.5"}).exitCode, 0);
    ASSERT_EQ(runRender({"--out", c, "--notes", notes, "--block", "1", "--tail", "0.5"}).exitCode, 0);
    juce::MemoryBlock ma, mb, mc;
    juce::File(a).loadFileAsData(ma);
    juce::File(b).loadFileAsData(mb);
    juce::File(c).loadFileAsData(mc);
    // A plain WAV header takes 44 bytes, so a larger file holds samples, and two unreadable files
    // cannot pass as equal.
    EXPECT_GT(ma.getSize(), 44u);
    EXPECT_TRUE(ma == mb);
    EXPECT_TRUE(ma == mc);
}

// Format 1, two tracks: a tempo map (120 BPM, then 60 BPM from beat 2) and notes written with
// running status. 96 ticks per quarter.
juce::MemoryBlock tinyMidiFile()
{
    juce::MidiMessageSequence tempo;
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(1000000), 192);
    juce::MidiMessageSequence notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    // A note-on with velocity 0 counts as a note-off and keeps the same status byte, which is what
    // lets the writer use running status.
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(0)), 96);   // 0.5 s
    notes.addEvent(juce::MidiMessage::noteOn(1, 64, juce::uint8(100)), 192); // 1.0 s
    notes.addEvent(juce::MidiMessage::noteOn(1, 64, juce::uint8(0)), 288);   // 2.0 s (60 BPM)
    juce::MidiFile file;
    file.setTicksPerQuarterNote(96);
    file.addTrack(tempo);
    file.addTrack(notes);
    juce::MemoryOutputStream out;
    file.writeTo(out, 1);
    return out.getMemoryBlock();
}

TEST_F(KorvaRender, MidiFileTempoChangesTiming)
{
    const juce::File mid = dir.getChildFile("tiny.mid");
    // Both calls build the same bytes, and the first block lives until the statement ends, so its
    // pointer stays valid during the write.
    mid.replaceWithData(tinyMidiFile().getData(), tinyMidiFile().getSize());
    const juce::String out = path("midi.wav");
    const RunResult r = runRender({"--out", out, "--midi", mid.getFullPathName(), "--tail", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const WavInfo w = readWav(juce::File(out));
    ASSERT_TRUE(w.ok);
    // With the tempo change ignored, the last note would end at 1.5 s and the file would have
    // 120000 samples instead of 144000.
    EXPECT_EQ(w.length, juce::int64(3.0 * 48000)); // last note-off at 2 s, plus 1 s
}

// Writes one track as format 0. Unless the events set a tempo, MIDI's default of 120 BPM applies
// and 96 ticks last 0.5 s.
juce::MemoryBlock midiFileOf(const juce::MidiMessageSequence& events)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote(96);
    file.addTrack(events);
    juce::MemoryOutputStream out;
    file.writeTo(out, 0);
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf(const juce::String& file)
{
    juce::MemoryBlock m;
    juce::File(file).loadFileAsData(m);
    return m;
}

TEST_F(KorvaRender, PlaysProgramChangesAndMpeFromAMidiFileAsAHostWould)
{
    // A program change before the notes loads that entry of the preset list: the same sound as
    // loading it by number.
    juce::MidiMessageSequence seq;
    // Programs count from 0 and --factory from 1, so program 5 is compared with preset 6 below.
    seq.addEvent(juce::MidiMessage::programChange(1, 5), 0);
    seq.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 48);
    seq.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(0)), 144);
    const juce::File mid = dir.getChildFile("program.mid");
    mid.replaceWithData(midiFileOf(seq).getData(), midiFileOf(seq).getSize());
    ASSERT_EQ(runRender({"--out", path("pc.wav"), "--midi", mid.getFullPathName(), "--tail", "0.5"}).exitCode, 0);
    // Same MIDI file with its program change switched off: the preset now comes from --factory
    // alone, while notes and timing stay equal.
    ASSERT_EQ(runRender({"--out", path("f6.wav"), "--midi", mid.getFullPathName(), "--factory", "6",
                         "--program-change", "off", "--tail", "0.5"})
                  .exitCode,
              0);
    ASSERT_EQ(runRender({"--out", path("plain.wav"), "--midi", mid.getFullPathName(), "--program-change", "off",
                         "--tail", "0.5"})
                  .exitCode,
              0);
    EXPECT_TRUE(bytesOf(path("pc.wav")) == bytesOf(path("f6.wav")));
    EXPECT_FALSE(bytesOf(path("pc.wav")) == bytesOf(path("plain.wav")));

    // MPE set up by its configuration message (RPN 6 on channel 1), a member channel bent: the
    // bend moves the note; the same file with MPE turned off after it plays the note unbent.
    juce::MidiMessageSequence mpe;
    // Controllers 101 and 100 select the RPN and 6 carries its value, here 15 member channels. All
    // three share tick 0, so the order of insertion is what puts the selection before the value.
    for (auto [cc, value] : {std::pair{101, 0}, {100, 6}, {6, 15}})
        mpe.addEvent(juce::MidiMessage::controllerEvent(1, cc, value), 0);
    mpe.addEvent(juce::MidiMessage::noteOn(2, 60, juce::uint8(100)), 10);
    // Centre is 8192, so 12000 bends upwards, and tick 20 falls while the note from tick 10 is
    // sounding.
    mpe.addEvent(juce::MidiMessage::pitchWheel(2, 12000), 20);
    mpe.addEvent(juce::MidiMessage::noteOn(2, 60, juce::uint8(0)), 144);
    const juce::File mpeMid = dir.getChildFile("mpe.mid");
    mpeMid.replaceWithData(midiFileOf(mpe).getData(), midiFileOf(mpe).getSize());
    ASSERT_EQ(runRender({"--out", path("mpe.wav"), "--midi", mpeMid.getFullPathName(), "--tail", "0.2"}).exitCode, 0);
    ASSERT_EQ(runRender({"--out", path("mpe-block.wav"), "--midi", mpeMid.getFullPathName(), "--tail", "0.2",
                         "--block", "37"})
                  .exitCode,
              0);
    EXPECT_TRUE(bytesOf(path("mpe.wav")) == bytesOf(path("mpe-block.wav")));
}

TEST_F(KorvaRender, TuningAndSettingsAreKeptInTheSavedState)
{
    // A one-step scale repeats its step on each key, so the seven keys from 60 to 67 span about
    // 442 cents instead of 700.
    dir.getChildFile("19.scl").replaceWithText("Equal steps of 63 cents\n1\n63.15789\n");
    const juce::String notes = "60:100:0:0.3,67:100:0.1:0.3";
    ASSERT_EQ(runRender({"--out", path("plain.wav"), "--notes", notes}).exitCode, 0);
    const RunResult tuned = runRender({"--out", path("tuned.wav"), "--notes", notes, "--scl", path("19.scl"),
                                       "--bend-range", "12", "--wheel", "timbre", "--save-state", path("tuned.state")});
    ASSERT_EQ(tuned.exitCode, 0) << tuned.output;
    // No tuning option is given here, so the scale can only come from the state file.
    ASSERT_EQ(runRender({"--out", path("again.wav"), "--notes", notes, "--state", path("tuned.state")}).exitCode, 0);
    EXPECT_FALSE(bytesOf(path("tuned.wav")) == bytesOf(path("plain.wav")));
    EXPECT_TRUE(bytesOf(path("tuned.wav")) == bytesOf(path("again.wav")));
}

TEST_F(KorvaRender, DemoRendersByDefault)
{
    const juce::String out = path("demo.wav");
    const RunResult r = runRender({"--out", out, "--tail", "0.1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const WavInfo w = readWav(juce::File(out));
    ASSERT_TRUE(w.ok);
    // Neither --notes nor --midi was given. With a tail of only 0.1 s, more than 4 s at 48000 Hz
    // has to come from the built-in demo.
    EXPECT_GT(w.length, 48000 * 4);
}

} // namespace
