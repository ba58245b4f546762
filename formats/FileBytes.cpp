#include "formats/FileBytes.h"

namespace kf
{

namespace
{

constexpr size_t kWriteBufferSize = 16 * 1024;

} // namespace

std::vector<uint8_t> loadFileBytes(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > kMaxLoadedFileBytes)
        return {};

    juce::FileInputStream in(file);
    if (!in.openedOk())
        return {};

    // Read what is there rather than trusting the size seen above: the file may change.
    juce::MemoryBlock data;
    const auto got = in.readIntoMemoryBlock(data, kMaxLoadedFileBytes + 1);
    if (in.getStatus().failed() || got > static_cast<size_t>(kMaxLoadedFileBytes))
        return {};
    const auto* p = static_cast<const uint8_t*>(data.getData());
    return std::vector<uint8_t>(p, p + data.getSize());
}

bool writeFileSafely(const juce::File& file, const std::vector<uint8_t>& bytes)
{
    if (file == juce::File() || file.isDirectory())
        return false;
    if (!file.getParentDirectory().createDirectory())
        return false;

    // The temporary file sits in the target's folder so that replacing the target is a rename
    // on the same volume.
    juce::TemporaryFile temp(file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temp.getFile(), kWriteBufferSize);
        if (!out.openedOk())
            return false;
        if (!bytes.empty() && !out.write(bytes.data(), bytes.size()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // The stream reports a failed write but not a short one (a full disk, a file-size limit),
    // which would leave a truncated file to replace a whole one: the size on disk decides.
    if (temp.getFile().getSize() != static_cast<juce::int64>(bytes.size()))
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

} // namespace kf
