#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test through CTest. Exits non-zero on a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
