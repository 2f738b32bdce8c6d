#!/usr/bin/env bash
# Installs what is missing, builds, and opens the example database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" >/dev/null
"$root/scripts/build.sh" >/dev/null
build="${VORLAN_BUILD_DIR:-$root/build}"
example="$root/data/examples/Welcome.vnb"
exec "$build/app/vorlan" "${@:-$example}"
