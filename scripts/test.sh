#!/bin/bash
# Installs what is missing, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
scripts/test-posix.sh
scripts/test-fuzz.sh

# ---- Windows stage ------------------------------------------------------
# The Windows build (mingw-w64, tested under wine) has its own script.
scripts/test-windows.sh
# -------------------------------------------------------------------------

# The Debian package and the Windows zip, made and tested as a user gets them.
scripts/package.sh
scripts/test-packages.sh

echo "All tests passed."
