# Sourced by the scripts that need an X display of their own.
#   start_virtual_display
# Starts Xvfb on the first free display number at 1280 x 1024 in true
# colour, exports DISPLAY, keeps the server's pid in xserver_pid and returns
# once the server answers. When it does not answer within 30 seconds, the
# server is ended and 1 returned, with one line on the error stream.
# Otherwise the caller ends it.
start_virtual_display() {
    number=90
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    # Without -noreset the server resets whenever its last client leaves,
    # and a test that connects during the reset may lose its connection.
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset > /dev/null 2>&1 &
    xserver_pid=$!
    export DISPLAY=":$number"
    tries=0
    until xdotool getdisplaygeometry > /dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ]; then
            kill "$xserver_pid" 2> /dev/null || true
            echo "the virtual X server did not start" >&2
            return 1
        fi
        sleep 0.1
    done
}
