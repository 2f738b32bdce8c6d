#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and runs each for the given number of seconds
# (default 60), starting from its seed corpus. Usage: scripts/fuzz.sh [seconds] [target-name...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"; shift || true
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLAN_FUZZ=ON -DBUILD_TESTING=OFF -DVORLAN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
mapfile -t targets < <(cmake -P "$root/cmake/ListFuzzers.cmake" "$build" 2>&1)
for entry in "${targets[@]}"; do
  name="${entry%%|*}"; corpus="${entry#*|}"
  if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
  exe="$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)"
  work="$build/corpus/$name"; mkdir -p "$work"
  echo "== $name for ${seconds}s"
  "$exe" -max_total_time="$seconds" -timeout=10 "$work" "$corpus"
done
