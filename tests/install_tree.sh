#!/usr/bin/env bash
# The install tree of a desktop application: the program, a menu entry that
# desktop-file-validate accepts, and the icon in the hicolor theme.
set -u
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
[ -x "$prefix/bin/korvane" ] || fail "no bin/korvane"
entry="$prefix/share/applications/korvane.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/korvane.png"
  [ -s "$icon" ] || fail "no ${size}px icon"
  head -c 8 "$icon" | od -An -tx1 | grep -q "89 50 4e 47" || fail "${size}px icon is not a PNG"
done
echo "install tree ok"
