#!/bin/sh
# Installs what is missing, builds the game and starts it in data/.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant -j"$(nproc)"
cd "$top/data"
exec "$top/build/tremorant"
