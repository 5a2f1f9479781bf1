#!/usr/bin/env bash
# Configures and builds into build/ (the program is build/Tolm).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${TOLM_BUILD_TYPE:-RelWithDebInfo}"
cmake --build build -j"$(nproc)"
