#!/usr/bin/env bash
# Starts or stops the X session the x11 tests run in: Xvfb on a free display number
# and openbox. `start DIR` writes DIR/display (e.g. ":3") and DIR/pids; `stop DIR` ends both.
set -euo pipefail
action=$1
dir=$2
mkdir -p "$dir"

if [ "$action" = stop ]; then
    [ -f "$dir/pids" ] && kill $(cat "$dir/pids") 2>/dev/null || true
    rm -f "$dir/pids" "$dir/display"
    exit 0
fi

# Xvfb picks a free display itself and writes its number to the given descriptor.
exec 3> "$dir/display.number"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$dir/display.number" ] && break; sleep 0.05; done
[ -s "$dir/display.number" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
display=":$(tr -d '[:space:]' < "$dir/display.number")"

DISPLAY=$display openbox --sm-disable >"$dir/openbox.log" 2>&1 &
openbox=$!
echo "$xvfb $openbox" > "$dir/pids"
# The tests need a running window manager: wait until it has announced itself.
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
echo "$display" > "$dir/display"
echo "X session on $display (Xvfb $xvfb, openbox $openbox)"
