/*
 * Plays fixed MIDI phrases through the whole processor and captures the stereo result, so that
 * renders can be compared by hash or as WAV files. A case joins a set-up function, a phrase and a
 * choice of block sizes; setupsOf expands it into rate and block pairs, and renderCase plays one
 * pair on a new processor with its own temporary folder. Set-up functions report trouble as text,
 * and an empty string means success. Cases keep pointers to their phrases, which therefore live in
 * function-level statics.
 */
#include "compat/CompatRenders.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kf::compat
{

namespace
{

TimedMessage noteOn(double t, int key, int velocity)
{
    return {t, {0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)}};
}
TimedMessage noteOff(double t, int key) { return {t, {0x80, static_cast<uint8_t>(key), 0x40}}; }
TimedMessage bend(double t, int value)
{
    // A bend is a 14-bit number sent as two 7-bit halves, low half first. The centre, 8192,
    // becomes 0x00 0x40, and 12288 becomes 0x00 0x60.
    return {t, {0xE0, static_cast<uint8_t>(value & 0x7F), static_cast<uint8_t>(value >> 7)}};
}
// Controller 64 is the sustain pedal, sent here fully down or fully up.
TimedMessage pedal(double t, bool down) { return {t, {0xB0, 64, static_cast<uint8_t>(down ? 127 : 0)}}; }

// The host the renders play in: a fixed tempo, nothing else.
class FixedTempo : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(kHostBpm);
        return info;
    }
};

// A fresh folder for one render, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder() { folder.createDirectory(); }
    // The folder has to be emptied here, before the members are destroyed, since the temporary
    // file object does not remove a folder that still has contents.
    ~ScratchFolder() { folder.deleteRecursively(); }
    // A copy would delete the same folder a second time, possibly while the first object is still
    // using it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const juce::File& get() const { return folder; }

private:
    // Must stay declared above the folder, whose initial value is taken from it.
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile();
};

bool writeBytes(const juce::File& file, const std::string& bytes)
{
    // The parent is created first because the import folder does not exist when the first file is
    // written.
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData(bytes.data(), bytes.size());
}

} // namespace

// Finds the text between the first pair of quotes after the state key and decodes it. Any failure
// gives an empty string, which stateCase reports as a missing state.
std::string blobInLv2Session(const std::string& session)
{
    const juce::String text = juce::String::fromUTF8(session.data(), static_cast<int>(session.size()));
    const int key = text.indexOf(":StateString>");
    // A failed search leaves -1, and each later step passes it on, so one test of the last
    // position covers all three.
    const int open = key < 0 ? -1 : text.indexOfChar(key, '"');
    const int close = open < 0 ? -1 : text.indexOfChar(open + 1, '"');
    juce::MemoryBlock blob;
    // This is JUCE's own text form, which starts with the byte count and a dot, so ordinary base64
    // is refused.
    if (close < 0 || !blob.fromBase64Encoding(text.substring(open + 1, close)))
        return {};
    // The length is passed explicitly because the state may contain zero bytes.
    return std::string(static_cast<const char*>(blob.getData()), blob.getSize());
}

