#!/usr/bin/env bash
# Runs the unformatted benchmark and its gfortran peer on this machine, one
# after the other in the same run, and prints MB/s side by side: zandor,
# plain write()/read() of the same bytes, and gfortran's run-time.  The disk
# files go to TMPDIR, else /tmp.  Needs gfortran; the tests never do.
set -euo pipefail
cd "$(dirname "$0")/../.."
directory=${TMPDIR:-/tmp}

bash tools/build bench >/dev/null
mkdir -p build/bench/peer
gfortran -O2 -o build/bench/peer/unformatted_peer bench/peer/unformatted_peer.f90

peer=$(build/bench/peer/unformatted_peer "$directory")
# The median of the repetitions, in MB/s (bytes_per_second is column 6).
csv=$(mktemp)
TMPDIR="$directory" build/bench/bench/unformatted_bench --benchmark_out="$csv" --benchmark_out_format=csv |
  grep '^ratio'
measured=$(awk -F, '/_median"?,/ { name = $1; gsub(/"/, "", name); sub(/\/real_time_median$/, "", name); print name, $6 / 1e6 }' "$csv")
rm -f "$csv"

printf '%-22s %10s %10s %10s %12s %12s\n' measurement "zandor" "write/read" "gfortran" "zandor/raw" "zandor/gf"
for name in write_8k_shm read_8k_shm write_8k_disk read_8k_disk write_400m_shm read_400m_shm \
            write_8k_big_endian read_8k_big_endian; do
  z=$(awk -v n="${name}_ours" '$1 == n { print $2 }' <<<"$measured")
  r=$(awk -v n="${name}_raw" '$1 == n { print $2 }' <<<"$measured")
  g=$(awk -v n="$name" '$1 == n { print $2 }' <<<"$peer")
  awk -v n="$name" -v z="$z" -v r="$r" -v g="$g" \
    'BEGIN { printf "%-22s %10.0f %10.0f %10.0f %11.0f%% %11.2fx\n", n, z, r, g, 100 * z / r, z / g }'
done
