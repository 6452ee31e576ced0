#!/usr/bin/env bash
# Installs what is missing, builds, and starts KIB with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/tools/install-packages"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target program)

# The first run makes the sample project, and opens it.
sample=$root/build/bin/Projekty/Ukazka.ZPR
if [ $# -eq 0 ] && [ ! -e "$sample" ] && "$root/tools/make-sample" "$root/build/bin"; then
    set -- "$sample"
fi
exec "$root/build/bin/KIB" "$@"
