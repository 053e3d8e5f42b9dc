#!/bin/sh
# The Debian package from end to end: built with CPack from the build
# folder, its contents listed and compared with what should be there,
# lintian and the desktop's validators run on it, then unpacked and started
# from / with real key events, moved and started from a home folder, started
# with no data anywhere, asked for --help, --version and a bad option,
# installed into the system and removed when run as root, and a player's
# configure checked for having no test target.
#   check.sh BUILD_DIR SOURCE_DIR TEST_INSTALLED
set -eu
build=$1
source=$2
test_installed=$3
work=$(mktemp -d)
# What the game keeps goes into the work folder, never the real home.
export XDG_DATA_HOME="$work/kept"
installed_before=no
dpkg -s tremorant > /dev/null 2>&1 && installed_before=yes
cleanup() {
    if [ "$installed_before" = no ] && dpkg -s tremorant > /dev/null 2>&1; then
        dpkg -r tremorant > /dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT HUP TERM

passed=0
failed=0
# Runs one check: its name, then the command; prints the output on failure.
# The command runs as a job of its own, where set -e holds (a condition's
# commands would be exempt from it).
check() {
    name=$1
    shift
    start=$(date +%s)
    "$@" > "$work/log" 2>&1 &
    if wait $!; then
        passed=$((passed + 1))
        echo "ok: $name ($(($(date +%s) - start)) s)"
    else
        failed=$((failed + 1))
        echo "FAILED: $name"
        sed 's/^/    /' "$work/log"
    fi
}

# Fails with a message when the two texts differ.
same() {
    [ "$1" = "$2" ] || { printf 'got:      %s\nexpected: %s\n' "$1" "$2"; return 1; }
}

rm -f "$build"/tremorant_*.deb
(cd "$build" && cpack -G DEB > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$build"/tremorant_*.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb, $(stat -c %s "$deb") bytes, $(dpkg-deb -c "$deb" | grep -vc '/$') files:"
dpkg-deb -c "$deb" | awk '{ print "    " $6 }' | grep -v '/$'

contents() {
    dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort > "$work/contents"
    {
        echo ./usr/games/tremorant
        ls "$source/data" | sed 's|^|./usr/share/games/tremorant/|'
        echo ./usr/share/applications/org.example.tremorant.desktop
        for size in 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x$size/apps/tremorant.png"; done
        echo ./usr/share/metainfo/org.example.tremorant.metainfo.xml
        echo ./usr/share/man/man6/tremorant.6.gz
        echo ./usr/share/doc/tremorant/copyright
        echo ./usr/share/doc/tremorant/changelog.gz
    } | sort > "$work/expected"
    diff "$work/expected" "$work/contents"
}
check "the package holds the binary, the data and the desktop files, nothing else" contents

control() {
    same "$(dpkg-deb -f "$deb" Package Section Priority Architecture | tr '\n' ' ')" \
        "Package: tremorant Section: games Priority: optional Architecture: $(dpkg --print-architecture) "
    dpkg-deb -f "$deb" Depends | grep -q 'libglut' || { echo "no GLUT among the dependencies"; return 1; }
    dpkg-deb -f "$deb" Depends | grep -q 'libopenal' || { echo "no OpenAL among the dependencies"; return 1; }
    dpkg-deb -f "$deb" Maintainer | grep -q '^[^<]* <[^>]*@[^>]*>$' || { echo "no maintainer"; return 1; }
    [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 5 ] || { echo "no long description"; return 1; }
}
check "control fields: section games, dependencies (GLUT, OpenAL) found, maintainer and description" control

# Debian's hardening (checked functions, read-only relocations bound at
# start) shows as information tags when it is missing.
lint() {
    lintian --fail-on error,warning -I "$deb" > "$work/lintian" 2>&1
    if grep -q 'hardening-' "$work/lintian"; then
        grep 'hardening-' "$work/lintian"
        return 1
    fi
}
check "lintian reports no error, warning or hardening tag" lint
grep -v 'root privileges' "$work/lintian" | sed 's/^/    lintian: /'

root="$work/root"
dpkg -x "$deb" "$root"
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/org.example.tremorant.desktop"
check "appstreamcli validate --no-net" appstreamcli validate --no-net \
    "$root/usr/share/metainfo/org.example.tremorant.metainfo.xml"

icons() {
    for size in 48 64 128 256; do
        same "$(identify -format '%w %h %A' "$root/usr/share/icons/hicolor/${size}x$size/apps/tremorant.png")" \
            "$size $size True"
    done
}
check "the icons are PNG pictures of their size with transparency" icons

# The installed game driven by real key events, from a folder without data.
play() {
    TREMORANT_INSTALLED=$1 TREMORANT_START_DIR=$2 "$test_installed"
}
check "unpacked, started from /" play "$root/usr/games/tremorant" /

mkdir -p "$work/moved" "$work/home"
mv "$root/usr" "$work/moved/prefix"
check "moved prefix, started from a home folder" play "$work/moved/prefix/games/tremorant" "$work/home"

options() {
    bin="$work/moved/prefix/games/tremorant"
    (cd / && env -u DISPLAY "$bin" --help > "$work/out" 2> "$work/err")
    same "$(head -n 1 "$work/out")$(cat "$work/err")" "Usage: tremorant [OPTION]... [TOOLKIT OPTION]..."
    same "$(env -u DISPLAY "$bin" --version 2>&1)" "tremorant $version"
    status=0
    env -u DISPLAY "$bin" --bogus > "$work/out" 2> "$work/err" || status=$?
    same "$status $(cat "$work/out")$(cat "$work/err")" "2 tremorant: unknown option '--bogus'; see 'tremorant --help'"
}
check "--help, --version and a bad option, without a display" options

no_data() {
    if [ -e /usr/share/games/tremorant ]; then
        echo "skipped: /usr/share/games/tremorant exists on this machine"
        return 0
    fi
    mkdir -p "$work/lonely" "$work/empty"
    cp "$work/moved/prefix/games/tremorant" "$work/lonely/"
    status=0
    (cd "$work/empty" && env -u DISPLAY "$work/lonely/tremorant" > "$work/out" 2> "$work/err") || status=$?
    same "$status [$(cat "$work/out")] $(cat "$work/err")" "1 [] tremorant: no game data in $(cd "$work/empty" && pwd -P),\
 $(cd "$work" && pwd -P)/share/games/tremorant, /usr/share/games/tremorant; install the game or start it in its data folder"
}
check "no data anywhere: one line and status 1" no_data

# Into the system with dpkg and out again, when the machine lets us.
system() {
    if [ "$(id -u)" -ne 0 ] || [ "$installed_before" = yes ]; then
        echo "skipped: not root, or a tremorant package is already installed"
        return 0
    fi
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||' | grep -v '/$' > "$work/files"
    dpkg -i "$deb"
    # Found on the PATH Debian gives its users.
    bin=$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v tremorant)
    same "$bin" /usr/games/tremorant
    play "$bin" "$work/home"
    dpkg -r tremorant
    left=$(while read -r f; do [ ! -e "$f" ] || echo "$f"; done < "$work/files")
    same "$left" ""
    [ ! -e /usr/share/games/tremorant ] || { echo "/usr/share/games/tremorant is left"; return 1; }
}
check "dpkg -i, started as tremorant from a home folder, dpkg -r leaves nothing" system

player_build() {
    cmake -S "$source" -B "$work/player" -DBUILD_TESTING=OFF -DTREMORANT_DATA_TOOLS=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    cmake --build "$work/player" --target help > "$work/targets"
    grep -q '\.\.\. tremorant$' "$work/targets"
    ! grep -E 'test|bench|makedata|gtest' "$work/targets"
}
check "a player's configure without GoogleTest and benchmark has no test target" player_build

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
