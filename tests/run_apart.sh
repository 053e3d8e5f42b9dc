#!/bin/sh
# Runs the test program that follows apart from any other run beside it: on
# a virtual X display of its own, where no other test's window covers its
# windows or takes its keys, and with a folder of its own in place of the
# player's (XDG_DATA_HOME), where no other test's game keeps its settings
# or best runs. Both are ended with it; the status is the program's.
#   run_apart.sh PROGRAM [ARGUMENT...]
. "$(dirname "$0")/../tools/xserver.sh"
XDG_DATA_HOME=$(mktemp -d "${TMPDIR:-/tmp}/tremorant-test-home.XXXXXX")
export XDG_DATA_HOME
start_virtual_display || { rm -rf "$XDG_DATA_HOME"; exit 1; }
trap 'kill "$xserver_pid" 2> /dev/null; rm -rf "$XDG_DATA_HOME"' EXIT
trap 'exit 143' TERM INT
"$@"
