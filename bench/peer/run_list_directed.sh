#!/usr/bin/env bash
# Runs the list-directed benchmark and its gfortran peer on this machine, in
# the same directory (TMPDIR, else /tmp), and prints nanoseconds per value
# side by side with the speed-up over the peer.  Needs gfortran; the tests
# never do.
set -euo pipefail
cd "$(dirname "$0")/../.."
directory=${TMPDIR:-/tmp}
repetitions=${REPETITIONS:-3}

bash tools/build bench >/dev/null
mkdir -p build/bench/peer
gfortran -O2 -o build/bench/peer/list_directed_peer bench/peer/list_directed_peer.f90

# The best of the repetitions for each measurement, in ns per value.
peer=$(for _ in $(seq "$repetitions"); do build/bench/peer/list_directed_peer "$directory"; done |
  awk '{ if (!($1 in best) || $2 < best[$1]) best[$1] = $2 } END { for (k in best) print k, best[k] }')
ours=$(TMPDIR="$directory" build/bench/bench/list_directed_bench --benchmark_format=csv \
         --benchmark_repetitions="$repetitions" 2>/dev/null |
  awk -F, '/^"?(write|read)_/ {
             name = $1; gsub(/"/, "", name); sub(/\/repeats.*/, "", name)
             scale = $5 ~ /ms/ ? 1e6 : $5 ~ /us/ ? 1e3 : $5 ~ /ns/ ? 1 : 1e9
             ns = $3 * scale / 2000000
             if (!(name in best) || ns < best[name]) best[name] = ns
           }
           END { for (k in best) print k, best[k] }')

printf '%-16s %12s %12s %9s\n' measurement "zandor ns" "gfortran ns" speed-up
for name in write_real8 read_real8 write_integer4 read_integer4; do
  z=$(awk -v n="$name" '$1 == n { print $2 }' <<<"$ours")
  g=$(awk -v n="$name" '$1 == n { print $2 }' <<<"$peer")
  awk -v n="$name" -v z="$z" -v g="$g" 'BEGIN { printf "%-16s %12.1f %12.1f %8.2fx\n", n, z, g, g / z }'
done
