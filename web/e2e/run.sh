#!/usr/bin/env bash
# Browser tests: seeds the demo platform once into a template folder, then runs every *.test.mjs here (or
# only the files named as arguments) on E2E_WORKERS workers (default: half the cores, 2 to 4), each file
# with node's test runner (Playwright driving Debian's Chromium) against a server of its own started on a
# copy of that template. The server is the one in $BUILD (`make test` passes its sanitized build; `make cpp`
# builds a release one in build/); the web app is the one `make web` builds.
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
seed_pid=""
cleanup() {
  [[ -n "$seed_pid" ]] && kill "$seed_pid" 2>/dev/null && wait "$seed_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export E2E_PASSWORD="e2e-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
export E2E_SHOTS="$root/${TEST_BUILD:-build-test}/e2e-shots"
export E2E_SERVER_BIN="$server_bin" E2E_WEB_DIST="$dist" E2E_TEMPLATE="$work/template" E2E_WORK="$work/runs"
mkdir -p "$E2E_SHOTS" "$E2E_TEMPLATE"

# The template: a server seeds the demo, then stops, leaving its files for every test file to copy.
t="$E2E_TEMPLATE"
TOLVARO_DEMO_PASSWORD="$E2E_PASSWORD" "$server_bin" --listen 127.0.0.1:0 --db "$t/e2e.sqlite" \
  --uploads "$t/uploads" --outbox "$t/outbox.jsonl" --devices "$t/devices" --sheets "$t/sheets" --mailboxes "$t/mailboxes" --stores "$t/stores" --secret-key "$t/secret.key" \
  --seed demo >"$work/seed.log" 2>&1 &
seed_pid=$!
for _ in $(seq 1200); do
  grep -q 'listening on' "$work/seed.log" 2>/dev/null && break
  kill -0 "$seed_pid" 2>/dev/null || { cat "$work/seed.log" >&2; exit 1; }
  sleep 0.1
done
grep -q 'listening on' "$work/seed.log" || { echo "e2e: the seed did not finish within 120 s" >&2; tail -20 "$work/seed.log" >&2; exit 1; }
kill "$seed_pid"
wait "$seed_pid" || true
seed_pid=""

cd "$here"
if (($#)); then tests=("$@"); else tests=(./*.test.mjs); fi
echo "e2e: ${#tests[@]} files on $E2E_WORKERS workers"
node run-files.mjs "${tests[@]}"
