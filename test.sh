#!/usr/bin/env bash
# Installs what is missing, builds, and runs all tests. Needs no display. Usage: ./test.sh [default|asan]
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}

tools/install-packages
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
