#!/usr/bin/env bash
# Installs what is missing, builds Corvane for release and makes its Debian package: for
# this machine's Debian 12, or, given `trixie`, for Debian 13, built in a Debian 13 root
# (made with debootstrap the first time, then kept in the cache folder; that needs root).
# Prints the package's path last: build/package/corvane_<version>_<arch>.deb, or
# build/package-trixie/… for Debian 13.
#   package.sh [trixie]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
release=${1:-}

# cpack_package BUILD_DIR: the package of an already built folder; prints its path.
cpack_package() {
    cd "$1"
    rm -f corvane_*.deb
    cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
    ls "$PWD"/corvane_*.deb
}

case $release in
'')
    # dpkg-shlibdeps works out the package's library dependencies; it needs file(1).
    corvane_install_packages dpkg-dev file
    corvane_build build/package -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF >/dev/null
    cpack_package "$CORVANE_ROOT/build/package"
    ;;
trixie)
    source "$CORVANE_ROOT/scripts/debian-root.sh"
    corvane_needs_root "making the Debian 13 package" || exit 1
    corvane_debian_root_make trixie cmake ninja-build g++ pkg-config ccache \
        qt6-base-dev qt6-svg-dev libgl-dev nlohmann-json3-dev libicu-dev \
        libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-keysyms1-dev libxcb-res0-dev \
        libxcb-xfixes0-dev libxcb-xinput-dev libglib2.0-bin dpkg-dev file
    # The extension in the form Debian 13's Shell loads, asked of its archive: the Shell
    # itself need not be there to build.
    shell=$(corvane_debian_root_run trixie apt-cache show --no-all-versions gnome-shell |
        sed -n 's/^Version: \([0-9]*\).*/\1/p')
    [ -n "$shell" ] || { echo "package.sh: Debian 13 has no gnome-shell to build for" >&2; exit 1; }
    # Built in the root (/src is this tree there), then the package copied out.
    corvane_debian_root_run trixie env CCACHE_DIR=/var/cache/ccache bash -c '
        set -euo pipefail
        cmake -S /src -B /build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF \
            -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCORVANE_GNOME_SHELL_MAJOR="$1" >/dev/null
        cmake --build /build/package >/build/package/build.log 2>&1 ||
            { tail -n 80 /build/package/build.log >&2; exit 1; }
        cd /build/package
        rm -f corvane_*.deb
        cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }' _ "$shell"
    out=$CORVANE_ROOT/build/package-trixie
    mkdir -p "$out"
    rm -f "$out"/corvane_*.deb
    cp "$(corvane_debian_root trixie)"/build/package/corvane_*.deb "$out/"
    ls "$out"/corvane_*.deb
    ;;
*)
    echo "package.sh: no package for '$release' (only trixie, or none for Debian 12)" >&2
    exit 2
    ;;
esac
