#!/usr/bin/env bash
# Configures and builds into build/. Arguments starting with -D go to the
# configuration; any other arguments name the targets to build (all when none).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
options=()
targets=()
for a in "$@"; do
  if [[ $a == -D* ]]; then options+=("$a"); else targets+=(--target "$a"); fi
done
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "${options[@]}"
cmake --build "$top/build" --parallel "${targets[@]}"
