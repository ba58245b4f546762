#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need. Quick when all of
# them are present already (nothing is downloaded then).
#   scripts/install-deps.sh [build|test|windows|fonts]
set -euo pipefail
what=${1:-build}

build_packages=(
    build-essential cmake pkg-config ccache git
    juce-modules-source libsodium-dev zlib1g-dev libpng-dev libjpeg-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev libgl-dev
    libgtest-dev libbenchmark-dev
)
test_packages=(
    xvfb xauth clang libclang-rt-14-dev ardour locales lilv-utils serdi
    python3-numpy imagemagick x11-utils
)

# The Windows cross build and its checks under Wine (scripts/build-windows.sh, test-windows.sh);
# the checks give Wine a virtual display with a window manager and click in it from outside.
windows_packages=(
    mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine64 dpkg-dev autoconf automake libtool python3
    xvfb openbox xdotool x11-utils imagemagick
)

# Only for remaking the editor's embedded fonts (resources/fonts/make-fonts.sh); a build uses the
# committed font files.
font_packages=(
    fonts-noto-cjk fonts-jetbrains-mono python3-fonttools
)

packages=("${build_packages[@]}")
if [ "$what" = fonts ]; then
    packages=("${font_packages[@]}")
elif [ "$what" = test ]; then
    packages+=("${test_packages[@]}")
elif [ "$what" = windows ]; then
    packages+=("${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so tests can prove number formatting ignores the locale.
if [ "$what" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    sudo_cmd=()
    if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
    if [ -f /etc/locale.gen ]; then
        "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
        "${sudo_cmd[@]}" locale-gen >/dev/null
    fi
fi
