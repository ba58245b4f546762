#pragma once

#include "formats/PresetDocument.h"
#include "presets/PresetApply.h"
#include "presets/PresetFavourites.h"
#include "presets/PresetSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kf
{

// One row of the preset list.
struct PresetEntry
{
    PresetData preset;
    // Identifies the entry across rebuilds of the list: "F:" and the index in the factory pack,
    // "P:" and a pack file's name, "#" and the index in that file, or "U:" and the name of a
    // file holding a single preset.
    juce::String ref;
    // The file of a "U:" entry; empty for the others.
    juce::File file;
};

// The instrument's preset library: the factory presets built into the plug-in, then the presets
// of every pack in the user's preset folder, then the user's single presets sorted by name. It
// loads a preset by setting every parameter, saves the current sound, imports .kvfm and DX7
// .syx files, exports, deletes, and tells whether the sound changed since the preset was loaded.
//
// The current preset lives only in properties of the parameter state's tree ("kpPresetRef",
// "kpPresetName"), so it is saved and restored with the host project. Everything here runs on
// the message thread.
class PresetLibrary : public tavemark::PresetSource
{
public:
    // `userPresetFolder` is where user presets and packs live (the processor passes the user's
    // application-data folder; tests pass one of their own). `factoryPack` holds the sealed
    // bytes of the factory pack; when they do not open, the list starts with a single INIT.
    PresetLibrary(juce::AudioProcessorValueTreeState& parameters, ApplyValues applyValues,
              juce::File userPresetFolder, std::vector<uint8_t> factoryPack);

    // tavemark::PresetSource
    int size() const override;
    int factoryCount() const override;
    int currentIndex() const override;
    juce::String nameAt(int index) const override;
    juce::String currentName() const override;
    bool isFactory(int index) const override;
    void loadPrevious() override;
    void loadNext() override;
    void load(int index) override;
    bool saveAs(const juce::String& name) override;
    bool deleteCurrent() override;
    bool isModified() const override;
    bool hasFileActions() const override { return true; }
    bool exportCurrent(const juce::File& file) override;
    bool importFile(const juce::File& file) override;
    juce::String fileFilter() const override { return "*.kvfm;*.syx"; }
    juce::String groupNameAt(int index) const override;
    bool isPack(const juce::String& groupName) const override;
    bool deletePack(const juce::String& groupName) override;
    int listRevision() const override { return revision; }
    juce::String categoryAt(int index) const override;
    bool isFavourite(int index) const override;
    bool setFavourite(int index, bool favourite) override;
    void holdSound() override;
    void returnToHeldSound() override;
    Problem lastProblem() const override { return problem; }

    // Rebuilds the list from the factory pack and the user folder. Neither loads a preset nor
    // calls onChange.
    void reload();

    // The "kpPresetRef" property, "F:0" when the tree has none (a fresh instance).
    juce::String currentRef() const;
    // Index of the first entry with exactly this ref, or -1.
    int findRef(const juce::String& ref) const;
    // Writes "kpPresetRef", then "kpPresetName".
    void setCurrent(const juce::String& ref, const juce::String& name);

    // The value of every parameter for an entry (stored, or default), each made legal.
    ParameterValues valuesFor(const PresetEntry& entry) const;
    // The current sound as a preset of that name: the TYPE as category ("SYX" for a voice that
    // did not come with a TYPE), the parameters that are not at their defaults, the voice.
    PresetData captureCurrent(const juce::String& name) const;
    // Text made into a legal file name (without an extension); "Preset" when nothing is left.
    static juce::String fileNameFor(const juce::String& text);

    const PresetEntry& entryAt(int index) const { return entries[static_cast<size_t>(index)]; }
    const juce::File& getUserPresetFolder() const { return userPresetFolder; }
    const PresetFavourites& getFavourites() const { return favourites; }

private:
    juce::File freeTargetFor(const juce::String& baseName) const;
    juce::File saveTargetFor(const juce::String& baseName) const;
    void notifyChange();
    bool fails(Problem what);
    bool writeFailed(const juce::File& target, size_t bytes);
    static juce::String computeGroupName(const PresetEntry& entry);
    void markFavourites();
    static juce::String favouriteKeyOf(const PresetEntry& entry);

    juce::AudioProcessorValueTreeState& parameters;
    ApplyValues applyValues;
    const juce::File userPresetFolder;
    const std::vector<uint8_t> factoryPack;
    std::vector<juce::RangedAudioParameter*> rangedParameters;

    std::vector<PresetEntry> entries;
    int numFactory = 0;
    std::unordered_map<juce::String, int> indexOfRef;
    std::vector<juce::String> groups;             // groupNameAt of every FACTORY entry
    std::unordered_set<juce::String> packGroups;  // group names of the packs in the user folder
    int revision = 0;

    PresetFavourites favourites;
    std::vector<juce::String> favouriteKeys;     // PresetFavourites::keyOf every entry, once needed
    std::vector<bool> favouriteFlags;            // whether each entry is starred

    // The sound holdSound remembered: the preset as it was playing, and which preset it was.
    struct HeldSound
    {
        PresetData sound;
        bool hadRef = false;
        juce::String ref, name;
    };
    std::optional<HeldSound> held;
    Problem problem = Problem::none;
};

} // namespace kf
