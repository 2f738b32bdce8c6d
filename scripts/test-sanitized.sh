#!/usr/bin/env bash
# Builds the storage libraries and what they stand on (and their tests, and vorlan-kb) with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or $VORLAN_SANITIZE_DIR),
# and runs their tests. These are the libraries that parse outside bytes and write the user's
# files; the widget libraries are left to the ordinary build to keep CI within its time on two
# cores. Any report of either sanitizer fails the test that caused it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
parts="platform/files platform/dbf platform/registry platform/syntax platform/tree crypto kb settings"
parts+=" exchange"
export VORLAN_BUILD_DIR="${VORLAN_SANITIZE_DIR:-$root/build-sanitize}"
VORLAN_BUILD_TYPE=Debug "$root/scripts/build.sh" -DVORLAN_SANITIZE=address,undefined \
  -DVORLAN_BENCH=OFF -DVORLAN_PARTS="$parts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$VORLAN_BUILD_DIR"
ctest --output-on-failure -j "$(nproc)"
