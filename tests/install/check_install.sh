#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds the demonstration
# program against the installed tree twice, through pkg-config and through
# the CMake package, and runs both: each must end with STOP 3 and write the
# same report.
#   check_install.sh BUILD_DIR SOURCE_DIR SCRATCH [C flags of the target]
set -euo pipefail
build=$1 source=$2 scratch=$3 cflags=${4:-}
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/root
cmake --install "$build" --prefix "$prefix" >/dev/null

pc=$(find "$prefix" -name qelvmdd.pc)
[[ -n $pc ]] || { echo "no qelvmdd.pc installed" >&2; exit 1; }
export PKG_CONFIG_PATH=$(dirname "$pc")
libdir=$(cd "$(pkg-config --variable=libdir qelvmdd)" && pwd)
[[ -e $libdir/libqelvmdd.so.1 ]] || { echo "libqelvmdd.so.1 not in $libdir" >&2; exit 1; }
soname=$(objdump -p "$libdir/libqelvmdd.so.1" | awk '$1 == "SONAME" { print $2 }')
[[ $soname == libqelvmdd.so.1 ]] || { echo "SONAME is '$soname'" >&2; exit 1; }

# shellcheck disable=SC2086  # the flags are words
cc $cflags "$source/examples/inventory_report.c" $(pkg-config --cflags --libs qelvmdd) \
  -Wl,-rpath,"$libdir" -o "$scratch/by_pkg_config"
cmake -S "$source/tests/install/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DSOURCE="$source/examples/inventory_report.c" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$scratch/consumer" >/dev/null

for program in by_pkg_config consumer/inventory_report; do
  run=$scratch/run_${program//\//_}
  mkdir -p "$run"
  status=0
  (cd "$run" && "$scratch/$program" >console.txt 2>&1) || status=$?
  [[ $status == 3 ]] || { echo "$program ended with status $status" >&2; cat "$run/console.txt" >&2; exit 1; }
done
cmp "$scratch/run_by_pkg_config/console.txt" "$scratch/run_consumer_inventory_report/console.txt"
# The programs load the installed library, not the build tree's.
for program in by_pkg_config consumer/inventory_report; do
  loaded=$(ldd "$scratch/$program" | awk '$1 ~ /^libqelvmdd/ { print $3 }')
  [[ $loaded == "$libdir"/* ]] || { echo "$program loads '$loaded'" >&2; exit 1; }
done
# The Flang front and its driver, where they were built.
if [[ -x $prefix/bin/zandor-flang ]]; then
  "$prefix/bin/zandor-flang" "$source/examples/tide_table.f90" -o "$scratch/tide_table" -module-dir "$scratch"
  status=0
  (cd "$scratch" && ./tide_table >tide_table.txt 2>&1) || status=$?
  [[ $status == 3 ]] || { echo "tide_table ended with status $status" >&2; exit 1; }
  loaded=$(ldd "$scratch/tide_table" | awk '$1 ~ /^libqelvmdd/ { print $3 }')
  [[ $loaded == "$libdir"/* ]] || { echo "tide_table loads '$loaded'" >&2; exit 1; }
fi
echo "installed tree works through pkg-config and find_package"
