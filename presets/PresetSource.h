#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tavemark
{

// What a preset browser needs from an instrument's preset list, and nothing more: it knows no
// files and no parameters. Entries are addressed by their 0-based index in the list; the first
// factoryCount() entries form the FACTORY section (built-in presets and installed packs), the
// rest are the user's own presets. Every call runs on the message thread.
//
// The order of the functions is part of the interface: a browser compiled against it relies
// on it, so new operations go at the end.
class PresetSource
{
public:
    virtual ~PresetSource() = default;

    // Number of entries; never 0.
    virtual int size() const = 0;
    // Number of entries in the FACTORY section.
    virtual int factoryCount() const = 0;
    // Index of the current preset, or -1 when there is none (deleted, or no longer listed).
    virtual int currentIndex() const = 0;
    // Name of an entry; empty when the index is out of range.
    virtual juce::String nameAt(int index) const = 0;
    // Name of the current preset (kept even when it is no longer listed); may be empty.
    virtual juce::String currentName() const = 0;
    virtual bool isFactory(int index) const = 0;

    // Step through the list, wrapping at both ends; from no current preset both go to entry 0.
    virtual void loadPrevious() = 0;
    virtual void loadNext() = 0;
    // Makes an entry current and plays it; an index out of range does nothing.
    virtual void load(int index) = 0;

    // Saves the current sound as a user preset under the name (trimmed); false when nothing
    // was saved, in which case the list and the current preset are unchanged.
    virtual bool saveAs(const juce::String& name) = 0;
    // Deletes the current user preset's file; false (and nothing changed) for a factory or pack
    // preset, no current preset, or a failed deletion.
    virtual bool deleteCurrent() = 0;
    // Whether the sound differs from the current preset as it was loaded.
    virtual bool isModified() const = 0;

    // Whether export and import are offered.
    virtual bool hasFileActions() const = 0;
    virtual bool exportCurrent(const juce::File& file) = 0;
    virtual bool importFile(const juce::File& file) = 0;
    // Wildcards of the files importFile accepts, for a file dialog ("*.a;*.b").
    virtual juce::String fileFilter() const = 0;

    // Name of the group an entry of the FACTORY section is shown in (a pack or a sound
    // category); empty for entries that stand alone and for user presets.
    virtual juce::String groupNameAt(int index) const = 0;
    // Whether a group is an installed pack (which can be deleted as a whole).
    virtual bool isPack(const juce::String& groupName) const = 0;
    virtual bool deletePack(const juce::String& groupName) = 0;

    // Changes whenever the list is rebuilt, so a browser knows when what it derived from the
    // names (a search index) is out of date. Loading a preset does not change it.
    virtual int listRevision() const = 0;
    // The sound category an entry was saved with (a TYPE name, "SYX", or empty).
    virtual juce::String categoryAt(int index) const = 0;

    // Favourites: a star the player puts on entries. The stars are kept by the source and
    // survive a rebuild of the list; setFavourite is false (and nothing changed) when the star
    // could not be kept. A change of a star is reported through onChange.
    virtual bool isFavourite(int index) const = 0;
    virtual bool setFavourite(int index, bool favourite) = 0;

    // Trying presets out: holdSound remembers the sound now playing (the current preset with
    // every change made to it); returnToHeldSound plays it again exactly and makes its preset
    // current again, as if nothing had been tried. Without a held sound it does nothing.
    virtual void holdSound() = 0;
    virtual void returnToHeldSound() = 0;

    // What stopped the last save, delete, export or import (or deleting a pack) that returned
    // false, for the browser to tell the player; `none` after one that succeeded.
    enum class Problem
    {
        none,
        folderNotWritable, // the folder or the file cannot be written (permissions, a folder in the way)
        diskFull,          // the volume has no room for the file
        fileTooLarge,      // an import larger than any preset file
        notAPresetFile,    // an import that is neither a preset file nor a DX7 file
        notDeleted         // a file that could not be deleted
    };
    virtual Problem lastProblem() const { return Problem::none; }

    // Called after the current preset or the list changed. Set by the browser; may be empty.
    std::function<void()> onChange;
};

} // namespace tavemark
