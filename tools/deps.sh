#!/bin/sh
# Installs the Debian packages of the named lists, asking apt-get only for
# those that are missing. Each list is tools/packages/NAME.txt, one package
# a line: play.txt is what building and playing the game needs, test.txt
# what the tests, benchmarks, fuzzers and package checks add.
#   tools/deps.sh play        tools/deps.sh play test
set -e
lists=$(cd "$(dirname "$0")/packages" && pwd)
packages=""
for list in "$@"; do
    [ -f "$lists/$list.txt" ] || { echo "deps.sh: no package list $list" >&2; exit 2; }
    packages="$packages $(grep -v '^#' "$lists/$list.txt")"
done
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
