#!/usr/bin/env bash
# The x86 library against the x64 one on the same statements: builds both
# Release libraries (tools/build bench and x86-release) and bench/target_compare.cpp
# for each target, runs the two interleaved ROUNDS times per workload and
# prints the medians, their ratio and the ratio of the fastest rounds (which a
# busy machine disturbs least).
#   bash bench/target_compare.sh [ROUNDS] [N] [WORKLOAD...]
# With SKIP_BUILD=1 the libraries already built are used as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
count=${2:-200000}
shift $(( $# > 2 ? 2 : $# ))
workloads=("$@")
[ ${#workloads[@]} -gt 0 ] || workloads=(int_i4 int_es int_i5f ext_i4 ext_es ext_5i12)
if [ "${SKIP_BUILD:-0}" != 1 ]; then
  bash tools/build bench -j3 --target qelvmdd >/dev/null
  bash tools/build x86-release -j3 --target qelvmdd >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for target in x64 x86; do
  lib=build/$([ $target = x64 ] && echo bench || echo x86-release)
  g++ -O2 -std=c++20 $([ $target = x86 ] && echo -m32 -msse2 -mfpmath=sse) -Iinclude \
    bench/target_compare.cpp -o "$out/$target" -L"$lib" -lqelvmdd -Wl,-rpath,"$PWD/$lib"
done
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
fastest() { sort -n | head -1; }
printf '%-10s %10s %10s %8s %10s %10s %8s\n' workload x64-ns x86-ns x86/x64 x64-best x86-best ratio
for w in "${workloads[@]}"; do
  : >"$out/$w.x64"; : >"$out/$w.x86"
  for ((r = 0; r < rounds; r++)); do
    "$out/x64" "$w" "$count" | awk '{print $2}' >>"$out/$w.x64"
    "$out/x86" "$w" "$count" | awk '{print $2}' >>"$out/$w.x86"
  done
  a=$(median <"$out/$w.x64"); b=$(median <"$out/$w.x86")
  c=$(fastest <"$out/$w.x64"); d=$(fastest <"$out/$w.x86")
  printf '%-10s %10s %10s %8.2f %10s %10s %8.2f\n' "$w" "$a" "$b" "$(echo "$b / $a" | bc -l)" "$c" "$d" \
    "$(echo "$d / $c" | bc -l)"
done
