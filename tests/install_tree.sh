#!/usr/bin/env bash
# The install tree of a desktop application: the program, its plugins where
# it looks for them, a menu entry that desktop-file-validate accepts, the
# icon in the hicolor theme, a manual page, the licence and the changelog.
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
for plugin in korvane_login_browser.so korvane_sound_output.so; do
  [ -f "$prefix/lib/korvane/plugins/$plugin" ] || fail "no $plugin in lib/korvane/plugins"
done
# Pages are parsed in a process of its own, which the installed program finds
# at its installed place: its first page, the profile page, starts it.
parser="$prefix/lib/korvane/korvane-page-parser"
[ -x "$parser" ] || fail "no lib/korvane/korvane-page-parser"
forum="$build/tests/forum/korvane-test-forum"
if [ -x "$forum" ]; then
  "$forum" --port-file "$prefix/port" >/dev/null 2>&1 &
  forum_pid=$!
  for _ in $(seq 200); do [ -s "$prefix/port" ] && break; sleep 0.05; done
  HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/home/.config" XDG_DATA_HOME="$prefix/home/.local/share" \
    "$prefix/bin/korvane" --headless --forum "http://127.0.0.1:$(cat "$prefix/port")" >/dev/null 2>"$prefix/err" &
  program_pid=$!
  started=""
  for _ in $(seq 200); do
    for child in $(cat /proc/"$program_pid"/task/*/children 2>/dev/null); do
      [ "$(readlink /proc/"$child"/exe 2>/dev/null)" = "$(readlink -f "$parser")" ] && started=yes
    done
    [ -n "$started" ] && break
    sleep 0.05
  done
  kill -TERM "$program_pid" "$forum_pid" 2>/dev/null
  wait "$program_pid" "$forum_pid" 2>/dev/null
  [ -n "$started" ] || fail "the installed program did not start its page parser: $(cat "$prefix/err")"
fi
gzip -t "$prefix/share/man/man1/korvane.1.gz" 2>/dev/null || fail "no gzipped manual page"
zcat "$prefix/share/man/man1/korvane.1.gz" | head -n 1 | grep -q '^\.TH KORVANE 1 ' || fail "no korvane(1)"
grep -q '^License: Expat' "$prefix/share/doc/korvane/copyright" || fail "no copyright file"
zcat "$prefix/share/doc/korvane/changelog.gz" 2>/dev/null | head -n 1 | grep -q '^korvane (' ||
  fail "no Debian changelog"
echo "install tree ok"
