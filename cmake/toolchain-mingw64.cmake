# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the -posix compilers, whose C++
# runtime has std::thread and std::mutex). Used by scripts/build-windows.sh:
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DKORVA_WINDOWS_PREFIX=DIR \
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 ...
#
# KORVA_WINDOWS_PREFIX is the folder with the cross-built static libraries (libsodium, libpng,
# libjpeg, GoogleTest). JUCE itself comes from the host: its CMake code and module sources are
# the same for every target, and its juceaide build helper runs natively.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVA_MINGW_TRIPLE}-windres)

# The toolchain file runs again inside every try_compile, which needs the prefix handed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVA_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVA_MINGW_TRIPLE})
if(KORVA_WINDOWS_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${KORVA_WINDOWS_PREFIX})
    # pkg-config (libsodium) must see only the Windows libraries, never the host's.
    set(ENV{PKG_CONFIG_LIBDIR} "${KORVA_WINDOWS_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static libgcc, libstdc++ and winpthread: the plug-in DLL and the programs need no MinGW runtime
# DLL beside them, only the system's own DLLs.
set(_korva_static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_korva_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_korva_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_korva_static_runtime}")
