#!/usr/bin/env bash
# Builds the game for the browser with Debian's Emscripten, from the same
# sources and data as the desktop game.
#
#   tools/web/build.sh            # everything, into build-web/
#
# What it leaves in build-web/: index.html (the page, copied from web/),
# varnholde.js, varnholde.wasm and varnholde.data (assets/ and config.ini);
# and replay.html with varnholde_replay.js, .wasm and .data (assets/ and
# tools/replay/demo.rec): the recorded demo played in the page, which
# prints the hash of its end, as tools/replay/varnholde_replay does.
# Serve that folder over HTTP (python3 -m http.server -d build-web) and open
# it in a browser: a page opened from file:// cannot read its .wasm or .data.
#
# Emscripten's own SDL ports download their sources, so SDL2, SDL2_mixer,
# libogg and libvorbis are built here from Debian's source packages, once:
# their sources and static builds are kept in build-web/deps/, and a later
# run only builds the game again. Delete build-web/deps/ to start afresh.
#
# Environment: VH_WEB_OUT (output folder, default build-web in the
# repository), VH_WEB_JOBS (parallel jobs, default 2), VH_WEB_BUILD_TYPE
# (the game's CMake build type, default Release).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VH_WEB_OUT:-$root/build-web}
deps=$out/deps
jobs=${VH_WEB_JOBS:-2}
buildType=${VH_WEB_BUILD_TYPE:-Release}
# Debian's Node.js does not look in Debian's own module folder, which the
# Emscripten tools need.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

say() { printf 'web: %s\n' "$*" >&2; }
elapsed() { printf '%ds' $((SECONDS - $1)); }

asRoot() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo > /dev/null; then
        sudo "$@"
    else
        say "needs root for: $*"
        exit 1
    fi
}

# ---- tools ------------------------------------------------------------------

# Source packages come from the same archive as the binary ones: a deb-src
# twin of every entry in debian.sources, in a file of its own.
srcList=/etc/apt/sources.list.d/varnholde-web-src.sources
ensureSourceEntry() {
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ ||
        grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
        return
    fi
    local binary=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$binary" ]; then
        say "no $binary to copy a deb-src entry from; add one by hand"
        exit 1
    fi
    say "adding a deb-src entry ($srcList)"
    sed 's/^Types:.*/Types: deb-src/' "$binary" | asRoot tee "$srcList" > /dev/null
    asRoot apt-get update -qq
}

