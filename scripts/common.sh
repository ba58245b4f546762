# Shared settings of the build scripts.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export CCACHE_BASEDIR="$root"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# The project's own sources are compiled with the framework's headers precompiled; ccache
# reuses such objects only when told that the header's macros and time stamps are accounted for.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# What outlives a clone besides ccache's objects: downloaded Debian sources, fuzzing corpora.
korva_cache=${KORVA_CACHE_DIR:-$HOME/.korva-cache}
source_cache=${KORVA_SOURCE_CACHE:-$korva_cache/debian-sources}

# configure BUILD_DIR [cmake options...]
configure() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
}
