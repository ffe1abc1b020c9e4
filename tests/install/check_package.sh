#!/usr/bin/env bash
# Builds the Debian packages from the build directory and checks what each
# holds and declares.
#   check_package.sh ROOT BUILD_DIR SCRATCH FLAVOUR
set -euo pipefail
root=$1 build=$2 scratch=$3 flavour=$4
rm -rf "$scratch"
mapfile -t packages < <(bash "$root/tools/package" "$flavour" --build-dir "$build" --out "$scratch")
case $flavour in x64) tuple=x86_64-linux-gnu ;; x86) tuple=i386-linux-gnu ;; esac

# contains PACKAGE PATH...: every path is in the package.
contains() {
  local deb=$1
  shift
  local listing
  listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
  for path in "$@"; do
    grep -qx "\./$path" <<<"$listing" || { echo "$(basename "$deb") lacks $path" >&2; exit 1; }
  done
}
runtime=$(printf '%s\n' "${packages[@]}" | grep '/libqelvmdd1_')
dev=$(printf '%s\n' "${packages[@]}" | grep '/libqelvmdd-dev_')
contains "$runtime" "usr/lib/$tuple/libqelvmdd.so.1" "usr/lib/$tuple/libqelvmdd.so.1.0.0"
contains "$dev" "usr/lib/$tuple/libqelvmdd.so" usr/include/qelvmdd.h usr/include/qelvmdd/units.h \
  "usr/lib/$tuple/pkgconfig/qelvmdd.pc" "usr/lib/$tuple/cmake/zandor/zandorConfig.cmake" \
  "usr/lib/$tuple/cmake/zandor/zandorTargets.cmake"
if dpkg-deb -c "$runtime" | awk '{ print $6 }' | grep -q 'include/'; then
  echo "the run-time package holds headers" >&2
  exit 1
fi
[[ $(dpkg-deb -f "$dev" Depends) == "libqelvmdd1 (= "* ]] || { echo "libqelvmdd-dev does not depend on libqelvmdd1" >&2; exit 1; }
front=$(printf '%s\n' "${packages[@]}" | grep '/zandor-flang_' || true)
if [[ -f $build/fronts/flang/libzandor_flang.a ]]; then
  [[ -n $front ]] || { echo "no zandor-flang package" >&2; exit 1; }
  contains "$front" usr/bin/zandor-flang "usr/lib/$tuple/libzandor_flang.a"
fi
# The unpacked run-time library (stripped) exports what the build's does.
dpkg-deb -x "$runtime" "$scratch/unpacked"
cmp <(nm -D --defined-only "$scratch/unpacked/usr/lib/$tuple/libqelvmdd.so.1.0.0") \
  <(nm -D --defined-only "$build/libqelvmdd.so.1.0.0")
echo "packages: ${packages[*]##*/}"
