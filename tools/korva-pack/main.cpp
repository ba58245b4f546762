// korva-pack: the instrument's preset-file handling on the command line.
//
//   korva-pack list FILE               presets of a .kvfm file or voices of a .syx file
//   korva-pack open FILE.kvfm          the preset document inside a .kvfm file, as XML
//   korva-pack seal FILE.xml OUT.kvfm  seals a preset document
//   korva-pack syx FILE.syx OUT.kvfm   converts a DX7 file the way the plug-in imports it
//
// Failures print the reason on stderr, exit with 1 (2 for wrong usage) and write nothing.

#include "presets/Dx7Import.h"
#include "presets/Dx7Presets.h"
#include "presets/FileBytes.h"
#include "presets/PackFile.h"
#include "presets/PresetDocument.h"

#include <juce_core/juce_core.h>

#include <iostream>
#include <stdexcept>
#include <string>

namespace
{

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usage()
{
    std::cerr << "usage: korva-pack list FILE.kvfm|FILE.syx\n"
                 "       korva-pack open FILE.kvfm\n"
                 "       korva-pack seal FILE.xml OUT.kvfm\n"
                 "       korva-pack syx FILE.syx OUT.kvfm\n";
    return kExitUsage;
}

int fail(const std::string& path, const std::string& message)
{
    std::cerr << "korva-pack: " << path << ": " << message << "\n";
    return kExitFailure;
}

juce::File fileFromArgument(const std::string& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argument.c_str()));
}

bool isSyxFile(const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase(".syx");
}

// Reads a whole input file; on failure prints why and returns false.
bool readInput(const std::string& path, std::vector<uint8_t>& bytes, int& exitCode)
{
    const auto file = fileFromArgument(path);
    if (!file.existsAsFile())
    {
        exitCode = fail(path, "no such file");
        return false;
    }
    bytes = kf::loadFileBytes(file);
    if (bytes.empty() && file.getSize() != 0)
    {
        exitCode = fail(path, "cannot read the file");
        return false;
    }
    return true;
}

bool openPack(const std::string& path, kf::PresetDocument& document, int& exitCode)
{
    std::vector<uint8_t> bytes;
    if (!readInput(path, bytes, exitCode))
        return false;
    const int code = kf::readPackFile(bytes, document);
    if (code != kf::sealedOk)
    {
        exitCode = fail(path, "result code " + std::to_string(code) + ": " + kf::sealedCodeMeaning(code));
        return false;
    }
    return true;
}

bool parseSyx(const std::string& path, kf::PresetDocument& document, int& exitCode)
{
    std::vector<uint8_t> bytes;
    if (!readInput(path, bytes, exitCode))
        return false;
    const auto parsed = kf::parseDx7File(bytes);
    if (!parsed.ok())
    {
        exitCode = fail(path, parsed.message);
        return false;
    }
    document = kf::documentFromDx7Voices(parsed.voices);
    return true;
}

int writePack(const kf::PresetDocument& document, const std::string& outPath)
{
    std::vector<uint8_t> bytes;
    try
    {
        bytes = kf::writePackFile(document);
    }
    catch (const std::exception& e)
    {
        return fail(outPath, e.what());
    }
    if (!kf::writeFileSafely(fileFromArgument(outPath), bytes))
        return fail(outPath, "cannot write the file");
    return 0;
}

int listCommand(const std::string& path)
{
    kf::PresetDocument document;
    int exitCode = 0;
    const bool ok = isSyxFile(fileFromArgument(path)) ? parseSyx(path, document, exitCode)
                                                      : openPack(path, document, exitCode);
    if (!ok)
        return exitCode;
    for (size_t i = 0; i < document.presets.size(); ++i)
    {
        const auto& preset = document.presets[i];
        std::cout << (i + 1) << '\t' << preset.name.toStdString() << '\t' << preset.category.toStdString()
                  << '\n';
    }
    return 0;
}

int openCommand(const std::string& path)
{
    kf::PresetDocument document;
    int exitCode = 0;
    if (!openPack(path, document, exitCode))
        return exitCode;
    std::cout << kf::writePresetXml(document).toStdString();
    return 0;
}

int sealXml(const std::string& path, const std::string& outPath)
{
    std::vector<uint8_t> bytes;
    int exitCode = 0;
    if (!readInput(path, bytes, exitCode))
        return exitCode;
    const auto document = kf::readPresetXml(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!document)
        return fail(path, "not a valid preset document");
    return writePack(*document, outPath);
}

int convertSyx(const std::string& path, const std::string& outPath)
{
    kf::PresetDocument document;
    int exitCode = 0;
    if (!parseSyx(path, document, exitCode))
        return exitCode;
    return writePack(document, outPath);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "list")
        return listCommand(args[1]);
    if (args.size() == 2 && args[0] == "open")
        return openCommand(args[1]);
    if (args.size() == 3 && args[0] == "seal")
        return sealXml(args[1], args[2]);
    if (args.size() == 3 && args[0] == "syx")
        return convertSyx(args[1], args[2]);
    return usage();
}
