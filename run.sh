#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the data
# folder ($LAVENTA_DATA, default ~/.local/share/laventa).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/ensure-packages.sh"
"$top/scripts/build.sh" -DLAVENTA_BENCH=OFF
exec "$top/build/laventa" "$@"
