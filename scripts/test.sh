#!/usr/bin/env bash
# Builds everything and runs every test. GUI tests need a display: without
# one, the whole run goes under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
jobs="$(nproc)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$jobs" --output-on-failure --timeout 300
fi
exec ctest -j "$jobs" --output-on-failure --timeout 300
