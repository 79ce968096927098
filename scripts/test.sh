#!/usr/bin/env bash
# Installs what is missing, builds Corvane with sanitizers and runs every test.
# Extra arguments go to ctest (for example: -L unit, -R Uuid).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

corvane_install_packages "${CORVANE_TEST_PACKAGES[@]}"
corvane_build build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
    -DCORVANE_SANITIZE=ON -DCORVANE_WERROR=ON -DCORVANE_BENCHMARKS=ON

cd "$CORVANE_ROOT/build/test"
export LSAN_OPTIONS="suppressions=$CORVANE_ROOT/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A test that hangs fails after five minutes, ten times the slowest one's usual time,
# instead of holding up everything after it (the package build sets a longer time).
exec ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
