/*
 * Each operation first writes a line to the log, then checks whether it may proceed, so refused
 * calls can be seen in a test too. Those that go through change the entries or the current index
 * and end in changed(), which tells the listener once the new state is in place. The public fields
 * are the controls: a test sets them directly, and no notification follows from that.
 */
#pragma once

#include "presets/PresetSource.h"

#include <string>
#include <vector>

namespace kf::test
{

// A preset list held in memory, for the preset bar's tests: entries with names and group names,
// a current index, a modified flag, and a log of every operation the bar asked for. Successful
// operations report the change through onChange, as the library does; the results of the
// fallible ones are set by the test.
class PresetSourceDouble : public tavemark::PresetSource
{
public:
    struct Entry
    {
        juce::String name;
        juce::String group;
        juce::String category = {};
        bool favourite = false;
    };

    std::vector<Entry> entries{{"INIT", ""}};
    // Entries below this index are the factory ones. Keep it no larger than entries.size(), since
    // groupNameAt and importFile use it to reach into the list without a further check.
    int numFactory = 1;
    int current = 0;
    juce::String storedName;  // currentName when the current preset is not listed
    juce::StringArray packs;  // group names that are packs
    bool modified = false;
    bool fileActions = true;
    bool operationsSucceed = true;

    mutable int isModifiedCalls = 0;
    std::vector<std::string> log;

    int size() const override { return static_cast<int>(entries.size()); }
    int factoryCount() const override { return numFactory; }
    int currentIndex() const override { return current; }
    juce::String nameAt(int i) const override { return inRange(i) ? entries[(size_t) i].name : juce::String(); }
    juce::String currentName() const override { return current >= 0 ? nameAt(current) : storedName; }
    bool isFactory(int i) const override { return i >= 0 && i < numFactory; }

    void loadPrevious() override
    {
        record("loadPrevious");
        // Adding size() before taking one off keeps the sum from going negative: with three
        // entries, index 0 gives (0 + 3 - 1) % 3 = 2. The log gets two lines, "loadPrevious" and
        // then "load 2", so lastCall() returns the latter.
        load(current < 0 ? 0 : (current + size() - 1) % size());
    }
    void loadNext() override
    {
        record("loadNext");
        load(current < 0 ? 0 : (current + 1) % size());
    }
    void load(int i) override
    {
        record("load " + std::to_string(i));
        // An index outside the list is logged but leaves the state alone and notifies nobody.
        if (!inRange(i))
            return;
        current = i;
        modified = false;
        changed();
    }

    bool saveAs(const juce::String& name) override
    {
        record("saveAs " + name.toStdString());
        if (!operationsSucceed || name.trim().isEmpty())
            return false;
        entries.push_back({name.trim(), ""});
        current = size() - 1;
        changed();
        return true;
    }
    bool deleteCurrent() override
    {
        record("deleteCurrent");
        // This also refuses when no listed preset is current, because -1 is below numFactory.
        if (!operationsSucceed || current < numFactory)
            return false;
        storedName = {};
        entries.erase(entries.begin() + current);
        // No neighbour is selected after a deletion; currentName() now falls back to storedName,
        // which was just emptied.
        current = -1;
        changed();
        return true;
    }
    bool isModified() const override
    {
        ++isModifiedCalls;
        return modified;
    }

    bool hasFileActions() const override { return fileActions; }
    bool exportCurrent(const juce::File& file) override
    {
        record("export " + file.getFullPathName().toStdString());
        return operationsSucceed;
    }
    bool importFile(const juce::File& file) override
    {
        record("import " + file.getFullPathName().toStdString());
        if (!operationsSucceed)
            return false;
        // The import goes directly after the factory entries, so user entries already there move
        // up by one index.
        entries.insert(entries.begin() + numFactory, {file.getFileNameWithoutExtension(), ""});
        current = numFactory;
        changed();
        return true;
    }
    juce::String fileFilter() const override { return "*.kvfm;*.syx"; }

    // A group set on a user entry is never reported.
    juce::String groupNameAt(int i) const override { return isFactory(i) ? entries[(size_t) i].group : juce::String(); }
    bool isPack(const juce::String& group) const override { return packs.contains(group); }
    bool deletePack(const juce::String& group) override
    {
        // Only the log changes here: the entries and packs stay, and onChange is not called.
        record("deletePack " + group.toStdString());
        return operationsSucceed;
    }

    int revision = 1;
    int listRevision() const override { return revision; }
    juce::String categoryAt(int i) const override { return inRange(i) ? entries[(size_t) i].category : juce::String(); }
    bool isFavourite(int i) const override { return inRange(i) && entries[(size_t) i].favourite; }
    bool setFavourite(int i, bool favourite) override
    {
        record("setFavourite " + std::to_string(i) + (favourite ? " on" : " off"));
        if (!operationsSucceed || !inRange(i))
            return false;
        entries[(size_t) i].favourite = favourite;
        changed();
        return true;
    }
    // holdSound remembers the current index; returnToHeldSound makes it current again.
    int held = -2;
    void holdSound() override
    {
        record("holdSound");
        held = current;
    }
    void returnToHeldSound() override
    {
        record("returnToHeldSound");
        // -2 marks that nothing is held, as -1 is a real value of current.
        if (held == -2)
            return;
        current = held;
        held = -2;
        changed();
    }

    std::string lastCall() const { return log.empty() ? std::string() : log.back(); }

private:
    bool inRange(int i) const { return i >= 0 && i < size(); }
    void record(std::string call) { log.push_back(std::move(call)); }
    void changed()
    {
        if (onChange)
            onChange();
    }
};

} // namespace kf::test
