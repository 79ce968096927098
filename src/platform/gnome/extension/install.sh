#!/usr/bin/env bash
# Installs Corvane's GNOME Shell extension into DEST (an extensions folder: the user's
# ~/.local/share/gnome-shell/extensions, or a package's usr/share/gnome-shell/extensions),
# in the form the given GNOME Shell major version loads: 43 and 44 load extension.js as a
# script, 45 and later as a module (extension-45.js, installed under that name). Without
# a version, the installed gnome-shell's; 43 when there is none.
#   install.sh DEST [SHELL_MAJOR]
set -euo pipefail
dest=$1
major=${2:-}
if [ -z "$major" ]; then
    major=$(gnome-shell --version 2>/dev/null | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
    major=${major:-43}
fi
case $major in
'' | *[!0-9]*) echo "install.sh: not a GNOME Shell version: $major" >&2; exit 2 ;;
esac

# Without its compiled schema the Shell cannot give the extension its settings, and turns
# the whole extension off with an error.
command -v glib-compile-schemas >/dev/null || {
    echo "install.sh: glib-compile-schemas is missing (libglib2.0-bin)" >&2
    exit 1
}

uuid=corvane@corvane.io
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/$uuid" && pwd)
target=$dest/$uuid
rm -rf "$target"
mkdir -p "$target/schemas"
if [ "$major" -ge 45 ]; then
    entry=extension-45.js
    # Whole versions: the Shell takes a listed "5" for 50 and 51 as well.
    versions='"45", "46", "47", "48", "49", "50", "51"'
else
    entry=extension.js
    versions='"43", "44"'
fi
cp "$source/$entry" "$target/extension.js"
cp "$source/corvane.js" "$source/corvane-symbolic.svg" "$target/"
cp "$source"/schemas/*.gschema.xml "$target/schemas/"
# Each form declares only the versions it runs on: a Shell refuses the other.
sed "s/\"shell-version\": \[[^]]*\]/\"shell-version\": [$versions]/" \
    "$source/metadata.json" >"$target/metadata.json"
glib-compile-schemas "$target/schemas"
chmod -R u=rwX,go=rX "$target"
