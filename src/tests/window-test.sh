#!/usr/bin/env bash
# Window tests of the desktop host under a private Xvfb display (no window manager).
#   window-test.sh window|page|no-display|failing-config
# Needs HOST, PROBE_HOST, FAILING_HOST and X_CLOSE in the environment.
set -uo pipefail
case_name=${1:?case}
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -s $tmp/err ]] && { echo "--- host stderr"; cat "$tmp/err"; }; exit 1; }

export XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache XDG_CONFIG_HOME=$tmp/config
export NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY

start_display() {
  Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$tmp/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    [[ -s $tmp/display ]] && break
    sleep 0.1
  done
  [[ -s $tmp/display ]] || fail "Xvfb did not start"
  export DISPLAY=:$(head -1 "$tmp/display")
  # the number is written before the server takes clients: wait until one is served
  wait_for 20 display_ready || fail "Xvfb on $DISPLAY does not answer"
}
display_ready() { xdpyinfo >/dev/null 2>&1; }

# wait_for <seconds> <command...>: retries the command every 0.2 s.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

host_pid=
start_host() {  # start_host <executable>
  "$1" >"$tmp/out" 2>"$tmp/err" &
  host_pid=$!
  pids+=("$host_pid")
}

# The visible top-level window whose name matches a regular expression.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
main_window() { window_named '^Tolvaro POS$'; }
has_window() { [[ -n $(window_named "$1") ]]; }

# close_and_expect_exit <window>: a real close request, then exit code 0.
close_and_expect_exit() {
  "$X_CLOSE" "$1" || fail "could not send the close request"
  wait_for 15 bash -c "! kill -0 $host_pid 2>/dev/null" || fail "host still running after close"
  wait "$host_pid"
  echo "host exited after ${SECONDS}s"
  local code=$?
  [[ $code == 0 ]] || fail "exit code $code after closing the window"
  [[ ! -s $tmp/out && ! -s $tmp/err ]] || fail "host wrote output: $(cat "$tmp/out" "$tmp/err")"
}

# Colour at the main window's centre, from a screenshot of the whole screen.
centre_pixel() {
  import -window root "$tmp/shot.png" &&
    convert "$tmp/shot.png" -crop 1x1+640+400 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'
}
page_painted() { [[ $(centre_pixel) == "#12AB34" ]]; }

geometry() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

case $case_name in
window)
  start_display
  start_host "$HOST"
  wait_for 45 has_window '^Tolvaro POS$' || fail "no window titled \"Tolvaro POS\""
  w=$(main_window)
  wait_for 5 bash -c "[[ \$(xwininfo -id $w | awk '/Width:/ {print \$2}') == 1280 ]]"
  [[ $(geometry "$w") == 1280x800 ]] || fail "initial size $(geometry "$w")"
  xprop -id "$w" WM_NORMAL_HINTS | grep -q "program specified minimum size: 1024 by 700" ||
    fail "no minimum size hint: $(xprop -id "$w" WM_NORMAL_HINTS)"
  xdotool windowsize "$w" 800 600
  wait_for 5 bash -c "[[ \$(xwininfo -id $w | awk '/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w \"x\" h}') == 1024x700 ]]" ||
    fail "shrunk to $(geometry "$w")"
  xdotool windowsize "$w" 1900 1050
  wait_for 5 bash -c "[[ \$(xwininfo -id $w | awk '/Width:/ {print \$2}') == 1900 ]]" ||
    fail "could not grow to 1900x1050: $(geometry "$w")"
  xprop -id "$w" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "no window icon"
  [[ -d $XDG_DATA_HOME/com.tolvaro.pos ]] || fail "no data directory under XDG_DATA_HOME"
  close_and_expect_exit "$w"
  ;;

page)
  # A local API stand-in on the port the probe page calls.
  python3 - >"$tmp/server.log" 2>&1 <<'PY' &
