#!/usr/bin/env bash
# Installs what is missing, builds Corvane and starts it on the current X11 display.
# Without a display it starts a virtual one (Xvfb + openbox) with a few demo
# applications in two groups, runs Corvane there and shows a switch. Arguments go to corvane (for example: --help).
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

source "$CORVANE_ROOT/scripts/demo-session.sh"
