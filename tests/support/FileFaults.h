#pragma once

// File-system faults for tests of code that writes files: a folder that refuses writes and a
// disk that fills up. Linux only; Windows runs skip the tests that need them.

#include <juce_core/juce_core.h>

#if !JUCE_WINDOWS
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kf::test
{

// A folder nobody may write into, for the length of a scope. Permissions do not stop root, so
// the folder is also made immutable where the file system allows it.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const juce::File& folderIn) : folder(folderIn)
    {
        chmod(path(), 0555);
        const int fd = open(path(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0)
        {
            int flags = 0;
            if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
            {
                flags |= FS_IMMUTABLE_FL;
                immutable = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            close(fd);
        }
    }
    ~ReadOnlyFolder()
    {
        if (immutable)
        {
            const int fd = open(path(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
            {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                close(fd);
        }
        chmod(path(), 0755);
    }
    // Whether writing really fails here (a probe file cannot be made).
    bool works() const
    {
        const auto probe = folder.getChildFile("probe");
        if (probe.create().wasOk())
        {
            probe.deleteFile();
            return false;
        }
        return true;
    }

private:
    const char* path() const { return folder.getFullPathName().toRawUTF8(); }
    juce::File folder;
    bool immutable = false;
};

// Every write beyond the first bytes of a file fails as on a full disk, for the length of a scope.
class FullDisk
{
public:
    FullDisk()
    {
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace kf::test
#endif