ensureTools() {
    local missing=()
    command -v emcc > /dev/null || missing+=(emscripten)
    command -v dpkg-source > /dev/null || missing+=(dpkg-dev)
    command -v cmake > /dev/null || missing+=(cmake)
    command -v ninja > /dev/null || missing+=(ninja-build)
    command -v pkg-config > /dev/null || missing+=(pkg-config)
    [ -f /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
    if [ ${#missing[@]} -gt 0 ]; then
        say "installing ${missing[*]}"
        asRoot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" > /dev/null
    fi
    ensureSourceEntry
}

# ---- dependencies -----------------------------------------------------------

# fetchSource PACKAGE: unpacks Debian's source package PACKAGE into
# deps/src/ and prints its folder; kept from an earlier run when present.
fetchSource() {
    local pkg=$1 dir
    mkdir -p "$deps/src"
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" -print -quit)
    if [ -z "$dir" ] || [ ! -f "$dir/.unpacked" ]; then
        say "fetching the source of $pkg"
        [ -n "$dir" ] && rm -rf "$dir"
        (cd "$deps/src" && apt-get source -qq "$pkg" > /dev/null 2>&1) || {
            say "apt-get source $pkg failed"
            exit 1
        }
        dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" -print -quit)
        touch "$dir/.unpacked"
    fi
    printf '%s\n' "$dir"
}

# buildDep NAME SOURCE PREFIX CMAKE-ARGS...: a static Release build with
# emcmake, installed into PREFIX; skipped when PREFIX holds the stamp of
# the same source.
buildDep() {
    local name=$1 src=$2 prefix=$3
    shift 3
    local stamp="$prefix/.built-$name-$(basename "$src")"
    if [ -f "$stamp" ]; then
        say "$name: kept from an earlier build"
        return
    fi
    local start=$SECONDS
    say "$name: building from $(basename "$src") (once; several minutes)"
    rm -rf "$deps/build/$name"
    nice -n 10 emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$deps/sdl2-install;$deps/audio-install" \
        -DBUILD_SHARED_LIBS=OFF "$@" > "$deps/build-$name.log" 2>&1 || {
        say "$name: configure failed, see $deps/build-$name.log"
        exit 1
    }
    nice -n 10 cmake --build "$deps/build/$name" -j "$jobs" >> "$deps/build-$name.log" 2>&1 &&
        cmake --install "$deps/build/$name" >> "$deps/build-$name.log" 2>&1 || {
        say "$name: build failed, see $deps/build-$name.log"
        exit 1
    }
    touch "$stamp"
    say "$name: built in $(elapsed $start)"
}

buildSdl2() {
    local src
    src=$(fetchSource libsdl2)
    # Only what a browser has: no X11, Wayland, ALSA, PulseAudio, ...
    # (the Emscripten backends are chosen by SDL's own build files).
    # The answers of SDL's configure checks, recorded for this source and
    # this emscripten (tools/web/sdl2-checks.cmake), spare minutes of them.
    local checks=()
    if [ "$(basename "$src")" = libsdl2-2.26.5+dfsg ] &&
        emcc --version 2> /dev/null | head -1 | grep -q ' 3\.1\.6 '; then
        checks=(-C "$root/tools/web/sdl2-checks.cmake")
    fi
    buildDep sdl2 "$src" "$deps/sdl2-install" "${checks[@]}" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
}

# The game decodes Ogg Vorbis itself (libvorbisfile) and hands SDL_mixer
# plain samples; SDL_mixer keeps only its built-in Ogg and WAV readers.
buildAudio() {
    local ogg vorbis mixer prefix=$deps/audio-install
    ogg=$(fetchSource libogg)
    vorbis=$(fetchSource libvorbis)
    mixer=$(fetchSource libsdl2-mixer)
    # CMake's type size checks cannot read an Emscripten object: the sizes
    # are those of wasm32, told beforehand.
    local sizes=() t
    for t in INT16:2 UINT16:2 INT32:4 UINT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
        sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t#*:}")
    done
    buildDep ogg "$ogg" "$prefix" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"
    buildDep vorbis "$vorbis" "$prefix" -DOGG_ROOT="$prefix" -DBUILD_TESTING=OFF
    buildDep sdl2mixer "$mixer" "$prefix" \
        -DSDL2_DIR="$deps/sdl2-install/lib/cmake/SDL2" \
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
}

# nlohmann/json is headers only: the host's copy, seen from inside the
# Emscripten sysroot (the host's /usr/include must not be).
jsonPrefix() {
    local prefix=$deps/json-install
    if [ ! -f "$prefix/include/nlohmann/json.hpp" ]; then
        mkdir -p "$prefix/include" "$prefix/share/cmake"
        cp -r /usr/include/nlohmann "$prefix/include/"
        cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
    fi
    printf '%s\n' "$prefix"
}

# ---- the game ---------------------------------------------------------------

buildGame() {
    local start=$SECONDS json
    json=$(jsonPrefix)
    say "the game: configuring and building"
    nice -n 10 emcmake cmake -S "$root" -B "$out/game" -G Ninja \
        -DCMAKE_BUILD_TYPE="$buildType" -DVH_TESTS=OFF \
        -DCMAKE_FIND_ROOT_PATH="$deps/sdl2-install;$deps/audio-install;$json" \
        -DSDL2_DIR="$deps/sdl2-install/lib/cmake/SDL2" \
        -DSDL2_mixer_DIR="$deps/audio-install/lib/cmake/SDL2_mixer" \
        -Dnlohmann_json_DIR="$json/share/cmake/nlohmann_json" \
        -DVH_WEB_OUTPUT_DIR="$out" > "$out/build-game.log" 2>&1 || {
        say "the game: configure failed, see $out/build-game.log"
        exit 1
    }
    nice -n 10 cmake --build "$out/game" -j "$jobs" --target varnholde varnholde_replay >> "$out/build-game.log" 2>&1 || {
        tail -30 "$out/build-game.log" >&2
        say "the game: build failed, see $out/build-game.log"
        exit 1
    }
    cp "$root/web/index.html" "$out/index.html"
    cp "$root/web/replay.html" "$out/replay.html"
    say "the game: built in $(elapsed $start)"
    local f
    for f in index.html varnholde.js varnholde.wasm varnholde.data \
        replay.html varnholde_replay.js varnholde_replay.wasm varnholde_replay.data; do
        [ -f "$out/$f" ] && say "$(printf '%-22s %8d bytes' "$f" "$(stat -c %s "$out/$f")")"
    done
}

main() {
    local start=$SECONDS
    mkdir -p "$deps"
    ensureTools
    # PKG_CONFIG_LIBDIR for the libraries' own .pc files (libvorbisfile).
    export PKG_CONFIG_LIBDIR="$deps/audio-install/lib/pkgconfig:$deps/sdl2-install/lib/pkgconfig"
    buildSdl2
    buildAudio
    buildGame
    say "done in $(elapsed $start): serve $out over HTTP and open it"
}

main "$@"
