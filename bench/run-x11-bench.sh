#!/usr/bin/env bash
# Runs the X11 benchmarks in a private Xvfb + openbox session.
# Usage: bench/run-x11-bench.sh BUILD_DIR (a build configured with -DCORVANE_BENCHMARKS=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
session=$(mktemp -d)
trap '"$root/tests/x11/x11-session.sh" stop "$session"; rm -rf "$session"' EXIT
"$root/tests/x11/x11-session.sh" start "$session" >/dev/null
export DISPLAY=$(cat "$session/display")
"$build/bench/x11_hide_bench"
"$build/bench/x11_switch_bench"
