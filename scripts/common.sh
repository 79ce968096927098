# Shared by run.sh and test.sh: installs what is missing, then configures and builds.
# Sourced, not run.

CORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian 12 packages. Everything the program, its tests and the demo session use.
CORVANE_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev nlohmann-json3-dev libicu-dev
    libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-keysyms1-dev libxcb-res0-dev
    libxcb-xfixes0-dev libxcb-xinput-dev libxcb-xtest0-dev
    libgtest-dev libgmock-dev libbenchmark-dev clang-format
    xvfb openbox xterm x11-apps x11-utils xdotool wmctrl fonts-dejavu-core imagemagick dbus trayer
    desktop-file-utils qt6-wayland
)

# Only the test command installs these: the window managers the x11 tests run under
# (tests/x11/x11-session.sh), KWin on Wayland with Xwayland (tests/kwin/kwin-session.sh),
# and the checkers and tools of the packaging tests.
CORVANE_TEST_PACKAGES=(
    xfwm4 fluxbox icewm metacity marco mate-settings-daemon-common kwin-x11 mutter i3-wm dwm bspwm
    kwin-wayland xwayland libwayland-dev plasma-wayland-protocols
    gnome-shell dbus-user-session libglib2.0-bin x11-utils libgl1-mesa-dri
    at-spi2-core python3-pyatspi
    appstream man-db bash-completion dpkg-dev file debootstrap
)

# corvane_install_packages [more packages...]: the packages above and those given.
corvane_install_packages() {
    local missing=()
    local package
    for package in "${CORVANE_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "corvane: need root (or sudo) to install: ${missing[*]}" >&2
            return 1
        }
        sudo=(sudo)
    fi
    echo "corvane: installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# corvane_build <build dir> [cmake -D options...]; reconfigures only when needed.
corvane_build() {
    local dir=$CORVANE_ROOT/$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$CORVANE_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    fi
    cmake --build "$dir"
}
