# Sourced by the scripts that need an X display of their own.
#   start_virtual_display
# Starts Xvfb on a free display number at 1280 x 1024 in true colour,
# exports DISPLAY, keeps the server's pid in xserver_pid and returns once
# the server answers. When it does not answer within 30 seconds, the server
# is ended and 1 returned, with one line on the error stream. Otherwise the
# caller ends it.
start_virtual_display() {
    # The server takes the number itself and tells it once it listens
    # (-displayfd): servers started at the same moment, by tests run side
    # by side, never take the same one.
    displayfile=$(mktemp)
    # Without -noreset the server resets whenever its last client leaves,
    # and a test that connects during the reset may lose its connection.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$displayfile" > /dev/null 2>&1 &
    xserver_pid=$!
    tries=0
    until [ -s "$displayfile" ] && DISPLAY=":$(head -n 1 "$displayfile")" xdotool getdisplaygeometry > /dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ]; then
            kill "$xserver_pid" 2> /dev/null || true
            rm -f "$displayfile"
            echo "the virtual X server did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$displayfile")"
    export DISPLAY
    rm -f "$displayfile"
}
