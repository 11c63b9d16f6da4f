#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs them.
#
#   tools/fuzz.sh [-t SECONDS] [TARGET ...]
#
# Runs each named target (fuzz_png, fuzz_jpeg, ...; all of them when none is named)
# for SECONDS (default 60), all at once, one process each. Each target keeps its
# corpus in build-fuzz/corpus/TARGET (started from seeds the build writes) and any
# crashing input in build-fuzz/artifacts/; the log is build-fuzz/logs/TARGET.log.
# A target's own runner options (memory caps) come from tests/fuzz/TARGET.options.
# Exits non-zero if any target found a fault.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
seconds=60
while getopts "t:h" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
if ! command -v clang++-14 >/dev/null || ! installed libclang-rt-14-dev; then
  echo "Installing clang 14 and its fuzzer runtime"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
fi
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
# The fuzzing-mode define lets the PNG decoder skip checksums, which mutated inputs never get right.
flags="-fsanitize=fuzzer-no-link -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION"
CC=$cc CXX=$cxx cmake -S "$root" -B "$build" -DKELSKIN_FUZZ=ON -DKELSKIN_SANITIZE=ON -DKELSKIN_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)"

bin=$build/tests/fuzz
"$bin/make_fuzz_seeds" "$build/seeds"
if [ $# -eq 0 ]; then
  set -- $(cd "$bin" && find . -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' -printf '%f\n' | sort)
fi

mkdir -p "$build/artifacts" "$build/logs"
declare -A pids
for target in "$@"; do
  [ -x "$bin/$target" ] || { echo "no fuzz target $target in $bin" >&2; exit 2; }
  mkdir -p "$build/corpus/$target"
  seeds=()
  [ -d "$build/seeds/$target" ] && seeds=("$build/seeds/$target")
  options=()
  [ -f "$root/tests/fuzz/$target.options" ] && mapfile -t options < <(grep -v '^\s*\(#\|$\)' "$root/tests/fuzz/$target.options")
  echo "fuzzing $target for ${seconds}s"
  "$bin/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${options[@]}" \
    -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "${seeds[@]}" \
    >"$build/logs/$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${!pids[@]}"; do
  if wait "${pids[$target]}"; then
    echo "$target: clean ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$target: FAULT, see $build/logs/$target.log and $build/artifacts/" >&2
    status=1
  fi
done
exit $status