namespace
{

// Case set-ups -------------------------------------------------------------------------------

Case stateCase(const std::string& file)
{
    // The case name stops at the first dot, so fresh.state becomes state-fresh. The file name is
    // captured by value because the function runs long after this call has returned.
    return {"state-" + file.substr(0, file.find('.')),
            [file](kf::KorvaFmProcessor& p, const FixtureBytes& files, const juce::File&) -> std::string
            {
                auto bytes = files("states/" + file);
                if (file.size() > 4 && file.substr(file.size() - 4) == ".ttl")
                    bytes = blobInLv2Session(bytes);
                if (bytes.empty())
                    return "states/" + file + " is missing or holds no state";
                p.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
                return {};
            },
            &playedPhrase(), true};
}

// Imports a file into the instrument's preset library as a player would (the bar's import),
// then loads the entry with `ref` ("" for the entry the import loads itself).
std::string importAndLoad(kf::KorvaFmProcessor& p, const FixtureBytes& files, const juce::File& userFolder,
                          const std::string& path, const juce::String& ref)
{
    const auto bytes = files(path);
    if (bytes.empty())
        return path + " is missing";
    // The user folder's sibling lies inside the same scratch folder and goes away with it. The
    // file keeps its own name because entries are looked up by it: importing dx7-bank.syx is
    // followed by a search for P:dx7-bank.kvfm#17.
    const auto file = userFolder.getSiblingFile("import").getChildFile(juce::String(path).fromLastOccurrenceOf("/", false, false));
    if (!writeBytes(file, bytes))
        return "cannot write " + file.getFullPathName().toStdString();
    auto& presets = p.getPresets();
    if (!presets.importFile(file))
        return "the library refused " + path;
    if (ref.isEmpty())
        return {};
    const int index = presets.findRef(ref);
    if (index < 0)
        return "no entry " + ref.toStdString() + " after importing " + path;
    presets.load(index);
    return {};
}

Case importCase(const std::string& name, const std::string& path, const juce::String& ref, bool everyBlockSize)
{
    return {name,
            [path, ref](kf::KorvaFmProcessor& p, const FixtureBytes& files, const juce::File& userFolder)
            { return importAndLoad(p, files, userFolder, path, ref); },
            &playedPhrase(), everyBlockSize};
}

// Stores the address of the phrase, so the argument has to outlive the case. A temporary would
// compile and leave a dangling pointer.
Case valuesCase(const std::string& name, const ParameterValues& values, const Phrase& phrase, bool everyBlockSize)
{
    return {name,
            [values](kf::KorvaFmProcessor& p, const FixtureBytes&, const juce::File&) -> std::string
            {
                p.applyValues(values);
                return {};
            },
            &phrase, everyBlockSize};
}

// Gives 7 as 07 and 12 as 12, so numbered cases sort in order up to 99.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

} // namespace

const Phrase& playedPhrase()
{
    // Messages must be in time order, as renderCase walks them once. Three close note-ons test
    // placement within a block: at 48 kHz they fall on samples 0, 504 and 658. Key 60 is released
    // at 0.35 s while the pedal is down, so its release waits for the pedal at 0.45 s. The last
    // note ends at 0.8 s, leaving 0.3 s for its tail.
    static const Phrase phrase{{noteOn(0.0, 60, 100), noteOn(0.0105, 64, 80), noteOn(0.0137, 67, 120),
                                bend(0.2, 12288), pedal(0.3, true), noteOff(0.35, 60), bend(0.42, 8192),
                                pedal(0.45, false), noteOn(0.5, 48, 64), noteOff(0.62, 64), noteOff(0.62, 67),
                                noteOff(0.8, 48)},
                               1.1};
    return phrase;
}

