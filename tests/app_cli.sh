#!/usr/bin/env bash
# The program's command line: --help and --version answer and exit 0, an
# unknown option prints the usage to stderr and exits 2.
set -u
program="$1"
fail() { echo "FAIL: $*"; exit 1; }
out=$("$program" --help 2>/dev/null); [ $? -eq 0 ] || fail "--help exit code"
case "$out" in usage:*--forum*) ;; *) fail "--help output: $out" ;; esac
out=$("$program" --version 2>/dev/null); [ $? -eq 0 ] || fail "--version exit code"
case "$out" in "korvane "[0-9]*) ;; *) fail "--version output: $out" ;; esac
err=$("$program" --no-such-option 2>&1 >/dev/null); code=$?
[ $code -eq 2 ] || fail "unknown option exit code $code"
case "$err" in usage:*) ;; *) fail "unknown option stderr: $err" ;; esac
[ -z "$("$program" --no-such-option 2>/dev/null)" ] || fail "unknown option wrote to stdout"
echo "command line ok"
