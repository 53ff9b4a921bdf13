#!/usr/bin/env bash
# Installs what is missing, builds the program, the tests and the benchmarks
# at -O2 into build-tests/, and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/ensure-packages.sh"
LAVENTA_BUILD_DIR=build-tests LAVENTA_OPTIMISE=-O2 "$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$top/build-tests"
ctest --output-on-failure --parallel 2 --timeout 600
