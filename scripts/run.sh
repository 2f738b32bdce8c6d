#!/usr/bin/env bash
# Installs what is missing, builds, and opens the example database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" >/dev/null
"$root/scripts/build.sh" >/dev/null
build="${VORLAN_BUILD_DIR:-$root/build}"
example="$root/data/examples/Welcome.vnb"
if [ -x "$build/app/vorlan" ]; then
  exec "$build/app/vorlan" "${@:-$example}"
fi
# Until the main window exists, show the example database through the command-line tool.
"$build/kb/cli/vorlan-kb" info "$example"
exec "$build/kb/cli/vorlan-kb" list "$example"
