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

# On GNOME, Corvane switches windows through its own Shell extension: installed for this
# user, and switched on where the running Shell already knows it (a Shell on Wayland sees
# a newly installed extension only after the next login, which Corvane then says).
if [[ ":${XDG_CURRENT_DESKTOP:-}:" == *:GNOME:* ]] && command -v gnome-shell >/dev/null; then
    "$CORVANE_ROOT/src/platform/gnome/extension/install.sh" \
        "${XDG_DATA_HOME:-$HOME/.local/share}/gnome-shell/extensions"
    gnome-extensions enable corvane@corvane.io 2>/dev/null || true
fi

if [ -n "${DISPLAY:-}" ] || [ $needs_display -eq 0 ]; then
    exec "$corvane" "$@"
fi

source "$CORVANE_ROOT/scripts/demo-session.sh"
