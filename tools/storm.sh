#!/usr/bin/env bash
# Storms of input on the three programs (kelskin-monkey, see tools/monkey/Monkey.h), in
# parallel, one run per program and seed.
#   tools/storm.sh [-b BUILD] [-n EVENTS] [-s "SEEDS"] [-j JOBS] [-m MONITORS] [-l LIVE] [PROGRAM...]
#     -b BUILD   the build tree holding tools/monkey/kelskin-monkey (default build;
#                build-asan runs the storms under the sanitizers)
#     -n EVENTS  gestures per run (default 3000)
#     -s SEEDS   the seeds, e.g. "1 2" or "$(seq 1 10)" (default "1 2")
#     -j JOBS    runs at a time (default: the number of processors)
#     -m MONITORS one (default), two or left: the desktop's monitors (see kelskin-monkey --help)
#     -l LIVE    bare or openbox: real X input on an Xvfb of each run's own, without a window
#                manager or under openbox (kelskin-monkey --live); one monitor; with the
#                window manager's gestures, every press checked against the server and a
#                probe of the input every 250 gestures
#     PROGRAM    ZumList, KelSkinDemo, KelSearchDemo (default: all three)
# Each run's log lands in BUILD/storm/PROGRAM-SEED.log (PROGRAM-SEED-LIVE.log live); the summary of each run (events,
# peak memory, growth, windows reached; live, the presses checked and the probes passed) is printed, a failure with
# its replay command.
# Exits 1 when any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=build events=3000 seeds="1 2" jobs=$(nproc) monitors=one live=
while getopts "b:n:s:j:m:l:" opt; do
  case $opt in
    b) build=$OPTARG ;; n) events=$OPTARG ;; s) seeds=$OPTARG ;; j) jobs=$OPTARG ;; m) monitors=$OPTARG ;; l) live=$OPTARG ;;
    *) sed -n '2,19p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(ZumList KelSkinDemo KelSearchDemo)
case $build in /*) ;; *) build=$root/$build ;; esac
monkey=$build/tools/monkey/kelskin-monkey
[ -x "$monkey" ] || { echo "storm: $monkey is not built" >&2; exit 2; }
logs=$build/storm
mkdir -p "$logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

where=(--monitors "$monitors")
[ -z "$live" ] || where=(--live "$live")

run_one() {
  local p=$1 s=$2 log=$logs/$1-$2${live:+-$live}.log
  if "$monkey" "$p" --events "$events" --seed "$s" "${where[@]}" >"$log" 2>&1; then
    grep -A2 "^$p seed $s: [0-9]* events" "$log" | head -3
  else
    echo "STORM FAILED: $p seed $s (log: $log)"
    # The failure up to its replay line (a lost probe tells what each side believed).
    sed -n '/FAIL\|ERROR\|runtime error/,/replay:/p' "$log" | head -14
    touch "$logs/failed"
  fi
}

rm -f "$logs/failed"
running=0
for s in $seeds; do
  for p in "${programs[@]}"; do
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
    run_one "$p" "$s" &
    running=$((running + 1))
  done
done
wait
if [ -e "$logs/failed" ]; then echo "storm: some runs failed"; exit 1; fi
echo "storm: ${#programs[@]} programs x seeds ($seeds) x $events events${live:+ live ($live)}: clean"
