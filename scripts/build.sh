#!/usr/bin/env bash
# Configures and builds. Arguments starting with -D go to the configuration;
# any other arguments name the targets to build (all when none).
#
# LAVENTA_BUILD_DIR names the build folder (build/ by default) and
# LAVENTA_OPTIMISE the optimisation (-O1 by default: the program as ./run.sh
# builds it, a third less compile time than -O2). ./test.sh builds the tests
# and the benchmarks at -O2 in build-tests/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/${LAVENTA_BUILD_DIR:-build}
optimise=${LAVENTA_OPTIMISE:--O1}
options=()
targets=()
for a in "$@"; do
  if [[ $a == -D* ]]; then options+=("$a"); else targets+=(--target "$a"); fi
done
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$optimise -DNDEBUG" "${options[@]}"
cmake --build "$dir" --parallel "${targets[@]}"
