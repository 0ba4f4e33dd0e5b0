#!/usr/bin/env bash
# Configures and builds Nimbra in Release into ./build (or $NIMBRA_BUILD_DIR).
# Extra arguments are passed to `cmake --build`; NIMBRA_CMAKE_ARGS adds configure options.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"
jobs="${NIMBRA_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release ${NIMBRA_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$jobs" "$@"
