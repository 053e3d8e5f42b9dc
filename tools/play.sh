#!/bin/sh
# Installs what playing needs and is missing, builds the game alone (no
# tests, benchmarks or data tools) and starts it in data/.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh" play
cmake -S "$top" -B "$top/build-play" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DTREMORANT_DATA_TOOLS=OFF > /dev/null
cmake --build "$top/build-play" --target tremorant -j"$(nproc)"
cd "$top/data"
exec "$top/build-play/tremorant" "$@"
