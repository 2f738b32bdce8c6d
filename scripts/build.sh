#!/usr/bin/env bash
# Configures and builds Vorlan into build/ (or $VORLAN_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORLAN_BUILD_DIR:-$root/build}"
werror=OFF
if [ "${CI:-}" = "true" ] || [ "${VORLAN_WERROR:-}" = "ON" ]; then werror=ON; fi
launcher=()
# Rebuilds of other checkouts and build folders reuse objects compiled once.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE="${VORLAN_BUILD_TYPE:-RelWithDebInfo}" \
  -DVORLAN_WERROR="$werror" "$@"
cmake --build "$build" -j "$(nproc)"
