#!/usr/bin/env bash
# Installs what is missing, builds, and starts KIB with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/tools/install-packages"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target program)
[ ! -x "$root/build/bin/KIB" ] || exec "$root/build/bin/KIB" "$@"
