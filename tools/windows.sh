#!/bin/sh
# Builds the Windows zip on a Debian machine: installs mingw-w64 and wine,
# builds static freeglut, SDL2 and OpenAL Soft from Debian's source packages
# (once, into build-windows/deps), cross-builds one static tremorant.exe and
# packs it with data/, a README for Windows players and the licence texts.
#   tools/windows.sh                the zip, in build-windows/
#   tools/windows.sh --build-tests  the same and the test programs
#   tools/windows.sh --test         the same, then the tests under wine
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build-windows"
deps="$out/deps"
toolchain="$top/cmake/mingw-w64.cmake"
jobs=$(nproc)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The library sources come from Debian's source packages: the machine's own
# Debian sources, copied as a deb-src entry, name no host of their own.
add_source_entry() {
    grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $sudo tee /etc/apt/sources.list.d/debian-src.sources > /dev/null
    $sudo apt-get update -q
}

# Fetches Debian source package $1 into deps/src and prints its folder.
fetch_source() {
    mkdir -p "$deps/src"
    cd "$deps/src"
    folder=$(ls -d "$1"-*/ 2> /dev/null | head -n 1)
    if [ -z "$folder" ]; then
        apt-get source -q "$1" > "$deps/src/$1.log" 2>&1 || { cat "$deps/src/$1.log" >&2; exit 1; }
        folder=$(ls -d "$1"-*/ | head -n 1)
    fi
    cd "$top"
    echo "$deps/src/$folder"
}

# Fetches the upstream tarball of Debian source package $1 from suite $2
# into deps/src, unpacks it and prints its folder. The package registry here
# answers 404 for the tarballs of bookworm's openal-soft 1.19.1, but serves
# trixie's 1.24.2; only the upstream tarball is taken, since Debian's changes
# to it are Linux packaging. apt checks the tarball against the suite's
# signed index. A private apt state under deps/apt reads that suite with the
# machine's own Debian entry and leaves the machine's sources alone.
fetch_tarball() {
    mkdir -p "$deps/src"
    cd "$deps/src"
    folder=$(ls -d "$1"-*/ 2> /dev/null | head -n 1)
    if [ -z "$folder" ]; then
        apt="$deps/apt"
        mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
        awk 'NF == 0 { exit } { print }' /etc/apt/sources.list.d/debian.sources |
            sed "s/^Types: deb$/Types: deb-src/; s/^Suites: .*/Suites: $2/" > "$apt/sources.list.d/$2-src.sources"
        printf 'Dir::Etc::SourceList "/dev/null";\nDir::Etc::SourceParts "%s";\nDir::State::Lists "%s";\nDir::Cache "%s";\n' \
            "$apt/sources.list.d" "$apt/lists" "$apt/cache" > "$apt/apt.conf"
        { APT_CONFIG="$apt/apt.conf" apt-get update -q &&
            APT_CONFIG="$apt/apt.conf" apt-get source -q --download-only --tar-only "$1"; } > "$deps/src/$1.log" 2>&1 ||
            { cat "$deps/src/$1.log" >&2; exit 1; }
        tar xf "$1"_*.orig.tar.*
        folder=$(ls -d "$1"-*/ | head -n 1)
    fi
    cd "$top"
    echo "$deps/src/$folder"
}

# Configures, builds and installs a static library from source folder $1
# into deps/, with the options that follow. It is built once, so SDL is told
# not to go through ccache where a machine has it.
build_static() {
    source=$1
    shift
    name=$(basename "$source")
    cmake -S "$source" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" "$@" > "$deps/build/$name.log" 2>&1 ||
        { cat "$deps/build/$name.log" >&2; exit 1; }
    cmake --build "$deps/build/$name" -j"$jobs" --target install > "$deps/build/$name.log" 2>&1 ||
        { tail -n 40 "$deps/build/$name.log" >&2; exit 1; }
}

build_libraries() {
    mkdir -p "$deps/build"
    freeglut=$(fetch_source freeglut)
    sdl=$(fetch_source libsdl2)
    openal=$(fetch_tarball openal-soft trixie)
    # As on Debian, freeglut stands in for GLUT: GL/glut.h and libglut.
    if [ ! -f "$deps/lib/libglut.a" ]; then
        build_static "$freeglut" -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
            -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=ON
    fi
    if [ ! -f "$deps/lib/libSDL2.a" ]; then
        build_static "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_RENDER=OFF \
            -DSDL_CCACHE=OFF
    fi
    # OpenAL Soft 1.24.2 keeps its bundled fmt out of its exported link
    # interface with BUILD_LOCAL_INTERFACE, which came with CMake 3.26, and
    # bookworm's CMake is 3.25. BUILD_INTERFACE puts fmt's objects into the
    # archive all the same, but then its build-tree export() refuses the
    # target; nothing uses that export, and install(EXPORT) still works.
    # The sound goes through the backends every Windows has (WASAPI,
    # DirectSound, WinMM) and the wave file writer, which the tests record.
    # The version stamp is off, or it would read this repository's git.
    # The game uses no EAX, whose code is an eighth of the library's build.
    if [ ! -f "$deps/lib/libOpenAL32.a" ]; then
        sed -i -e 's/\$<BUILD_LOCAL_INTERFACE:alsoft::fmt>/$<BUILD_INTERFACE:alsoft::fmt>/' \
            -e '/^    export(TARGETS OpenAL$/,/FILE OpenALTargets.cmake)$/d' "$openal/CMakeLists.txt"
        build_static "$openal" -DLIBTYPE=STATIC -DALSOFT_UTILS=OFF -DALSOFT_NO_CONFIG_UTIL=ON \
            -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF \
            -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF -DALSOFT_UPDATE_BUILD_VERSION=OFF -DALSOFT_REQUIRE_WASAPI=ON \
            -DALSOFT_REQUIRE_DSOUND=ON -DALSOFT_REQUIRE_WINMM=ON -DALSOFT_BACKEND_WAVE=ON -DALSOFT_EAX=OFF
    fi
}

