#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace kf::test
{

// A processor keeps its user presets in the user's application-data folder, and a test must
// never read or change the real one. For the life of this object the test process (and every
// program it starts) sees a fresh empty application-data folder instead: on Linux the
// framework takes that folder from XDG_CONFIG_HOME. Windows builds run under Wine in the
// build's own prefix, whose folders belong to the test runs already.
class IsolatedUserFolders
{
public:
    IsolatedUserFolders()
    {
#if !JUCE_WINDOWS
        folder.createDirectory();
        setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
#endif
    }

    ~IsolatedUserFolders() { folder.deleteRecursively(); }

    IsolatedUserFolders(const IsolatedUserFolders&) = delete;
    IsolatedUserFolders& operator=(const IsolatedUserFolders&) = delete;

private:
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile();
};

} // namespace kf::test