const Phrase& densePhrase()
{
    static const Phrase phrase = []
    {
        Phrase p;
        // Twenty notes start 15 ms apart, on keys 40 to 97 with velocities 60 to 117. The last
        // starts at 0.285 s and the first ends at 0.5 s, so all twenty are held together in
        // between.
        for (int n = 0; n < 20; ++n)
        {
            const double t = 0.015 * n;
            p.messages.push_back(noteOn(t, 40 + 3 * n, 60 + 3 * n));
            p.messages.push_back(noteOff(t + 0.5, 40 + 3 * n));
        }
        // Each note-off was added right after its note-on, so the list is out of time order until
        // sorted. A late message ahead of an earlier one would hold that one back past its block.
        // The stable sort keeps equal times in the order they were added.
        std::stable_sort(p.messages.begin(), p.messages.end(),
                         [](const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });
        p.seconds = 1.0;
        return p;
    }();
    return phrase;
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const char* state : {"fresh.state", "every-parameter.state", "every-parameter-sounding.state",
                              "imported-voice.state", "factory-preset.state", "pack-preset.state", "lv2-session.ttl"})
        cases.push_back(stateCase(state));

    cases.push_back(importCase("user-preset", "presets/user-preset.kvfm", {}, true));
    cases.push_back(importCase("dx7-bank-voice-00", "presets/dx7-bank.syx", {}, true));
    // The import alone loads the entry it chooses, so another voice of the bank has to be named by
    // its ref.
    cases.push_back(importCase("dx7-bank-voice-17", "presets/dx7-bank.syx", "P:dx7-bank.kvfm#17", false));
    // Voices 0, 8, 16 and 24 run at every block size and the others at one, which limits the
    // number of renders.
    for (int k = 0; k < 32; ++k)
        cases.push_back(importCase("dx7-pack-voice-" + twoDigits(k), "presets/dx7-pack.kvfm",
                                   "P:dx7-pack.kvfm#" + juce::String(k), k % 8 == 0));

    // A short-lived processor is made only to ask how many factory presets there are; each render
    // later makes its own.
    const int factoryPresets = kf::KorvaFmProcessor(juce::File()).getPresets().factoryCount();
    for (int k = 0; k < factoryPresets; ++k)
        cases.push_back({"factory-" + twoDigits(k),
                         [k](kf::KorvaFmProcessor& p, const FixtureBytes&, const juce::File&) -> std::string
                         {
                             p.getPresets().load(k);
                             // The index is read back to confirm that the preset really became the
                             // current one.
                             return p.getPresets().currentIndex() == k ? std::string() : "factory preset did not load";
                         },
                         &playedPhrase(), k % 10 == 0});

    const auto& types = params::typeNames();
    const auto& moves = params::holdMoveNames();
    for (int type = 0; type < types.size(); ++type)
        for (int move = 0; move < moves.size(); ++move)
            for (int each = 0; each < 2; ++each)
            {
                // Dots are dropped and spaces become underscores, because renderKey separates its
                // parts with spaces.
                const auto name = "type-" + types[type].replace(".", "") + "-" + moves[move].replace(" ", "_") +
                                  (each != 0 ? "-EACH" : "-TOGETHER");
                // Two combinations of each type run at every block size: the first motion with
                // notes together, and the third with notes each on their own.
                const bool corner = (move == 0 && each == 0) || (move == 2 && each == 1);
                cases.push_back(valuesCase(name.toStdString(),
                                           {{"type", float(type)}, {"hold_move", float(move)},
                                            {"notes_each", float(each)}, {"move_note", 1.0f}},
                                           playedPhrase(), corner));
            }
    for (int type = 0; type < types.size(); ++type)
        cases.push_back(valuesCase(("split100-" + types[type].replace(".", "")).toStdString(),
                                   {{"type", float(type)}, {"split", 100.0f}, {"hold_move", 2.0f}}, playedPhrase(),
                                   type % 2 == 0));

    cases.push_back(valuesCase("dense-EPIANO", {}, densePhrase(), true));
    // Type 4 is ORGAN in the TYPE order.
    cases.push_back(valuesCase("dense-ORGAN-SPLIT-EACH",
                               {{"type", 4.0f}, {"split", 70.0f}, {"hold_move", 1.0f}, {"notes_each", 1.0f}},
                               densePhrase(), true));
    return cases;
}

// A case without everyBlockSize is rendered at block 512 alone, once per rate. 512 must therefore
// stay in kBlocks, or such a case would get no renders at all.
std::vector<RenderSetup> setupsOf(const Case& c)
{
    std::vector<RenderSetup> setups;
    for (double rate : kRates)
        for (int block : kBlocks)
            if (c.everyBlockSize || block == 512)
                setups.push_back({rate, block});
    return setups;
}

