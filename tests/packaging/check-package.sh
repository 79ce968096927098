#!/usr/bin/env bash
# The Debian package holds what an install holds, installs with its dependencies on a
# clean Debian 12 (or, given `trixie`, a clean Debian 13, for the package built there),
# runs from the installed path there, and is removed cleanly, leaving the user's own files.
# The clean system is a debootstrapped root, kept as a tar file in the cache folder
# ($CORVANE_CACHE_DIR, else ~/.cache/corvane) and unpacked afresh for every run.
#   check-package.sh [trixie]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
release=${1:-bookworm}

if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null && exec sudo -n -E bash "$0" "$@"
    echo "check-package: needs root, to make and enter the throw-away Debian root" >&2
    exit 1
fi

CORVANE_ROOT=$root_dir
source "$root_dir/scripts/debian-root.sh"
case $release in
bookworm) package=$(bash "$root_dir/scripts/package.sh" | tail -n 1) number=12 ;;
trixie) package=$(bash "$root_dir/scripts/package.sh" trixie | tail -n 1) number=13 ;;
*) echo "check-package: no package for '$release'" >&2; exit 2 ;;
esac
diff -u "$here/installed-files.txt" \
    <(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)

cache=$(corvane_cache_dir)
base=$cache/debian$number-minbase.tar
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ! -f "$base" ]; then
    command -v debootstrap >/dev/null ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
    debootstrap --variant=minbase "$release" "$work/base" "$(corvane_debian_mirror)" \
        >"$work/debootstrap.log" 2>&1 || { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
    mkdir -p "$cache"
    tar -C "$work/base" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$work/base"
fi

system=$work/system
mkdir "$system"
tar -C "$system" -xf "$base"
cp /etc/resolv.conf "$system/etc/resolv.conf"
# The root fetches packages as this machine's apt does: its proxy and options, and for
# Debian 12 its sources too (another release keeps the sources debootstrap wrote).
if [ "$release" = bookworm ]; then
    rm -f "$system/etc/apt/sources.list"
    for part in sources.list sources.list.d; do
        [ -e "/etc/apt/$part" ] && cp -a "/etc/apt/$part" "$system/etc/apt/"
    done
fi
for part in apt.conf.d auth.conf.d; do
    [ -e "/etc/apt/$part" ] && cp -a "/etc/apt/$part" "$system/etc/apt/"
done
cp "$package" "$system/tmp/"
inside() { chroot "$system" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

inside apt-get update -qq
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "$package")" >"$work/install.log" 2>&1 ||
    { tail -n 20 "$work/install.log" >&2; exit 1; }
diff -u <(sed 's|^|/|' "$here/installed-files.txt") \
    <(inside dpkg -L corvane | while read -r path; do
        [ -d "$system$path" ] || echo "$path"
    done | sort)

version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' "$root_dir/CMakeLists.txt")
[ "$(inside corvane --version)" = "Corvane $version" ]
inside corvane --render /tmp/images 2>"$work/render.log" ||
    { cat "$work/render.log" >&2; exit 1; }
images=$(find "$system/tmp/images" -name '*.png' | wc -l)
[ "$images" -eq 21 ] || { echo "corvane --render wrote $images images, not 21" >&2; exit 1; }

# The user's own files stay when the package goes.
mkdir -p "$system/root/.config/corvane"
echo 'groups=kept' >"$system/root/.config/corvane/corvane.conf"
inside env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq corvane >/dev/null 2>&1
while read -r path; do
    [ ! -e "$system/$path" ] || { echo "/$path is still there after removal" >&2; exit 1; }
done <"$here/installed-files.txt"
grep -q 'groups=kept' "$system/root/.config/corvane/corvane.conf"
echo "package: $(basename "$package"), $(du -k "$package" | cut -f1) KiB, installs, runs, removes cleanly"
