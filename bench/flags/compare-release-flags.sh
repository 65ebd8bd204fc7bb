#!/usr/bin/env bash
# Chooses the release preset's compiler flags by measurement: builds the release configuration
# once per flag set (build/flags-NAME), then runs, for each in turn and in rounds so every set
# sees the same machine load, the run-logic benchmark (frames per second of bot-played runs)
# and the server's wrk benchmark (Ping and HeartBeat on SQLite), and prints each figure beside
# the preset's own (-O2) as a ratio. Every set keeps the x86-64 baseline (no -march), so what
# it builds runs on any x86-64 Debian 12 machine.
#
#   bench/flags/compare-release-flags.sh [ROUNDS]      (default 2 rounds; about 20 minutes)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds="${1:-2}"
jobs="${LUMBA_JOBS:-6}"

# name|extra compile flags|extra link flags|CMake options
sets=(
  "O2|||"
  "O3|-O3||"
  "O2-lto|||-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON"
  "O2-noplt|-fno-plt|-Wl,-z,now|"
  "O3-lto-noplt|-O3 -fno-plt|-Wl,-z,now|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON"
)

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

for s in "${sets[@]}"; do
  IFS='|' read -r name cflags ldflags opts <<<"$s"
  dir="build/flags-$name"
  # RelWithDebInfo's own -O2 -g -DNDEBUG come first; a later -O3 wins.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBA_WERROR=ON \
    "${launcher[@]}" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" $opts >/dev/null
  echo "building $name ..." >&2
  cmake --build "$dir" -j"$jobs" --target lumba-server server_wrk_bench bench_run >/dev/null
done

declare -A frames ping beat
run_set() {
  local name="$1" dir="build/flags-$1" out f p h
  out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$dir/bench/game/bench_run" \
    --benchmark_filter=BM_RunFrame/1 2>/dev/null)
  f=$(grep -o 'frames/s=[0-9.]*k' <<<"$out" | head -1 | tr -dc '0-9.')
  out=$("$dir/bench/server/server_wrk_bench" --backend sqlite --duration 5 2>&1 || true)
  p=$(awk '$2 == "Ping" {print $3}' <<<"$out")
  h=$(awk '$2 == "HeartBeat" {print $3}' <<<"$out")
  frames[$name]="${frames[$name]:-} $f"
  ping[$name]="${ping[$name]:-} $p"
  beat[$name]="${beat[$name]:-} $h"
}
for ((r = 1; r <= rounds; r++)); do
  for s in "${sets[@]}"; do
    run_set "${s%%|*}"
    echo "round $r: ${s%%|*} done" >&2
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
printf '%-14s %16s %8s %14s %8s %14s %8s   (median of %d rounds)\n' flags "run k frames/s" ratio \
  "Ping req/s" ratio "HeartBeat req/s" ratio "$rounds"
f0=$(median "${frames[O2]}"); p0=$(median "${ping[O2]}"); h0=$(median "${beat[O2]}")
for s in "${sets[@]}"; do
  n="${s%%|*}"
  f=$(median "${frames[$n]}"); p=$(median "${ping[$n]}"); h=$(median "${beat[$n]}")
  printf '%-14s %16.1f %8.2f %14.0f %8.2f %14.0f %8.2f\n' "$n" "$f" "$(bc -l <<<"$f/$f0")" \
    "$p" "$(bc -l <<<"$p/$p0")" "$h" "$(bc -l <<<"$h/$h0")"
done
for s in "${sets[@]}"; do
  n="${s%%|*}"
  echo "$n: run${frames[$n]} | Ping${ping[$n]} | HeartBeat${beat[$n]}"
done
