#!/usr/bin/env bash
# Sets up the machine, builds, lays out the sample game in build/demo and starts Tolm from the
# game's System folder (the program's own folder is the game's System folder).
set -euo pipefail
cd "$(dirname "$0")/.."
TOLM_DEMO=1 bash scripts/setup.sh
# The program alone: the tests and benchmarks are built by scripts/test.sh.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${TOLM_BUILD_TYPE:-RelWithDebInfo}"
cmake --build build -j"$(nproc)" --target Tolm
rm -rf build/demo
mkdir -p build/demo
cp -a examples/SampleGame build/demo/SampleGame
# Installed as "tolm": the settings folder "Tolm" lives beside it.
cp build/Tolm build/demo/SampleGame/System/tolm
# A checkout gives every file the same time; the shipped compiled packages count as current.
touch build/demo/SampleGame/System/*.vlp
# A first layout for the demo: the class views at the left, the logs at the bottom.
cp scripts/demo/Tolm.ini build/demo/SampleGame/System/Tolm/Tolm.ini
cd build/demo/SampleGame/System
echo "Starting Tolm in $(pwd)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting it under Xvfb (DISPLAY=:95)."
  Xvfb :95 -screen 0 1280x900x24 >/dev/null 2>&1 &
  export DISPLAY=:95
  sleep 1
fi
exec ./tolm "$@"
