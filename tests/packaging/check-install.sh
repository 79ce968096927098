#!/usr/bin/env bash
# An install into a temporary DESTDIR holds exactly the expected files, and each of them
# passes the check a desktop or distribution would run on it.
# Usage: check-install.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
diff -u "$here/installed-files.txt" <(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
share=$stage/usr/share

desktop-file-validate "$share/applications/io.corvane.Corvane.desktop"
appstreamcli validate --no-net "$share/metainfo/io.corvane.Corvane.metainfo.xml" >/dev/null

# The GNOME Shell extension: metadata naming it, and key bindings its Shell can load.
extension=$share/gnome-shell/extensions/corvane@corvane.io
grep -q '"uuid": "corvane@corvane.io"' "$extension/metadata.json"
glib-compile-schemas --strict --dry-run "$extension/schemas"

# man prints what groff warns about on standard error.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/corvane.1.gz" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "the manual page has warnings:" >&2
    echo "$warnings" >&2
    exit 1
fi
# Every option the program knows is in the manual.
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/man1/corvane.1.gz" 2>/dev/null)
for option in $("$build/src/app/corvane" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$page" || { echo "the manual page lacks $option" >&2; exit 1; }
done

# Completion, as bash runs it, against a stand-in for the running instance's groups.
mkdir "$stage/bin"
printf '#!/bin/sh\nprintf "1\\tWork\\t(active)\\n2\\tDeep Focus\\n"\n' >"$stage/bin/corvane"
chmod +x "$stage/bin/corvane"
complete_line() { # the words of a command line, the last one being completed
    PATH=$stage/bin:$PATH bash -c '
        source /usr/share/bash-completion/bash_completion
        compopt() { :; } # only a running completion may change its options
        source "$1"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _corvane corvane "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/corvane" "$@"
}
expect_completion() { # expected (one per line) then the words
    local expected=$1
    shift
    local got
    got=$(complete_line "$@" | sort)
    if [ "$got" != "$(sort <<<"$expected")" ]; then
        echo "completing '$*': expected [$expected], got [$got]" >&2
        exit 1
    fi
}
expect_completion $'--select\n--set' corvane --se
expect_completion '--json' corvane --apps ''
expect_completion $'Deep\\ Focus' corvane --select D
expect_completion $'1\nWork\n2\nDeep\\ Focus' corvane --select ''
expect_completion 'edge=' corvane --set ed
expect_completion 'bottom' corvane --set edge=b
expect_completion $'on\noff' corvane --set hidden=''
echo "install: $(wc -l <"$here/installed-files.txt") files, all valid"