import http.server
class Handler(http.server.BaseHTTPRequestHandler):
    def cors(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Headers", "Authorization, Content-Type")
        self.send_header("Access-Control-Allow-Methods", "GET, OPTIONS")
    def do_OPTIONS(self):
        self.send_response(204); self.cors(); self.end_headers()
    def do_GET(self):
        self.send_response(200); self.cors()
        self.send_header("Content-Type", "text/plain"); self.end_headers()
        self.wfile.write(b"pong")
http.server.HTTPServer(("127.0.0.1", 38517), Handler).serve_forever()
PY
  pids+=($!)
  start_display
  for run in first second; do
    start_host "$PROBE_HOST"
    wait_for 45 has_window '^probe storage=' || fail "$run run: no report from the page"
    report=$(xdotool getwindowname "$(window_named '^probe storage=')")
    echo "$run run after ${SECONDS}s: $report"
    value=$(sed -E 's/.*storage=(new|restored):([^ ]*).*/\2/' <<<"$report")
    if [[ $run == first ]]; then
      [[ $report == "probe storage=new:"* ]] || fail "first run found stored data: $report"
      first_value=$value
      [[ $report == *" fetch=ok:pong "* ]] || fail "fetch to the loopback server failed: $report"
      [[ $report == *" secure=true "* ]] || fail "the origin is not a secure context: $report"
      [[ $report == *" handlers=none" ]] || fail "the page reached a native message handler: $report"
      has_window '^Tolvaro POS$' || fail "the window's title changed"
      # the page itself is painted (its background colour at the window centre)
      wait_for 10 page_painted || fail "page not shown: pixel $(centre_pixel)"
      # a download asks where to save and writes the file there
      xdotool mousemove 640 400 click 1
      wait_for 10 has_window '^Save File$' || fail "a download showed no save dialog"
      dialog=$(window_named '^Save File$')
      xdotool windowfocus --sync "$dialog"
      xdotool key --clearmodifiers ctrl+a
      xdotool type --delay 5 "$tmp/saved.csv"
      xdotool key Return
      wait_for 10 test -s "$tmp/saved.csv" || fail "the download was not saved"
      [[ $(cat "$tmp/saved.csv") == $'name,total\nprobe,42' ]] || fail "saved: $(cat "$tmp/saved.csv")"
      # the same click asked for the notification permission; its answer may come only once the save
      # dialog is gone: wait for its report
      wait_for 15 has_window '^notify=' || fail "no notification permission answer after a click"
      has_window '^notify=granted$' ||
        fail "notifications not granted to the app origin: $(xdotool getwindowname "$(window_named '^notify=')")"
    else
      [[ $report == "probe storage=restored:$first_value "* ]] ||
        fail "local storage did not survive the restart: $report"
      # a crashed web process is replaced and the page loaded again
      old_popup=$(window_named '^probe storage=')
      web=$(ps -o pid=,comm= --ppid "$host_pid" | awk '$2 ~ /^WebKitWebProces/ {print $1; exit}')
      [[ -n $web ]] || fail "no web process found"
      kill -9 "$web"
      wait_for 45 bash -c "xdotool search --onlyvisible --name '^probe storage=restored:$first_value ' 2>/dev/null | grep -vx '$old_popup' | grep -q ." ||
        fail "the page was not reloaded after its web process ended"
    fi
    # closing the main window ends the program even with the popup open
    close_and_expect_exit "$(main_window)"
  done
  ;;

no-display)
  for display in "" ":9876"; do
    DISPLAY=$display "$HOST" >"$tmp/out" 2>"$tmp/err"
    code=$?
    [[ $code == 101 ]] || fail "DISPLAY='$display': exit code $code"
    [[ $(wc -l <"$tmp/err") == 1 ]] || fail "DISPLAY='$display': stderr is not one line"
    grep -q "^error while running Tolvaro POS desktop app: ." "$tmp/err" ||
      fail "DISPLAY='$display': $(cat "$tmp/err")"
    [[ ! -s $tmp/out ]] || fail "wrote to stdout"
  done
  ;;

failing-config)
  start_display
  "$FAILING_HOST" >"$tmp/out" 2>"$tmp/err"
  code=$?
  [[ $code == 101 ]] || fail "exit code $code"
  [[ $(wc -l <"$tmp/err") == 1 ]] || fail "stderr is not one line"
  grep -q "generated configuration panicked during its creation" "$tmp/err" || fail "$(cat "$tmp/err")"
  [[ ! -s $tmp/out ]] || fail "wrote to stdout"
  [[ ! -d $XDG_DATA_HOME/com.tolvaro.pos ]] || fail "the shell was started"
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac
echo "ok: $case_name"
