#!/bin/sh
# Installs the Debian packages the build, the game and the tests need,
# asking apt-get only for those that are missing.
set -e
packages="cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri \
libsdl2-dev libx11-dev libxtst-dev libgtest-dev libbenchmark-dev xvfb xauth \
clang libclang-rt-dev valgrind xdotool imagemagick \
libstb-dev libtinyobjloader-dev assimp-testmodels"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
