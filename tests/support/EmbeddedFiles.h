#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kf::test
{

// A file of the source tree built into a test program (cmake/KorvaEmbedFiles.cmake generates the
// table from a folder, so a new file needs no code): `path` is relative to that folder.
struct EmbeddedFile
{
    const char* path;
    const unsigned char* data;
    size_t size;

    std::string bytes() const { return std::string(reinterpret_cast<const char*>(data), size); }
};

// The file of a table with exactly this path, or null.
inline const EmbeddedFile* findEmbedded(const std::vector<EmbeddedFile>& files, const std::string& path)
{
    for (const auto& f : files)
        if (path == f.path)
            return &f;
    return nullptr;
}

} // namespace kf::test
