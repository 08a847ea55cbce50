#!/usr/bin/env bash
# A page parser never outlives the program that started it, even in the middle
# of a page that keeps it busy for minutes: it is gone within a second of the
# program's end, whether the program ends on SIGTERM (with exit code 0) or is
# killed outright. A page that takes the parser too long fails on its own: the
# program names it on stderr, ends that parser and stays up.
set -u
program="$1"
forum="$2"
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
forum_pid=""
program_pid=""
parser_pid=""
parser_start=""
# The ones still running when the script ends, however it ends. The parser
# only if it is still the one seen: its number may belong to another process
# by then.
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  parser_alive && kill -KILL "$parser_pid" 2>/dev/null
  [ -n "$forum_pid" ] && kill -TERM "$forum_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Sets state, ppid, cpu (clock ticks) and start (ticks after boot) from
# /proc/PID/stat; false when there is no such process. Read with builtins
# only: it runs every few milliseconds.
read_stat() {
  local line
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  # The name before ") " may hold spaces and parentheses of its own; the
  # fields after it are numbers and a letter, split on purpose.
  # shellcheck disable=SC2086
  set -- ${line##*) }
  state=$1 ppid=$2 cpu=$((${12} + ${13})) start=${20}
}

# A zombie has ended: who reaps it after the program is gone is up to
# whatever adopted it.
parser_alive() {
  [ -n "$parser_pid" ] && read_stat "$parser_pid" && [ "$start" = "$parser_start" ] &&
    [ "$state" != Z ] && [ "$state" != X ]
}

program_running() { read_stat "$program_pid" && [ "$state" != Z ] && [ "$state" != X ]; }

# Sets parser_pid and parser_start to the program's page parser; false while
# it has none.
find_parser() {
  local stat pid args name
  for stat in /proc/[0-9]*/stat; do
    pid=${stat#/proc/}
    pid=${pid%/stat}
    read_stat "$pid" && [ "$ppid" = "$program_pid" ] || continue
    { mapfile -d '' -t args <"/proc/$pid/cmdline"; } 2>/dev/null || continue
    name=${args[0]:-}
    [ "${name##*/}" = korvane-page-parser ] || continue
    parser_pid=$pid parser_start=$start
    return 0
  done
  return 1
}

# A page the HTML parser takes minutes over (686 KB), far past the program's
# limit on one page.
page="$work/page.html"
unit="$(printf '<ul>%.0s' $(seq 100))<template><td><td></template>"
printf -- "$unit%.0s" $(seq 1600) >"$page"
[ "$(stat -c %s "$page")" -eq 686400 ] || fail "the page is $(stat -c %s "$page") bytes"

"$forum" --port-file "$work/port" --serve "/home.php?mod=space&do=profile=$page" >"$work/forum.log" 2>&1 &
forum_pid=$!
for _ in $(seq 200); do
  [ -s "$work/port" ] && break
  kill -0 "$forum_pid" 2>/dev/null || fail "the test forum ended: $(cat "$work/forum.log")"
  sleep 0.05
done
[ -s "$work/port" ] || fail "the test forum wrote no port"
base="http://127.0.0.1:$(cat "$work/port")"
profile="$base/home.php?mod=space&do=profile&from=space"

# Starts the program on a home of its own; its stderr goes to $errors.
start_program() {
  local home="$work/home"
  rm -rf "$home"
  mkdir -p "$home"
  errors="$work/stderr.$1"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    "$program" --headless --forum "$base" >/dev/null 2>"$errors" &
  program_pid=$!
  parser_pid="" parser_start=""
}

# Waits for the parser to be well into the profile page: a tenth of a second
# of its time spent since it was first seen, far from the program's limit,
# more than the small pages of a start could take.
wait_for_busy_parser() {
  local first=""
  for _ in $(seq 500); do
    program_running || fail "$1: the program ended at the start: $(cat "$errors")"
    if [ -z "$parser_pid" ]; then
      find_parser && read_stat "$parser_pid" && first=$cpu
    elif ! parser_alive; then
      fail "$1: the parser ended before it was busy: $(cat "$errors")"
    elif [ $((cpu - first)) -ge 10 ]; then
      return 0
    fi
    sleep 0.02
  done
  fail "$1: no busy page parser 10 s after the start"
}

# Waits up to SECONDS for the program to end, then reaps it; sets code.
wait_for_program_end() {
  for _ in $(seq $(($1 * 50))); do
    program_running || break
    sleep 0.02
  done
  program_running && return 1
  wait "$program_pid" 2>/dev/null  # and no note of the signal that killed it
  code=$?
  program_pid=""
}

# Sends SIGNAL while the parser is at the page, then gives the parser a
# second from the program's end.
end_during_parse() {
  local signal=$1
  parser_alive || fail "SIG$signal: the parser ended before the signal"
  kill -"$signal" "$program_pid"
  wait_for_program_end 5 || fail "SIG$signal: the program still runs 5 s after the signal"
  for _ in $(seq 50); do
    parser_alive || break
    sleep 0.02
  done
  parser_alive && fail "SIG$signal: the page parser $parser_pid still runs 1 s after the program's end"
  # Had the program given up on the page already, the parser would have ended
  # for that, not with the program.
  grep -F "$profile" "$errors" | grep -q "failed to load" && fail "SIG$signal: the page failed before the signal: $(cat "$errors")"
  parser_pid=""
}

start_program TERM
wait_for_busy_parser SIGTERM
end_during_parse TERM
[ "$code" -eq 0 ] || fail "SIGTERM: exit code $code"

# Killed, the program runs no code of its own at its end: the parser has to
# notice by itself.
start_program KILL
wait_for_busy_parser SIGKILL
end_during_parse KILL

start_program failure
wait_for_busy_parser "the failed page"
failed=""
for _ in $(seq 400); do
  failed=$(grep -F "$profile" "$errors" | grep "failed to load")
  [ -n "$failed" ] && break
  program_running || fail "the program ended during the page: $(cat "$errors")"
  sleep 0.02
done
[ -n "$failed" ] || fail "no failure of $profile on stderr 8 s into the page: $(cat "$errors")"
program_running || fail "the program ended after the failed page: $(cat "$errors")"
parser_alive && fail "the parser that took too long still runs after the failure"
kill -TERM "$program_pid"
wait_for_program_end 5 || fail "the program still runs 5 s after SIGTERM, after the failed page"
[ "$code" -eq 0 ] || fail "exit code $code after the failed page"
echo "page parser ok"
