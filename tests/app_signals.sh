#!/usr/bin/env bash
# The signals that end a session (SIGHUP from a closed terminal or a logout,
# SIGTERM) close the main window as its close box does: the program ends with
# exit code 0 and the settings it changed a moment before are on disk.
set -u
program="$1"
fail() { echo "FAIL: $*"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for signal in HUP TERM; do
  rm -rf "${home:?}"/* "$home"/.[!.]*
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    "$program" --headless --forum http://127.0.0.1:9 >/dev/null 2>&1 &
  pid=$!
  # The start writes its first settings behind the window: the signal comes
  # as soon as the file is there, with the rest still on its way.
  settings=""
  for _ in $(seq 600); do
    settings=$(find "$home" -name qorvixKorvane.ini -size +0 2>/dev/null | head -n 1)
    [ -n "$settings" ] && break
    sleep 0.05
  done
  [ -n "$settings" ] || { kill -KILL "$pid"; fail "SIG$signal: no settings file after the start"; }
  kill -"$signal" "$pid"
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || fail "SIG$signal: exit code $code"
  for value in "=60" "=10" "=8"; do
    grep -q -- "$value" "$settings" || fail "SIG$signal: the settings lack $value"
  done
done
echo "signals ok"
