#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the data
# folder ($LAVENTA_DATA, default ~/.local/share/laventa). On a data folder
# without an installation it first creates one filled with a demo shop.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/ensure-packages.sh"
# Only the program and its module for the database shell: the tests are
# built by test.sh.
"$top/scripts/build.sh" laventa laventa_sqlite
data=${LAVENTA_DATA:-$HOME/.local/share/laventa}
if [[ ! -e "$data/c/super.db/db/tables.sqlite" ]]; then
  "$top/build/laventa" --init --demo
fi
exec "$top/build/laventa" "$@"
