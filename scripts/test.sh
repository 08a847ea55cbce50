#!/usr/bin/env bash
# Builds everything and runs every test, the replays of the fuzz targets' seed
# inputs included. GUI tests need a display: without one, the runs go under
# Xvfb.
#
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitized  a build with AddressSanitizer and
#                                UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

run_ctest() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$jobs" --output-on-failure --timeout 300 "$@"
  else
    ctest -j "$jobs" --output-on-failure --timeout 300 "$@"
  fi
}

if [ "${1:-}" != "--sanitized" ]; then
  bash scripts/build.sh
  cd build
  run_ctest
  exit 0
fi

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# A clone in another folder (CI's) reuses what a developer's build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The normal pass holds the warnings to -Werror; GCC warns falsely on some
# sanitizer-instrumented code. Benchmarks measure nothing useful here.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_WERROR=OFF \
  -DKORVANE_SANITIZE=address,undefined -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
cd build-asan
asan="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The web engine's own code (Chromium inside the test process) deletes some
# objects through a base of another size; its tests run with that one check
# off, every other check on.
web_engine='^(LoginBrowserTest|CookieFields)\.'
ASAN_OPTIONS="$asan" run_ctest -E "$web_engine"
ASAN_OPTIONS="$asan:new_delete_type_mismatch=0" run_ctest -R "$web_engine"
