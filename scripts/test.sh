#!/usr/bin/env bash
# Builds everything and runs every test, the replays of the fuzz targets' seed
# inputs included. GUI tests need a display: without one, the whole run goes
# under Xvfb.
#
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitized  a build with AddressSanitizer and
#                                UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
jobs="$(nproc)"
excluded=()
if [ "${1:-}" = "--sanitized" ]; then
  dir=build-asan
  # The normal pass holds the warnings to -Werror; GCC warns falsely on some
  # sanitizer-instrumented code. Benchmarks measure nothing useful here.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_WERROR=OFF \
    -DKORVANE_SANITIZE=address,undefined -DKORVANE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Chromium's network and renderer processes of the web engine do not run
  # under a sanitizer runtime they were not built with (see lsan.supp).
  excluded=(-E "$(paste -sd'|' scripts/not_sanitized.txt)")
else
  dir=build
  bash scripts/build.sh
fi
cd "$dir"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$jobs" --output-on-failure --timeout 300 "${excluded[@]}"
fi
exec ctest -j "$jobs" --output-on-failure --timeout 300 "${excluded[@]}"