# The game, and with --test the test programs that run under wine.
build_game() {
    cmake -S "$top" -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTREMORANT_DEPS="$deps" \
        -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$out/game" -j"$jobs" --target tremorant $test_targets
}

# Fails unless every DLL that exe $1 imports comes with Windows itself.
# avrt.dll, through which OpenAL Soft's WASAPI backend raises its mixing
# thread's priority, has come with Windows since Vista.
check_system_dlls() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' |
        while read -r dll; do
            case "$dll" in
            advapi32.dll | gdi32.dll | glu32.dll | imm32.dll | kernel32.dll | msvcrt.dll | ole32.dll | \
                oleaut32.dll | opengl32.dll | setupapi.dll | shell32.dll | user32.dll | version.dll | \
                winmm.dll | cfgmgr32.dll | hid.dll | avrt.dll) ;;
            *) echo "$1 needs $dll, which Windows does not have" >&2; exit 1 ;;
            esac
        done
}

# Copies text file $1 to $2 with Windows line ends, for Notepad's sake.
copy_text() {
    sed 's/\r*$/\r/' "$1" > "$2"
}

# The LGPL lets a program link OpenAL Soft statically when its users can
# change the library and link the program with it again: folder $1 gets
# OpenAL Soft's source as it was fetched and the game's own (the files git
# tracks, but data/, which lies beside the exe, and the pictures that the
# data tool or the screenshots make), whose tools/windows.sh builds the
# library and the exe as here. $2 is the game's version.
pack_sources() {
    mkdir -p "$1"
    cp "$deps/src/openal-soft"_*.orig.tar.* "$1/"
    (cd "$top" && git ls-files -z -- . ':!data' ':!dist/icons' ':!tools/screenshots') |
        (cd "$top" && tar --null -T - --transform "s,^,tremorant-$2/," -czf "$1/tremorant-$2-source.tar.gz")
    copy_text "$top/tools/windows/SOURCE.txt" "$1/README.txt"
}

pack_zip() {
    version=$(sed -n 's/^project(tremorant VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
    zip="$out/tremorant-$version-windows.zip"
    folder="$out/zip/tremorant-$version"
    rm -rf "$out/zip" "$zip"
    mkdir -p "$folder"
    x86_64-w64-mingw32-strip -o "$folder/tremorant.exe" "$out/game/tremorant.exe"
    check_system_dlls "$folder/tremorant.exe"
    cp -R "$top/data" "$folder/data"
    copy_text "$top/tools/windows/README.txt" "$folder/README.txt"
    copy_text "$top/dist/copyright" "$folder/LICENSE-tremorant.txt"
    copy_text "$freeglut/COPYING" "$folder/LICENSE-freeglut.txt"
    copy_text "$sdl/LICENSE.txt" "$folder/LICENSE-SDL2.txt"
    # OpenAL Soft is LGPL, and its PFFFT and BSD-licensed parts ask that
    # binaries carry their notices too.
    cat "$openal/COPYING" "$openal/BSD-3Clause" "$openal/LICENSE-pffft" |
        copy_text - "$folder/LICENSE-OpenAL-Soft.txt"
    pack_sources "$folder/source" "$version"
    (cd "$out/zip" && zip -q -r -X "$zip" "tremorant-$version")
    echo "$zip"
}

test_targets=""
case "${1:-}" in
--build-tests | --test) test_targets="test_rules test_image test_glm" ;;
esac
"$top/tools/deps.sh" windows
add_source_entry
build_libraries
build_game
pack_zip
[ "${1:-}" = "--test" ] || exit 0
# The zip's game is played beside the Linux build's, which the test
# command has built already.
if [ ! -x "$top/build/tremorant" ]; then
    "$top/tools/deps.sh" play
    cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    cmake --build "$top/build" -j"$jobs" --target tremorant
fi
exec "$top/tools/windows/test.sh" "$out" "$zip" "$top/build/tremorant"