// A set-up error does not stop the render: samples come back either way, so the caller has to look
// at the error before using them.
Rendered renderCase(const Case& c, const FixtureBytes& files, const RenderSetup& setup, std::string& error)
{
    ScratchFolder scratch;
    const auto userFolder = scratch.get().getChildFile("Presets");
    // Declared after the scratch folder, so the processor is destroyed before its preset folder is
    // deleted.
    kf::KorvaFmProcessor p(userFolder);
    // Runs before prepareToPlay, so the case's state is in place when playback is prepared.
    error = c.setUp(p, files, userFolder);

    FixedTempo tempo;
    p.setPlayHead(&tempo);
    p.setPlayConfigDetails(0, 2, setup.rate, setup.block);
    p.prepareToPlay(setup.rate, setup.block);

    const Phrase& phrase = *c.phrase;
    const int total = static_cast<int>(std::lround(phrase.seconds * setup.rate));
    Rendered out;
    out.left.resize(static_cast<size_t>(total));
    out.right.resize(static_cast<size_t>(total));
    juce::AudioBuffer<float> buffer(2, setup.block);
    juce::MidiBuffer midi;
    // Carries over from block to block, so each message is sent once.
    size_t next = 0;
    for (int pos = 0; pos < total; pos += setup.block)
    {
        // The last block is shorter when the total is not a multiple of the block size: 1000
        // samples in blocks of 512 give 512 and then 488.
        const int n = std::min(setup.block, total - pos);
        // The final flag lets the buffer shrink within its existing memory.
        buffer.setSize(2, n, false, false, true);
        midi.clear();
        for (; next < phrase.messages.size(); ++next)
        {
            const auto& m = phrase.messages[next];
            // Times become absolute samples first, then offsets within the block. Sample 658 in
            // the block starting at 512 is sent at offset 146, and a message exactly at the
            // block's end waits for the next one.
            const auto at = static_cast<int>(std::lround(m.seconds * setup.rate));
            if (at >= pos + n)
                break;
            midi.addEvent(m.bytes.data(), static_cast<int>(m.bytes.size()), at - pos);
        }
        p.processBlock(buffer, midi);
        std::copy_n(buffer.getReadPointer(0), n, out.left.begin() + pos);
        std::copy_n(buffer.getReadPointer(1), n, out.right.begin() + pos);
    }
    // The tempo object was declared after the processor and is destroyed before it, so it is
    // detached here.
    p.setPlayHead(nullptr);
    return out;
}

// Hashes the exact bits, the whole left channel and then the right. A single changed bit gives
// another hash, and even 0.0 and -0.0 differ.
std::string sha256Of(const Rendered& r)
{
    juce::MemoryBlock bytes;
    for (const auto* channel : {&r.left, &r.right})
        for (float x : *channel)
        {
            uint32_t word;
            std::memcpy(&word, &x, sizeof word);
            // Writing the low byte first by hand makes the hash independent of the machine's byte
            // order: 1.0 is always 00 00 80 3F.
            const uint8_t le[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
            bytes.append(le, 4);
        }
    return juce::SHA256(bytes).toHexString().toStdString();
}

// Gives one line such as "dense-EPIANO 48000 512"; the rate is cut to a whole number.
std::string renderKey(const Case& c, const RenderSetup& setup)
{
    return c.name + " " + std::to_string(static_cast<int>(setup.rate)) + " " + std::to_string(setup.block);
}

bool writeWav(const Rendered& r, double rate, const juce::File& file)
{
    // An output stream on an existing file appends to it, so an old file has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    // JUCE writes 32-bit WAV as floating point, so the samples are stored without rounding. The
    // writer takes over the stream only when it is created, which is why the stream is released
    // after the null test and not before.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, 2, 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    const float* channels[2] = {r.left.data(), r.right.data()};
    return writer->writeFromFloatArrays(channels, 2, static_cast<int>(r.left.size()));
}

// Accepts stereo files only. The samples are replaced once the whole read has succeeded, so on
// false the caller's record is unchanged.
bool readWav(const juce::File& file, Rendered& r)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels != 2)
        return false;
    const auto n = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(2, n);
    if (!reader->read(&buffer, 0, n, 0, true, true))
        return false;
    r.left.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
    r.right.assign(buffer.getReadPointer(1), buffer.getReadPointer(1) + n);
    return true;
}

} // namespace kf::compat
