#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and runs the whole test suite.
# The suite runs inside one Xvfb session because the editor tests open real windows.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"

"$root/scripts/install-dependencies.sh"
NIMBRA_CMAKE_ARGS="-DNIMBRA_BUILD_TESTS=ON -DNIMBRA_BUILD_BENCHMARKS=ON" "$root/scripts/build.sh"

cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "${NIMBRA_TEST_JOBS:-2}" "$@"
