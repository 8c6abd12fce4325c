#!/usr/bin/env bash
# Browser tests: builds the web app against a fresh local API server on a free port, serves it from that
# server, runs every *.test.mjs here (or only the files named as arguments) with node's test runner
# (Playwright driving Debian's Chromium), and stops the server whatever the outcome.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
TEST_BUILD=${TEST_BUILD:-build-test}
server_bin="$root/$TEST_BUILD/server/tolvaro-server"
if [[ ! -x "$server_bin" ]]; then
  echo "e2e: no server binary at $server_bin" >&2
  exit 1
fi

work=$(mktemp -d)
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
dist="$root/$TEST_BUILD/e2e-dist"
(cd "$root/web" && VITE_API_URL="http://127.0.0.1:$port" VITE_RATES_URL="http://127.0.0.1:$port" \
  npx vite build --outDir "$dist" --emptyOutDir --logLevel error)

export E2E_PASSWORD="e2e-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
export E2E_OUTBOX="$work/outbox.jsonl"
export E2E_DEVICES="$work/devices"
export E2E_SHEETS="$work/sheets"
export E2E_BASE_URL="http://127.0.0.1:$port"
export E2E_SHOTS="$root/$TEST_BUILD/e2e-shots"
mkdir -p "$E2E_SHOTS"
# Sanitizer reports from the server go to its log; leaks at exit are not a browser-test failure.
ASAN_OPTIONS=detect_leaks=0 TOLVARO_DEMO_PASSWORD="$E2E_PASSWORD" "$server_bin" \
  --listen "127.0.0.1:$port" --db "$work/e2e.sqlite" --uploads "$work/uploads" \
  --outbox "$E2E_OUTBOX" --devices "$E2E_DEVICES" --sheets "$E2E_SHEETS" --web "$dist" --seed demo >"$work/server.log" 2>&1 &
server_pid=$!
# Seeding the demo tenants (Argon2id hashes, sanitizer build) can take a while on a busy machine.
for _ in $(seq 1200); do
  grep -q 'listening on' "$work/server.log" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
grep -q 'listening on' "$work/server.log" || { echo "e2e: the server did not start listening within 120 s" >&2; tail -20 "$work/server.log" >&2; exit 1; }

status=0
cd "$here"
if (($#)); then tests=("$@"); else tests=(./*.test.mjs); fi
node --test --test-concurrency=1 "${tests[@]}" || status=$?
if ((status)); then
  echo "--- server log (tail)" >&2
  tail -40 "$work/server.log" >&2
fi
exit $status
