#!/usr/bin/env bash
# Draws the application icon (a rounded teal square with a white "T") and writes
# every size the configuration names. Needs ImageMagick 6 and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

master() {  # master <size> <out> [bg] [fg]
  local s=$1 out=$2 bg=${3:-#0f766e} fg=${4:-white}
  local r=$((s * 22 / 100)) m=$((s / 32))
  "$IM" -size "${s}x${s}" xc:none -fill "$bg" \
    -draw "roundrectangle $m,$m $((s - m - 1)),$((s - m - 1)) $r,$r" \
    -font "$FONT" -fill "$fg" -pointsize $((s * 70 / 100)) -gravity center \
    -annotate +0+$((s / 40)) T -depth 8 "PNG32:$out"
}

master 1024 "$tmp/master.png"
for s in 16 24 32 48 64 128 256 512 1024; do
  "$IM" "$tmp/master.png" -resize "${s}x${s}" -depth 8 "PNG32:$tmp/$s.png"
done
cp "$tmp/32.png" 32x32.png
cp "$tmp/128.png" 128x128.png
cp "$tmp/256.png" 128x128@2x.png
"$IM" "$tmp/16.png" "$tmp/24.png" "$tmp/32.png" "$tmp/48.png" "$tmp/64.png" "$tmp/256.png" icon.ico

# ICNS: "icns", total length, then PNG-bodied entries (type, length, data).
python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]
entries = [(b"ic11", 32), (b"ic12", 64), (b"ic07", 128), (b"ic13", 256),
           (b"ic08", 256), (b"ic14", 512), (b"ic09", 512), (b"ic10", 1024)]
body = b""
for kind, size in entries:
    data = open(f"{tmp}/{size}.png", "rb").read()
    body += kind + struct.pack(">I", len(data) + 8) + data
open("icon.icns", "wb").write(b"icns" + struct.pack(">I", len(body) + 8) + body)
PY

# Images the web application ships in web/public.
pub=../web/public
"$IM" "$tmp/master.png" -resize 192x192 -depth 8 "PNG32:$pub/newlogo.png"
"$IM" "$tmp/master.png" -resize 512x512 -depth 8 "PNG32:$pub/logo.png"
wordmark() {  # wordmark <out> <text colour>
  "$IM" -size 640x160 xc:none \( "$tmp/128.png" \) -geometry +16+16 -composite \
    -font "$FONT" -fill "$2" -pointsize 72 -gravity west -annotate +168+0 "Tolvaro" \
    -depth 8 "PNG32:$1"
}
wordmark "$pub/tolvaroLogo.png" "#0f172a"
wordmark "$pub/tolvaroLogoWT.png" white
