#!/bin/sh
# Builds the game as a web page with Debian's emscripten: index.html, its
# script, its WebAssembly, its data, the editor, the touch controls, the
# offline worker, the manifest and the icons in build-web/, which any static
# web host serves as they are, under any path (the build's own files are in
# build-web-tree/).
#   tools/web.sh           the page, in build-web/
#   tools/web.sh --serve   the same, then serves it on http://127.0.0.1:8080/
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh" web
tree="$top/build-web-tree"
page="$top/build-web"
# The first build fills emscripten's cache of system libraries; Debian's
# cache folder belongs to root, so an ordinary user gets one of their own.
if [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/emscripten"
fi
# emscripten's tools load acorn, which Debian installs for its own Node.js
# in /usr/share/nodejs; another Node.js is told where it is.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$tree" --target tremorant -j"$(nproc)"
rm -rf "$page"
mkdir -p "$page"
files="index.html index.js index.wasm index.data music_menu.ogg music_play1.ogg music_play2.ogg music_play3.ogg
prover.js prover.wasm editor.js prover_worker.js touch.js race.js manifest.webmanifest icon-48.png icon-64.png icon-128.png
icon-256.png"
# shellcheck disable=SC2086 # the files are words
for f in $files service_worker.js; do
    cp "$tree/$f" "$page/$f"
done
# The offline worker keeps this build's files under the build's name, a
# digest of them all: a new build is a new worker, which replaces them all.
# shellcheck disable=SC2086 # the files are words
build=$(cd "$page" && cat $files | sha256sum | cut -c1-16)
# shellcheck disable=SC2086 # the files are words
list=$(printf '"%s", ' $files | sed 's/, $//')
sed -i -e "s/@BUILD@/$build/" -e "s/@FILES@/$list/" "$page/service_worker.js"
echo "The page is in $page ($(du -ck "$page"/* | tail -1 | cut -f1) KB)."
if [ "${1:-}" = "--serve" ]; then
    echo "Serving it on http://127.0.0.1:8080/ (Ctrl+C ends)."
    exec python3 -m http.server --bind 127.0.0.1 --directory "$page" 8080
fi
