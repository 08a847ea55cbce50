#!/usr/bin/env bash
# Makes the Debian package of the build in build/ (scripts/build.sh first) and
# holds it to lintian: any error or warning fails.
set -euo pipefail
cd "$(dirname "$0")/../build"
rm -f korvane_*.deb
cpack -G DEB >/dev/null
lintian --fail-on error,warning korvane_*.deb
echo "package: $(ls korvane_*.deb) passes lintian"
