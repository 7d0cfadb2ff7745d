#!/usr/bin/env bash
# Runs a window test program on a private X server with a window manager, the way a person
# meets the windows: real frames, captions, placement and drag and drop between programs.
# Exits 77 (a skip for ctest) when the X server or the window manager is not installed.
#
#   RunOnDesktop.sh [--platform NAME] [--wine PREFIX WINESERVER] PROGRAM ARGUMENTS...
#
# Qt's platform is xcb unless named. With --wine the program runs in that wine prefix, whose
# session (wineserver and desktop) must be one of this display: one that runs without it is
# waited for first, and this one is waited for before the display goes.
set -euo pipefail

platform=xcb
wineserver=""
while [ $# -gt 0 ]; do
    case $1 in
    --platform) platform=$2; shift 2 ;;
    --wine) export WINEPREFIX=$2; wineserver=$3; shift 3 ;;
    *) break ;;
    esac
done
end_wine_session() {
    if [ -n "$wineserver" ] && ! timeout 60 "$wineserver" --wait; then
        echo "the wine session of $WINEPREFIX did not end"
        return 1
    fi
}

for tool in Xvfb openbox xdotool xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (tools/setup.sh installs it): the desktop tests are skipped"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    end_wine_session || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits until the command succeeds, for at most the given number of seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then return 1; fi
        sleep 0.05
    done
}

# The server picks a free display number and writes it to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -auth /dev/null >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
if ! wait_for 20 test -s "$work/display"; then
    echo "Xvfb did not start:" && cat "$work/xvfb.log"
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# A window manager that supports the extended hints announces itself on the root window.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
if ! wait_for 20 wm_ready; then
    echo "the window manager did not start:" && cat "$work/openbox.log"
    exit 1
fi

end_wine_session
export QT_QPA_PLATFORM=$platform
"$@"
