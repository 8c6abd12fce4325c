#!/usr/bin/env bash
# Browser tests: seeds the demo platform into a template folder (again in each new hour), then runs every
# *.test.mjs here (or only the files named as arguments) on E2E_WORKERS workers (default: half the cores,
# 2 to 4), each file with node's test runner (Playwright driving Debian's Chromium headless shell) against a
# server of its own started on a copy of that template. The server is the one in $BUILD (`make test` passes
# its sanitized build; `make cpp` builds a release one in build/); the web app is the one `make web` builds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD=${BUILD:-build}
server_bin="$root/$BUILD/server/tolvaro-server"
if [[ ! -x "$server_bin" ]]; then
  echo "e2e: no server binary at $server_bin (make cpp builds it)" >&2
  exit 1
fi
dist="$root/web/dist"
[[ -f "$dist/index.html" ]] || { echo "e2e: no web build at $dist (make web builds it)" >&2; exit 1; }

cores=$(nproc)
default_workers=$((cores / 2))
((default_workers < 2)) && default_workers=2
((default_workers > 4)) && default_workers=4
export E2E_WORKERS=${E2E_WORKERS:-$default_workers}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export E2E_PASSWORD="e2e-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
export E2E_SHOTS="$root/${TEST_BUILD:-build-test}/e2e-shots"
export E2E_SERVER_BIN="$server_bin" E2E_WEB_DIST="$dist" E2E_TEMPLATE="$work/template" E2E_WORK="$work/runs"
mkdir -p "$E2E_SHOTS" "$E2E_TEMPLATE"

cd "$here"
if (($#)); then tests=("$@"); else tests=(./*.test.mjs); fi
echo "e2e: ${#tests[@]} files on $E2E_WORKERS workers"
node run-files.mjs "${tests[@]}"
