// korva-pack: the instrument's preset-file handling on the command line.
//
// Failures print the reason on stderr, exit with 1 (2 for wrong usage) and write nothing.
//
// The build also compiles this program without the built-in factory pack
// (KORVA_PACK_WITHOUT_FACTORY): that copy seals the factory pack's source, which the full
// program then carries.

#include "formats/Dx7Import.h"
#include "formats/Dx7Presets.h"
#include "formats/FileBytes.h"
#include "formats/PackFile.h"
#include "formats/PresetDocument.h"
#if !KORVA_PACK_WITHOUT_FACTORY
#include "presets/FactoryPack.h"
#endif

#include <juce_core/juce_core.h>

#include <iostream>
#include <stdexcept>
#include <string>

namespace
{

// Reads an input file whole, turns it into a kf::PresetDocument, and either prints that document
// or seals it into a pack file. run() picks the command from the first argument and checks the
// operand count before a command function indexes into the arguments. Helpers that can fail return
// false after printing the reason and storing the exit status in exitCode, so callers pass that
// status on without printing again. Output files are written only as the last step, in
// writePack(), once parsing and sealing have succeeded.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Adjacent literals join into one string, so the conditional part swaps only the first line. Keep
// it in step with the "--factory" branch of listCommand(), which is compiled under the same
// condition.
const char* const kUsage =
#if KORVA_PACK_WITHOUT_FACTORY
    "usage: korva-pack list FILE.kvfm|FILE.syx\n"
#else
    "usage: korva-pack list FILE.kvfm|FILE.syx|--factory\n"
#endif
    "       korva-pack open FILE.kvfm\n"
    "       korva-pack seal FILE.xml OUT.kvfm\n"
    "       korva-pack syx FILE.syx OUT.kvfm\n"
    "       korva-pack --help | --version\n";

const char* const kDescription =
    "Reads and writes KORVA FM preset files (.kvfm) the way the plug-in does.\n"
    "\n"
    "Commands:\n"
    "  list FILE     one line per preset of a .kvfm file, or per voice of a DX7 .syx file:\n"
    "                number (from 1), name and category, separated by tabs\n"
#if !KORVA_PACK_WITHOUT_FACTORY
    "  list --factory\n"
    "                the same for the factory pack built into the plug-in\n"
#endif
    "  open FILE     the preset document inside a .kvfm file, as XML\n"
    "  seal XML OUT  checks a preset document (XML) and seals it into a .kvfm file\n"
    "  syx SYX OUT   converts a DX7 bank, single voice or bare voice into a .kvfm file,\n"
    "                as the plug-in's import does\n"
    "\n"
    "Options:\n"
    "  -h, --help    this text\n"
    "  --version     the program's name and version\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, opened or written, 2 for wrong\n"
    "usage. Nothing is written when a command fails.\n";

// Returns the status so that callers can report and leave in one return statement.
int usageError(const std::string& message)
{
    std::cerr << "korva-pack: " << message << "\n" << kUsage;
    return kExitUsage;
}

int fail(const std::string& path, const std::string& message)
{
    std::cerr << "korva-pack: " << path << ": " << message << "\n";
    return kExitFailure;
}

// getChildFile() resolves a relative argument against the working directory and takes an absolute
// one as it is. juce::File itself expects an absolute path, so a raw argument can't be handed to
// its constructor.
juce::File fileFromArgument(const std::string& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argument.c_str()));
}

// Goes by the name alone, without looking at the content: "BANK.SYX" counts as a voice file. The
// extension JUCE returns includes the dot, so the text compared needs it too.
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
    // An empty vector can mean a failed read or a file of zero length; the size on disk tells them
    // apart. An empty file passes here and is left for the parser to judge.
    if (bytes.empty() && file.getSize() != 0)
    {
        exitCode = fail(path, "cannot read the file");
        return false;
    }
    return true;
}

// `what` serves only as the label in the error message, so bytes that come from no file, such as
// the built-in pack, can be opened here too.
bool openPackBytes(const std::string& what, const std::vector<uint8_t>& bytes, kf::PresetDocument& document,
                   int& exitCode)
{
    const int code = kf::readPackFile(bytes, document);
    if (code != kf::sealedOk)
    {
        exitCode = fail(what, "result code " + std::to_string(code) + ": " + kf::sealedCodeMeaning(code));
        return false;
    }
    return true;
}

bool openPack(const std::string& path, kf::PresetDocument& document, int& exitCode)
{
    std::vector<uint8_t> bytes;
    // The && stops after a failed read, so at most one reason is printed and exitCode keeps the
    // status of the step that failed.
    return readInput(path, bytes, exitCode) && openPackBytes(path, bytes, document, exitCode);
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
    // Reached only when parsing succeeded; on failure the caller's document stays as it was.
    document = kf::documentFromDx7Voices(parsed.voices);
    return true;
}

int writePack(const kf::PresetDocument& document, const std::string& outPath)
{
    std::vector<uint8_t> bytes;
    try
    {
        // Sealing happens in memory and reports failure by exception, which becomes an ordinary
        // error line here. The output path isn't touched until the bytes are complete.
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

void printList(const kf::PresetDocument& document)
{
    for (size_t i = 0; i < document.presets.size(); ++i)
    {
        const auto& preset = document.presets[i];
        std::cout << (i + 1) << '\t' << preset.name.toStdString() << '\t' << preset.category.toStdString()
                  << '\n';
    }
}

int listCommand(const std::string& path)
{
    kf::PresetDocument document;
    int exitCode = 0;
#if !KORVA_PACK_WITHOUT_FACTORY
    // Compared before the argument is treated as a path, so a file of that very name has to be
    // given as "./--factory".
    if (path == "--factory")
    {
        if (!openPackBytes("factory pack", kf::builtInFactoryPack(), document, exitCode))
            return exitCode;
        printList(document);
        return 0;
    }
#endif
    // Both readers fill the same kind of document, so one printList() serves voice files and
    // packs.
    const bool ok = isSyxFile(fileFromArgument(path)) ? parseSyx(path, document, exitCode)
                                                      : openPack(path, document, exitCode);
    if (!ok)
        return exitCode;
    printList(document);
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
    // The bytes carry no terminating zero, so their length goes along with the pointer.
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

int run(const std::vector<std::string>& args)
{
    if (args.empty())
        return usageError("no command given");
    const std::string& command = args[0];
    // The empty case has returned above; without that, the unsigned subtraction would wrap around.
    const size_t operands = args.size() - 1;

    if (command == "--help" || command == "-h")
    {
        std::cout << kUsage << "\n" << kDescription;
        return 0;
    }
    if (command == "--version")
    {
        std::cout << "korva-pack " << KORVA_VERSION << "\n";
        return 0;
    }
    if (command == "list" || command == "open")
    {
        if (operands != 1)
            return usageError(command + " takes one file");
        return command == "list" ? listCommand(args[1]) : openCommand(args[1]);
    }
    if (command == "seal" || command == "syx")
    {
        if (operands != 2)
            return usageError(command + " takes an input file and an output file");
        return command == "seal" ? sealXml(args[1], args[2]) : convertSyx(args[1], args[2]);
    }
    return usageError("unknown command '" + command + "'");
}

} // namespace

int main(int argc, char** argv)
{
    // Drops the program name. With no arguments both pointers are equal, and run() gets an empty
    // vector and answers with the usage text.
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
