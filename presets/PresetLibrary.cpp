#include "presets/PresetLibrary.h"

#include "formats/AsciiDigits.h"
#include "formats/Dx7Import.h"
#include "formats/Dx7Presets.h"
#include "formats/FileBytes.h"
#include "formats/PackFile.h"
#include "formats/Platform.h"
#include "state/ParameterWriter.h"
#include "state/Parameters.h"
#include "state/StateProperties.h"

#include <algorithm>
#include <cmath>

namespace kf
{

namespace
{

const juce::String kFactoryPrefix = "F:";
const juce::String kPackPrefix = "P:";
const juce::String kUserPrefix = "U:";
const juce::String kNoPreset = "none";
const juce::String kPresetExtension = ".kvfm";

// A change of a normalised value smaller than this is not a change of the sound.
constexpr float kModifiedTolerance = 0.00001f;
// A normalised value this close to the default is not stored in a captured preset.
constexpr float kCaptureTolerance = 0.000001f;

// The pack file name inside a "P:" ref: the text after "P:" up to its last "#".
juce::String packFileOf(const juce::String& ref)
{
    return ref.substring(kPackPrefix.length()).upToLastOccurrenceOf("#", false, false);
}

// A single preset in a document of its own, as saved and exported files hold it.
std::vector<uint8_t> sealSinglePreset(const PresetData& preset)
{
    PresetDocument document;
    document.presets.push_back(preset);
    return writePackFile(document);
}

bool listsAsPack(const PresetDocument& document)
{
    return document.isPack || document.presets.size() > 1;
}

// Reads a preset file of the user folder. Anything but a regular file is left alone: reading a
// named pipe or a device would block or never end.
bool readUserFile(const juce::File& file, PresetDocument& document)
{
    if (!platform::isRegularFile(file))
        return false;
    return readPackFile(loadFileBytes(file), document) == sealedOk;
}

// Whether a name in the user folder is taken. A symbolic link that leads nowhere (or round in
// a loop) is not a file that exists, but writing under its name would replace the link.
bool nameIsTaken(const juce::File& file)
{
    return file.exists() || file.isSymbolicLink();
}

// A file that writeFileSafely is still writing (or left behind when the program was stopped
// half-way): hidden, named after its target with "_temp" and a hexadecimal number. Another
// instance saving into the same folder must not list it beside the preset it will become.
bool isUnfinishedWrite(const juce::String& fileName)
{
    if (!fileName.startsWithChar('.') || !fileName.endsWithIgnoreCase(kPresetExtension))
        return false;
    const auto stem = fileName.dropLastCharacters(kPresetExtension.length());
    const int marker = stem.lastIndexOf("_temp");
    const auto number = marker > 0 ? stem.substring(marker + 5) : juce::String();
    return number.isNotEmpty() && number.containsOnly("0123456789abcdefABCDEF");
}

// Less room than this beside a file that failed to be written is a full disk.
constexpr juce::int64 kFullDiskMargin = 16 * 1024;

} // namespace

PresetLibrary::PresetLibrary(juce::AudioProcessorValueTreeState& parametersIn, ApplyValues applyValuesIn,
                     juce::File userPresetFolderIn, std::vector<uint8_t> factoryPackIn)
    : parameters(parametersIn),
      applyValues(std::move(applyValuesIn)),
      userPresetFolder(std::move(userPresetFolderIn)),
      factoryPack(std::move(factoryPackIn)),
      favourites(userPresetFolder)
{
    for (auto* p : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            rangedParameters.push_back(ranged);
    reload();
}

// ---------------------------------------------------------------------------------------------
// The list

void PresetLibrary::reload()
{
    std::vector<PresetEntry> list;

    PresetDocument factory;
    if (readPackFile(factoryPack, factory) == sealedOk)
    {
        list.reserve(factory.presets.size());
        for (size_t i = 0; i < factory.presets.size(); ++i)
            list.push_back({std::move(factory.presets[i]), kFactoryPrefix + juce::String(i), {}});
    }
    if (list.empty())
    {
        PresetEntry init;
        init.preset.name = "INIT";
        init.ref = kFactoryPrefix + "0";
        list.push_back(std::move(init));
    }

    std::vector<PresetEntry> packEntries;
    std::vector<PresetEntry> userEntries;
    if (userPresetFolder.getFullPathName().isNotEmpty() && userPresetFolder.isDirectory())
    {
        auto files = userPresetFolder.findChildFiles(juce::File::findFiles, false, "*" + kPresetExtension);
        std::sort(files.begin(), files.end(),
                  [](const juce::File& a, const juce::File& b)
                  {
                      const auto& pa = a.getFullPathName();
                      const auto& pb = b.getFullPathName();
                      const int c = pa.compareIgnoreCase(pb);
                      return c != 0 ? c < 0 : pa.compare(pb) < 0; // a fixed order for names that differ only in case
                  });

        for (const auto& file : files)
        {
            if (isUnfinishedWrite(file.getFileName()))
                continue;
            PresetDocument document;
            if (!readUserFile(file, document))
                continue; // foreign, damaged, sealed with another key, unreadable: not listed
            const auto fileName = file.getFileName();
            if (listsAsPack(document))
            {
                for (size_t i = 0; i < document.presets.size(); ++i)
                    packEntries.push_back(
                        {std::move(document.presets[i]), kPackPrefix + fileName + "#" + juce::String(i), {}});
            }
            else
            {
                userEntries.push_back({std::move(document.presets.front()), kUserPrefix + fileName, file});
            }
        }
    }

    std::stable_sort(userEntries.begin(), userEntries.end(),
                     [](const PresetEntry& a, const PresetEntry& b)
                     { return a.preset.name.compareNatural(b.preset.name, false) < 0; });

    list.reserve(list.size() + packEntries.size() + userEntries.size());
    std::move(packEntries.begin(), packEntries.end(), std::back_inserter(list));
    const int factoryEntries = static_cast<int>(list.size());
    std::move(userEntries.begin(), userEntries.end(), std::back_inserter(list));

    entries = std::move(list);
    numFactory = factoryEntries;
    indexOfRef.clear();
    indexOfRef.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        indexOfRef.emplace(entries[i].ref, static_cast<int>(i)); // keeps the first of equal refs

    // Group names of the FACTORY section; the entries of one pack share one string.
    groups.assign(static_cast<size_t>(numFactory), {});
    packGroups.clear();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const bool samePackAsPrevious = i > 0 && entries[i].ref.startsWith(kPackPrefix) &&
                                        entries[i - 1].ref.startsWith(kPackPrefix) &&
                                        packFileOf(entries[i].ref) == packFileOf(entries[i - 1].ref);
        groups[i] = samePackAsPrevious ? groups[i - 1] : computeGroupName(entries[i]);
        if (entries[i].ref.startsWith(kPackPrefix))
            packGroups.insert(groups[i]);
    }

    ++revision;
    favouriteKeys.clear(); // made again when there are stars to look for
    favourites.read();     // another instance of the plug-in may have changed the stars
    markFavourites();
}

int PresetLibrary::size() const { return static_cast<int>(entries.size()); }

int PresetLibrary::factoryCount() const { return numFactory; }

bool PresetLibrary::isFactory(int index) const { return index >= 0 && index < numFactory; }

juce::String PresetLibrary::nameAt(int index) const
{
    return index >= 0 && index < size() ? entryAt(index).preset.name : juce::String();
}

int PresetLibrary::findRef(const juce::String& ref) const
{
    const auto it = indexOfRef.find(ref);
    return it != indexOfRef.end() ? it->second : -1;
}

// ---------------------------------------------------------------------------------------------
// The current preset

juce::String PresetLibrary::currentRef() const
{
    const auto& state = parameters.state;
    return state.hasProperty(stateprops::presetRef) ? state.getProperty(stateprops::presetRef).toString()
                                                    : kFactoryPrefix + "0";
}

void PresetLibrary::setCurrent(const juce::String& ref, const juce::String& name)
{
    parameters.state.setProperty(stateprops::presetRef, ref, nullptr);
    parameters.state.setProperty(stateprops::presetName, name, nullptr);
}

int PresetLibrary::currentIndex() const { return findRef(currentRef()); }

juce::String PresetLibrary::currentName() const
{
    const auto& state = parameters.state;
    if (state.hasProperty(stateprops::presetRef))
        return state.getProperty(stateprops::presetName).toString();
    return nameAt(0);
}

void PresetLibrary::notifyChange()
{
    if (onChange)
        onChange();
}

bool PresetLibrary::fails(Problem what)
{
    problem = what;
    return false;
}

bool PresetLibrary::writeFailed(const juce::File& target, size_t bytes)
{
    const auto folder = target.getParentDirectory();
    const bool full = folder.isDirectory() &&
                      folder.getBytesFreeOnVolume() < static_cast<juce::int64>(bytes) + kFullDiskMargin;
    return fails(full ? Problem::diskFull : Problem::folderNotWritable);
}

// ---------------------------------------------------------------------------------------------
// Loading and comparing

ParameterValues PresetLibrary::valuesFor(const PresetEntry& entry) const
{
    return presetValues(parameters.processor, entry.preset);
}

void PresetLibrary::load(int index)
{
    if (index < 0 || index >= size())
        return;
    // A copy: the parameter changes reach listeners that may act on this library.
    const PresetEntry entry = entryAt(index);
    applyPresetSound(parameters, applyValues, entry.preset);
    setCurrent(entry.ref, entry.preset.name);
    notifyChange();
}

void PresetLibrary::loadPrevious()
{
    const int c = currentIndex();
    load(c < 0 ? 0 : (c + size() - 1) % size());
}

void PresetLibrary::loadNext()
{
    const int c = currentIndex();
    load(c < 0 ? 0 : (c + 1) % size());
}

bool PresetLibrary::isModified() const
{
    const int index = currentIndex();
    if (index < 0)
        return false;
    const auto& stored = entryAt(index).preset.params;
    for (auto* parameter : rangedParameters)
    {
        const auto it = stored.find(parameter->getParameterID());
        const float plain = it != stored.end() ? it->second
                                               : parameter->convertFrom0to1(parameter->getDefaultValue());
        const float target = parameter->convertTo0to1(legalValue(*parameter, plain));
        if (std::abs(parameter->getValue() - target) > kModifiedTolerance)
            return true;
    }
    return false;
}

PresetData PresetLibrary::captureCurrent(const juce::String& name) const
{
    PresetData preset;
    preset.name = name;

    const auto& types = params::typeNames();
    if (auto* type = parameters.getParameter(params::idOf(params::type)))
    {
        const float plain = type->convertFrom0to1(type->getValue());
        preset.category = types[juce::jlimit(0, types.size() - 1, juce::roundToInt(plain))];
    }

    for (auto* parameter : rangedParameters)
    {
        const float current = parameter->getValue();
        const float defaultValue = parameter->convertTo0to1(
            parameter->convertFrom0to1(parameter->getDefaultValue()));
        if (std::abs(current - defaultValue) > kCaptureTolerance)
            preset.params[parameter->getParameterID()] = parameter->convertFrom0to1(current);
    }

    const auto& state = parameters.state;
    preset.voice = state.getProperty(stateprops::syxVoice).toString();
    if (preset.voice.isNotEmpty() && !static_cast<bool>(state.getProperty(stateprops::voiceType, false)))
        preset.category = "SYX";
    return preset;
}

// ---------------------------------------------------------------------------------------------
// Files

juce::String PresetLibrary::fileNameFor(const juce::String& text) { return platform::legalFileName(text); }

juce::File PresetLibrary::freeTargetFor(const juce::String& baseName) const
{
    auto candidate = userPresetFolder.getChildFile(baseName + kPresetExtension);
    if (!nameIsTaken(candidate))
        return candidate;

    // "Pad (3)" goes on as "Pad (4)"; "bank" as "bank2"; "Pad 1" as "Pad 1_2".
    juce::String stem = baseName;
    juce::int64 number = 1;
    bool inBrackets = false;
    const auto trimmed = baseName.trimEnd();
    if (trimmed.endsWithChar(')'))
    {
        const int open = trimmed.lastIndexOfChar('(');
        const auto digits = open >= 0 ? trimmed.substring(open + 1, trimmed.length() - 1) : juce::String();
        if (digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly("0123456789"))
        {
            inBrackets = true;
            number = digits.getLargeIntValue();
            stem = trimmed.substring(0, open);
        }
    }
    const bool needsSeparator = !inBrackets && isAsciiDigit(stem.getLastCharacter());

    for (;;)
    {
        ++number;
        const auto name = inBrackets ? stem + "(" + juce::String(number) + ")"
                                     : stem + (needsSeparator ? "_" : "") + juce::String(number);
        candidate = userPresetFolder.getChildFile(name + kPresetExtension);
        if (!nameIsTaken(candidate))
            return candidate;
    }
}

juce::File PresetLibrary::saveTargetFor(const juce::String& baseName) const
{
    // A file of the same name is replaced only when it holds a single preset: a pack (an
    // imported bank, say) or a file that does not open is never overwritten by a save.
    const auto target = userPresetFolder.getChildFile(baseName + kPresetExtension);
    if (!nameIsTaken(target))
        return target;
    PresetDocument existing;
    if (readUserFile(target, existing) && !listsAsPack(existing))
        return target;
    return freeTargetFor(baseName);
}

bool PresetLibrary::saveAs(const juce::String& name)
{
    problem = Problem::none;
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;
    if (userPresetFolder.getFullPathName().isEmpty())
        return fails(Problem::folderNotWritable);
    const PresetData preset = captureCurrent(trimmed);
    const auto target = saveTargetFor(fileNameFor(preset.name));
    if (!userPresetFolder.createDirectory().wasOk())
        return fails(Problem::folderNotWritable);

    std::vector<uint8_t> bytes;
    try
    {
        bytes = sealSinglePreset(preset);
    }
    catch (const std::exception&)
    {
        return false; // no random bytes for the seal: nothing is written
    }
    if (!writeFileSafely(target, bytes))
        return writeFailed(target, bytes.size());

    reload();
    setCurrent(kUserPrefix + target.getFileName(), preset.name);
    notifyChange();
    return true;
}

bool PresetLibrary::deleteCurrent()
{
    problem = Problem::none;
    const int index = currentIndex();
    if (index < numFactory || index >= size())
        return false;
    // A folder that took the file's place since the list was read is not the preset: it stays.
    const auto file = entryAt(index).file;
    if (file == juce::File() || file.isDirectory() || !file.deleteFile())
        return fails(Problem::notDeleted);

    reload();
    setCurrent(kNoPreset, {});
    notifyChange();
    return true;
}

bool PresetLibrary::exportCurrent(const juce::File& file)
{
    problem = Problem::none;
    if (file == juce::File())
        return false;
    auto name = currentName();
    if (name.isEmpty())
        name = "Preset";
    std::vector<uint8_t> bytes;
    try
    {
        bytes = sealSinglePreset(captureCurrent(name));
    }
    catch (const std::exception&)
    {
        return false;
    }
    const auto target = file.withFileExtension(kPresetExtension);
    return writeFileSafely(target, bytes) || writeFailed(target, bytes.size());
}

bool PresetLibrary::importFile(const juce::File& file)
{
    problem = Problem::none;
    // Larger than any file the reader takes: refused before a byte of it is read.
    if (file.getSize() > kMaxLoadedFileBytes)
        return fails(Problem::fileTooLarge);
    PresetDocument document;
    std::vector<uint8_t> bytes;
    if (file.getFileExtension().equalsIgnoreCase(".syx"))
    {
        const auto parsed = parseDx7File(loadFileBytes(file));
        if (!parsed.ok())
            return fails(Problem::notAPresetFile);
        document = documentFromDx7Voices(parsed.voices);
        try
        {
            bytes = writePackFile(document);
        }
        catch (const std::exception&)
        {
            return false;
        }
    }
    else
    {
        bytes = loadFileBytes(file);
        if (readPackFile(bytes, document) != sealedOk)
            return fails(Problem::notAPresetFile);
    }

    if (userPresetFolder.getFullPathName().isEmpty() || !userPresetFolder.createDirectory().wasOk())
        return fails(Problem::folderNotWritable);
    const auto target = freeTargetFor(fileNameFor(platform::fileBaseName(file.getFullPathName())));
    if (!writeFileSafely(target, bytes))
        return writeFailed(target, bytes.size());

    reload();
    const auto ref = listsAsPack(document) ? kPackPrefix + target.getFileName() + "#0"
                                           : kUserPrefix + target.getFileName();
    const int index = findRef(ref);
    if (index >= 0)
        load(index);
    else
        notifyChange();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Groups and packs

juce::String PresetLibrary::groupNameAt(int index) const
{
    return isFactory(index) ? groups[static_cast<size_t>(index)] : juce::String();
}

juce::String PresetLibrary::computeGroupName(const PresetEntry& entry)
{
    if (entry.ref.startsWith(kPackPrefix))
    {
        auto name = packFileOf(entry.ref);
        const int extension = name.lastIndexOfIgnoreCase(kPresetExtension);
        return extension >= 0 ? name.substring(0, extension) : name;
    }
    if (entry.preset.name != "INIT" && params::typeNames().contains(entry.preset.category))
        return entry.preset.category;
    return {};
}

bool PresetLibrary::isPack(const juce::String& groupName) const { return packGroups.count(groupName) != 0; }

bool PresetLibrary::deletePack(const juce::String& groupName)
{
    problem = Problem::none;
    juce::StringArray files;
    for (int i = 0; i < numFactory; ++i)
        if (entryAt(i).ref.startsWith(kPackPrefix) && groupNameAt(i) == groupName)
            files.addIfNotAlreadyThere(packFileOf(entryAt(i).ref));
    if (files.isEmpty())
        return false;

    const auto remembered = currentRef();
    bool allDeleted = true;
    for (const auto& name : files)
        allDeleted = userPresetFolder.getChildFile(name).deleteFile() && allDeleted;

    reload();
    if (findRef(remembered) < 0)
        setCurrent(kNoPreset, {});
    notifyChange();
    return allDeleted || fails(Problem::notDeleted);
}

// ---------------------------------------------------------------------------------------------
// Search and favourites

juce::String PresetLibrary::categoryAt(int index) const
{
    return index >= 0 && index < size() ? entryAt(index).preset.category : juce::String();
}

juce::String PresetLibrary::favouriteKeyOf(const PresetEntry& entry)
{
    return PresetFavourites::keyOf(entry.preset, entry.ref.startsWith(kUserPrefix));
}

void PresetLibrary::markFavourites()
{
    favouriteFlags.assign(entries.size(), false);
    if (favourites.count() == 0)
        return; // the keys of a large list are not worth making for no star at all
    if (favouriteKeys.size() != entries.size())
    {
        favouriteKeys.clear();
        favouriteKeys.reserve(entries.size());
        for (const auto& entry : entries)
            favouriteKeys.push_back(favouriteKeyOf(entry));
    }
    for (size_t i = 0; i < entries.size(); ++i)
        favouriteFlags[i] = favourites.contains(favouriteKeys[i]);
}

bool PresetLibrary::isFavourite(int index) const
{
    return index >= 0 && index < size() && favouriteFlags[static_cast<size_t>(index)];
}

bool PresetLibrary::setFavourite(int index, bool favourite)
{
    if (index < 0 || index >= size())
        return false;
    const bool kept = favourites.set(favouriteKeyOf(entryAt(index)), favourite);
    markFavourites();
    if (kept)
        notifyChange();
    return kept;
}

void PresetLibrary::holdSound()
{
    const auto& state = parameters.state;
    HeldSound h;
    h.hadRef = state.hasProperty(stateprops::presetRef);
    h.ref = currentRef();
    h.name = state.getProperty(stateprops::presetName).toString();
    h.sound = captureCurrent(currentName());
    held = std::move(h);
}

void PresetLibrary::returnToHeldSound()
{
    if (!held)
        return;
    const auto h = std::move(*held);
    held.reset();
    applyPresetSound(parameters, applyValues, h.sound);
    if (h.hadRef)
        setCurrent(h.ref, h.name);
    else
    {
        parameters.state.removeProperty(stateprops::presetRef, nullptr);
        parameters.state.removeProperty(stateprops::presetName, nullptr);
    }
    notifyChange();
}

} // namespace kf
