#!/usr/bin/env bash
# Installs what is missing, builds Corvane and starts it on the current X11 display.
# Without a display it starts a virtual one (Xvfb + openbox + a few demo windows)
# and runs Corvane there. Arguments go to corvane (for example: --help).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

corvane_install_packages
corvane_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=OFF >/dev/null
corvane=$CORVANE_ROOT/build/release/src/app/corvane

needs_display=1
for argument in "$@"; do
    case $argument in
    -h | --help | -v | --version | --render | --render=*) needs_display=0 ;;
    esac
done

if [ -n "${DISPLAY:-}" ] || [ $needs_display -eq 0 ]; then
    exec "$corvane" "$@"
fi

# A demo session: its own display number, torn down when Corvane exits.
display=:${CORVANE_DEMO_DISPLAY:-57}
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
session=($!)
trap 'kill "${session[@]}" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
session+=($!)
xterm -class DemoTerminal -title "Terminal" >/dev/null 2>&1 &
session+=($!)
xclock >/dev/null 2>&1 &
session+=($!)
echo "corvane: demo session on DISPLAY=$display (screenshot: xwd -root -display $display)" >&2
"$corvane" "$@"
