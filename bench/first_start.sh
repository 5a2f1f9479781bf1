#!/usr/bin/env bash
# Times Tolm's first start on a game folder, the median of RUNS starts, each from a game without
# a cache:
#   bench/first_start.sh GAME_FOLDER TOLM_BINARY [RUNS]
# Prints the median in milliseconds.
#
# The clock runs from exec to the moment the user can work. Under a DISPLAY that is the moment
# the "Tolm Loading..." splash is unmapped, which happens once the scan's lines are shown and
# the class views are built (the cache may be written on a thread of its own and land earlier).
# Offscreen there is no such moment to watch: the clock stops when ClassHierarchy.tolm appears,
# which can be before the views are built; the script says so on stderr.
#
# With KEEP=DIR it also copies the last run's cache file to DIR, to compare the bytes of two
# builds. With COLD=1 every run starts from a cold page cache (needs root: the caches are
# dropped before each start). A generated game: bench/make_game.py.
set -euo pipefail
game=$1
bin=$2
runs=${3:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
sys="$game/System"
cache="$sys/Tolm/ClassHierarchy.tolm"
splash="Tolm Loading..."
cp "$bin" "$sys/tolm"
mkdir -p "$sys/Tolm"
touch "$sys"/*.vlp
if [ -z "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "offscreen: timed to the cache file, not to the end of start-up" >&2
else
  command -v xwininfo >/dev/null || { echo "xwininfo (x11-utils) is needed under a DISPLAY" >&2; exit 1; }
fi
now() { date +%s%N; }
# The splash's map state: IsViewable, IsUnMapped, or nothing while no such window exists.
splash_state() { xwininfo -name "$splash" 2>/dev/null | sed -n 's/^ *Map State: *//p'; }
times=()
for ((r = 0; r < runs; ++r)); do
  rm -f "$cache" "$sys/Tolm/Tolm.ini"
  cp "$here/scripts/demo/Tolm.ini" "$sys/Tolm/Tolm.ini"
  if [ "${COLD:-0}" = 1 ]; then sync; echo 3 > /proc/sys/vm/drop_caches; fi
  start=$(now)
  (cd "$sys" && exec ./tolm >/dev/null 2>&1) &
  pid=$!
  timed_out() {
    if (( ($(now) - start) > 60000000000 )); then echo "timed out" >&2; kill "$pid"; exit 1; fi
  }
  if [ -z "${DISPLAY:-}" ]; then
    while [ ! -e "$cache" ]; do sleep 0.002; timed_out; done
  else
    # First shown, then hidden (or gone): the end of start-up.
    until [ "$(splash_state)" = IsViewable ]; do sleep 0.002; timed_out; done
    while [ "$(splash_state)" = IsViewable ]; do timed_out; done
  fi
  end=$(now)
  # A cache written after the end (or not at all) shows in the bytes kept; wait for it.
  for ((w = 0; w < 500; ++w)); do [ -e "$cache" ] && break; sleep 0.01; done
  sleep 0.3
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  times+=($(( (end - start) / 1000000 )))
done
if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP"; cp "$cache" "$KEEP/"; fi
printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
