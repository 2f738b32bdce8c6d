#!/usr/bin/env bash
# Configures and builds Vorlan into build/ (or $VORLAN_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORLAN_BUILD_DIR:-$root/build}"
werror=OFF
if [ "${CI:-}" = "true" ] || [ "${VORLAN_WERROR:-}" = "ON" ]; then werror=ON; fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VORLAN_BUILD_TYPE:-RelWithDebInfo}" \
  -DVORLAN_WERROR="$werror" "$@"
cmake --build "$build" -j "$(nproc)"
