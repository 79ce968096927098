#!/usr/bin/env bash
# Corvane against the desktops people run today: built in a Debian unstable root (made with
# debootstrap the first time, then kept in the cache folder) against that release's Qt and
# compiler, warnings as errors, and its kwin and gnome tests run there against its KWin
# and GNOME Shell, and its x11 tests under Plasma 6's X11 window manager.
#   current-desktops.sh build        makes or updates the root and builds Corvane in it
#   current-desktops.sh test LABEL   runs the tests of LABEL (kwin, gnome, x11) in the root
# CORVANE_DESKTOPS_RELEASE=trixie does the same on Debian 13 (KWin 6.3, GNOME Shell 48).
# Needs root, to make and enter the root; without it, it says so and the test is skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
CORVANE_ROOT=$(cd "$here/../.." && pwd)
source "$CORVANE_ROOT/scripts/debian-root.sh"
readonly skipped=77 release=${CORVANE_DESKTOPS_RELEASE:-sid}

if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null && exec sudo -n -E bash "$0" "$@"
    corvane_needs_root "building and testing on the current desktops (Debian unstable)" ||
        exit $skipped
fi

# What the build and the kwin, gnome and x11 sessions use there.
packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-svg-dev qt6-wayland libgl-dev nlohmann-json3-dev libicu-dev
    libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-keysyms1-dev libxcb-res0-dev
    libxcb-xfixes0-dev libxcb-xinput-dev libxcb-xtest0-dev libxcb-cursor0
    libgtest-dev libgmock-dev libwayland-dev plasma-wayland-protocols fonts-dejavu-core
    kwin-wayland plasma-integration xwayland gnome-shell dbus-daemon dbus-user-session
    libglib2.0-bin libgl1-mesa-dri x11-utils
    kwin-x11 xvfb xterm xdotool wmctrl imagemagick
)
build=/build/corvane

inside() { # COMMAND: in the root, where the build dir and the compiler cache stay
    corvane_debian_root_run "$release" env CCACHE_DIR=/var/cache/ccache "$@"
}

case ${1:-} in
build)
    corvane_debian_root_make "$release" "${packages[@]}"
    inside bash -c 'set -euo pipefail
        printf "%s; %s; Qt %s; %s\n" "$(gnome-shell --version)" "$(kwin_wayland --version)" \
            "$(pkg-config --modversion Qt6Core)" "$(g++ --version | head -n 1)"
        cmake -S /src -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O0 \
            -DCORVANE_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
            -DCORVANE_X11_WINDOW_MANAGERS=kwin_x11 -DCORVANE_X11_TILER_TESTS= >/dev/null
        cmake --build "$1" >"$1/build.log" 2>&1 || { tail -n 80 "$1/build.log"; exit 1; }
        tail -n 1 "$1/build.log"' _ "$build"
    ;;
test)
    label=${2:?which tests: kwin, gnome or x11}
    inside sh -c 'cd "$1" && ctest -L "^$2\$" --output-on-failure --timeout 300' _ "$build" "$label"
    ;;
*)
    echo "usage: $0 build | test LABEL" >&2
    exit 2
    ;;
esac
