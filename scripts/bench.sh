#!/usr/bin/env bash
# Builds the Release benchmarks and prints one table: every figure beside its baseline,
# both measured in this run, in a private Xvfb + openbox session with stand-in
# applications, and in a headless KWin on Wayland; then the medians of the in-process
# micro-benchmarks. Takes about six minutes (nine with --before).
#
# Usage: scripts/bench.sh [--before EARLIER_CORVANE]
#   --before  also measures another build of corvane, in turns with this one, and adds
#             its column: how a change is shown side by side on a noisy machine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

before=()
if [ "${1:-}" = --before ]; then
    [ -x "${2:-}" ] || { echo "usage: scripts/bench.sh [--before EARLIER_CORVANE]" >&2; exit 2; }
    before=(--before "$(realpath "$2")")
fi

corvane_install_packages kwin-wayland xwayland gnome-shell dbus-user-session libglib2.0-bin x11-utils
corvane_build build/bench -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF \
    -DCORVANE_BENCHMARKS=ON >&2
bin=$CORVANE_ROOT/build/bench/bench

session=$(mktemp -d)
rows=$session/rows
trap '"$CORVANE_ROOT/tests/x11/x11-session.sh" stop "$session"; rm -rf "$session"' EXIT
"$CORVANE_ROOT/tests/x11/x11-session.sh" start "$session" openbox >/dev/null
export DISPLAY=$(cat "$session/display")

# Each benchmark prints its figures as "row" lines; what it tells on the way goes to
# standard error. Corvane runs with a session bus, as on any desktop.
"$bin/x11_hide_bench" >>"$rows"
dbus-run-session -- "$bin/x11_switch_bench" "${before[@]}" >>"$rows"
dbus-run-session -- "$bin/system_bench" "${before[@]}" >>"$rows"

# The switch under KWin on Wayland, in a session of its own (its bus and Wayland socket).
kwin=$session/kwin
trap '"$CORVANE_ROOT/tests/x11/x11-session.sh" stop "$session"; "$CORVANE_ROOT/tests/kwin/kwin-session.sh" stop "$kwin"; rm -rf "$session"' EXIT
"$CORVANE_ROOT/tests/kwin/kwin-session.sh" start "$kwin" >/dev/null
(set -a; . "$kwin/env"; set +a; "$bin/kwin_switch_bench") >>"$rows"

# And under GNOME Shell on Wayland, in a session of its own with Corvane's extension on.
gnome=$session/gnome
trap '"$CORVANE_ROOT/tests/x11/x11-session.sh" stop "$session"; "$CORVANE_ROOT/tests/kwin/kwin-session.sh" stop "$kwin"; "$CORVANE_ROOT/tests/gnome/gnome-session.sh" stop "$gnome"; rm -rf "$session"' EXIT
"$CORVANE_ROOT/tests/kwin/kwin-session.sh" stop "$kwin"
"$CORVANE_ROOT/tests/gnome/gnome-session.sh" start "$gnome" >/dev/null
(set -a; . "$gnome/env"; set +a; "$bin/gnome_switch_bench") >>"$rows"

# One Markdown table. Fields of a row: figure, unit, value, earlier build's value,
# baseline, baseline's value, target.
awk -F'\t' -v compared=${#before[@]} '
function shown(value, unit) {
    if (value == "-") return "-"
    if (unit == "ms") return sprintf("%.0f ms", value)
    if (unit == "MB") return sprintf("%.1f MB", value)
    return sprintf("%.1f %s", value, unit)
}
BEGIN {
    if (compared) {
        print "| Figure | Corvane | Before | Baseline | Baseline figure | Ratio to baseline | Target |"
        print "|---|---:|---:|---|---:|---:|---|"
    } else {
        print "| Figure | Corvane | Baseline | Baseline figure | Ratio to baseline | Target |"
        print "|---|---:|---|---:|---:|---|"
    }
}
$1 == "row" {
    ratio = ($4 != "-" && $7 != "-" && $7 > 0) ? sprintf("%.2f", $4 / $7) : "-"
    line = "| " $2 " | " shown($4, $3)
    if (compared) line = line " | " shown($5, $3)
    print line " | " $6 " | " shown($7, $3) " | " ratio " | " $8 " |"
}' "$rows"

# The parts timed inside one process; nothing to set them beside but their last run.
echo
echo "In-process micro-benchmarks, medians of 5 runs:"
for bench in core_bench model_bench bar_bench catalog_bench; do
    QT_QPA_PLATFORM=offscreen "$bin/$bench" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null | awk '/_median /{print "    " $1, $2, $3}'
done
