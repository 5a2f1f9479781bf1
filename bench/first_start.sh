#!/usr/bin/env bash
# Times Tolm's first start on a game folder: from exec to ClassHierarchy.tolm written, the median
# of RUNS starts, each from a game without a cache. Runs offscreen unless DISPLAY is set.
#   bench/first_start.sh GAME_FOLDER TOLM_BINARY [RUNS]
# Prints the median in milliseconds; with KEEP=DIR it also copies the last run's cache file to
# DIR, to compare the bytes of two builds. With COLD=1 every run starts from a cold page cache
# (needs root: the caches are dropped before each start). A generated game: bench/make_game.py.
set -euo pipefail
game=$1
bin=$2
runs=${3:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
sys="$game/System"
cp "$bin" "$sys/tolm"
mkdir -p "$sys/Tolm"
touch "$sys"/*.vlp
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
times=()
for ((r = 0; r < runs; ++r)); do
  rm -f "$sys/Tolm/ClassHierarchy.tolm" "$sys/Tolm/Tolm.ini"
  cp "$here/scripts/demo/Tolm.ini" "$sys/Tolm/Tolm.ini"
  if [ "${COLD:-0}" = 1 ]; then sync; echo 3 > /proc/sys/vm/drop_caches; fi
  start=$(date +%s%N)
  (cd "$sys" && exec ./tolm >/dev/null 2>&1) &
  pid=$!
  while [ ! -e "$sys/Tolm/ClassHierarchy.tolm" ]; do
    sleep 0.002
    if (( ($(date +%s%N) - start) > 60000000000 )); then echo "timed out" >&2; kill "$pid"; exit 1; fi
  done
  end=$(date +%s%N)
  sleep 0.3
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  times+=($(( (end - start) / 1000000 )))
done
if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP"; cp "$sys/Tolm/ClassHierarchy.tolm" "$KEEP/"; fi
printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
