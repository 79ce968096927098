# Debian roots of other releases (trixie is Debian 13; sid is unstable), made with
# debootstrap and kept in the cache folder ($CORVANE_CACHE_DIR, else ~/.cache/corvane)
# between runs, for building and testing Corvane against the desktops people run today.
# Sourced, not run. Everything here needs root.

corvane_cache_dir() {
    echo "${CORVANE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane}"
}

# The Debian mirror this machine's apt uses (not its security one), unless one is given.
corvane_debian_mirror() {
    local mirror=${CORVANE_DEBIAN_MIRROR:-}
    if [ -z "$mirror" ]; then
        mirror=$({
            grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{ print $2 }'
            grep -hs '^deb ' /etc/apt/sources.list | sed -E 's/^deb (\[[^]]*\] )?([^ ]+).*/\2/'
        } | grep -v security | head -n 1 || true)
    fi
    echo "${mirror:-http://deb.debian.org/debian}"
}

# corvane_needs_root WHAT: true when running as root; otherwise says plainly what needs it.
corvane_needs_root() {
    [ "$(id -u)" -eq 0 ] && return 0
    echo "corvane: $1 needs root (a Debian root is made and entered with chroot);" \
        "run as root or with sudo" >&2
    return 1
}

corvane_debian_root() { # SUITE: the root's folder
    echo "$(corvane_cache_dir)/debian-$1"
}

# corvane_debian_root_run SUITE COMMAND...: COMMAND inside the root, as root, with /proc,
# /sys and /dev mounted, the source tree at /src (read-only) and this machine's /tmp: X
# servers there and here take display numbers from the same lock files, and listen on the
# same abstract sockets. The mounts live in a mount namespace of their own, so they go
# with the command on every way out, a kill included.
corvane_debian_root_run() {
    local root
    root=$(corvane_debian_root "$1")
    shift
    mkdir -p "$root/src"
    unshare --mount --propagation private -- bash -c '
        root=$1 source=$2
        shift 2
        mount -t proc proc "$root/proc" &&
            mount --rbind /sys "$root/sys" &&
            mount --rbind /dev "$root/dev" &&
            mount --bind /tmp "$root/tmp" &&
            mount --bind "$source" "$root/src" &&
            mount -o remount,bind,ro "$root/src" || exit 1
        exec chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
            LANG=C.UTF-8 TERM=dumb "$@"' _ "$root" "$CORVANE_ROOT" "$@"
}

# corvane_debian_root_make SUITE PACKAGES...: the root, made when missing, with the
# packages given installed (the missing ones: quick once they are all there).
corvane_debian_root_make() {
    local suite=$1
    shift
    local root log
    root=$(corvane_debian_root "$suite")
    log=$(corvane_cache_dir)/debian-$suite.log
    mkdir -p "$(corvane_cache_dir)"
    if [ ! -f "$root/etc/corvane-root" ]; then
        command -v debootstrap >/dev/null ||
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
        rm -rf "$root.part"
        echo "corvane: making a Debian $suite root in $root" >&2
        debootstrap --variant=minbase "$suite" "$root.part" "$(corvane_debian_mirror)" \
            >"$log" 2>&1 || { tail -n 20 "$log" >&2; return 1; }
        # The archive served here may be a snapshot whose Release file has expired.
        echo 'Acquire::Check-Valid-Until "false";' \
            >"$root.part/etc/apt/apt.conf.d/90corvane-snapshot"
        touch "$root.part/etc/corvane-root"
        rm -rf "$root"
        mv "$root.part" "$root"
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

    local missing
    missing=$(corvane_debian_root_run "$suite" dpkg-query -W -f='${Status} ${Package}\n' "$@" \
        2>&1 | awk '!/ok installed/ { print $NF }') || true
    [ -z "$missing" ] && return 0
    echo "corvane: installing into the Debian $suite root:" $missing >&2
    # shellcheck disable=SC2086 # one word a package
    corvane_debian_root_run "$suite" sh -c 'apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"' \
        _ $missing >"$log" 2>&1 || { tail -n 20 "$log" >&2; return 1; }
}
