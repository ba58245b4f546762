#!/usr/bin/env bash
# Cross-builds KORVA FM for 64-bit Windows with Debian's mingw-w64, from the same sources as the
# Linux build: the VST3 bundle, the Standalone app, korva-render and korva-pack, in out/windows.
#
# The first run also cross-builds the libraries Debian has no mingw packages for (libsodium,
# libpng, libjpeg-turbo) and GoogleTest, as static libraries into out/windows/deps/prefix, from
# Debian's own source packages. Later runs reuse them and rebuild only what changed.
#
#   scripts/build-windows.sh [extra targets...]
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/install-deps.sh" windows

triple=x86_64-w64-mingw32
win="$root/out/windows"
deps="$win/deps"
prefix="$deps/prefix"
build="$win/build"
toolchain="$root/cmake/toolchain-mingw64.cmake"
juce_dir=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5
mkdir -p "$deps"

# Debian's source packages need a deb-src entry for the archive apt already uses.
add_source_entries() {
    local list=/etc/apt/sources.list.d/korva-deb-src.sources
    local sudo_cmd=()
    if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        if ! grep -qs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                | "${sudo_cmd[@]}" tee "$list" >/dev/null
            "${sudo_cmd[@]}" apt-get update -qq
        fi
    elif ! grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list \
            | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/korva-deb-src.list >/dev/null
        "${sudo_cmd[@]}" apt-get update -qq
    fi
}

# fetch_source PACKAGE: unpacks Debian's source package (with Debian's patches applied) under
# deps/src and prints its folder; any version the archive serves will do.
fetch_source() {
    "$root/scripts/debian-source.sh" "$1" "$deps/src"
}

cmake_dep() {
    local source=$1 name=$2
    shift 2
    cmake -S "$source" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DKORVA_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" \
        >"$deps/build/$name.log" 2>&1 \
        && cmake --build "$deps/build/$name" -j"$jobs" >>"$deps/build/$name.log" 2>&1 \
        && cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 \
        || { tail -n 40 "$deps/build/$name.log" >&2; return 1; }
}

# Each library is built once; its stamp in the prefix records that it is complete.
build_dependencies() {
    local sodium png jpeg
    add_source_entries
    mkdir -p "$deps/build" "$prefix"

    if [ ! -f "$prefix/.done-libsodium" ]; then
        sodium=$(fetch_source libsodium)
        echo "== Windows library: $(basename "$sodium")"
        # Debian's libsodium source is the upstream git tree: its configure script is made here.
        (cd "$sodium" && { [ -x configure ] || autoreconf -fi; } \
            && ./configure --host=$triple --prefix="$prefix" --disable-shared --enable-static \
                --disable-dependency-tracking CC="ccache $triple-gcc-posix" CFLAGS="-O2" \
            && make -j"$jobs" && make install) >"$deps/build/libsodium.log" 2>&1 \
            || { tail -n 40 "$deps/build/libsodium.log" >&2; return 1; }
        touch "$prefix/.done-libsodium"
    fi

    if [ ! -f "$prefix/.done-libpng" ]; then
        png=$(fetch_source libpng1.6)
        echo "== Windows library: $(basename "$png")"
        cmake_dep "$png" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
            -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include"
        touch "$prefix/.done-libpng"
    fi

    if [ ! -f "$prefix/.done-libjpeg" ]; then
        jpeg=$(fetch_source libjpeg-turbo)
        echo "== Windows library: $(basename "$jpeg")"
        cmake_dep "$jpeg" libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
            -DWITH_SIMD=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
        # JUCE includes jpeglib.h inside its own namespace after windows.h, whose rpcndr.h has a
        # global boolean; the header's guard would then leave libjpeg's own type undeclared there.
        perl -0pi -e 's/#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;)\n#endif/$1/' \
            "$prefix/include/jconfig.h"
        grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"
        # JUCE asks for libjpeg's internal declarations too (JPEG_INTERNALS), as Debian ships them.
        cp "$jpeg/jpegint.h" "$prefix/include/"
        touch "$prefix/.done-libjpeg"
    fi

    if [ ! -f "$prefix/.done-googletest" ]; then
        echo "== Windows library: GoogleTest (/usr/src/googletest)"
        cmake_dep /usr/src/googletest googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
        touch "$prefix/.done-googletest"
    fi
}

build_dependencies

echo "== Windows build (out/windows/build)"
mkdir -p "$win"
# Ardour is a Linux host: its checks drive Linux programs, so the Windows build registers none.
configure "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKORVA_WINDOWS_PREFIX="$prefix" \
    -DJUCE_DIR="$juce_dir" -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="/usr/$triple/include" -DKORVA_BUILD_BENCH=OFF \
    -DKORVA_ARDOUR_VST3_SCANNER=OFF -DKORVA_ARDOUR_LUA=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-test.sh"
cmake --build "$build" --target KorvaFm_VST3 KorvaFm_Standalone korva-render korva-pack "$@" -j"$jobs"

artefacts="$build/plugin/KorvaFm_artefacts/Release"
echo
echo "VST3 plug-in:    $artefacts/VST3/KORVA FM.vst3"
echo "Standalone app:  $artefacts/Standalone/KORVA FM.exe"
echo "Tools:           $build/tools/korva-render.exe, $build/tools/korva-pack.exe"
