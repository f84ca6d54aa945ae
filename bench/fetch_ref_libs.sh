#!/bin/sh
# Unpacks Debian's serial OpenBLAS and BLIS into DIR for qor_bench to load with dlopen. Nothing is
# installed system-wide, so the system's libblas.so.3 alternative stays as it is. Idempotent; if
# the packages cannot be had, says so and lets the benchmark report those libraries as missing.
set -u
dir=${1:-build/bench/ref}
pkgs="libopenblas0-serial libblis4-serial"
multiarch=usr/lib/x86_64-linux-gnu
openblas=$multiarch/openblas-serial/libopenblas.so.0
blis=$multiarch/blis-serial/libblis.so.4

have() { [ -e "$dir/$1" ] || [ -e "/$1" ]; }
if have "$openblas" && have "$blis"; then
  exit 0
fi

mkdir -p "$dir/debs" || exit 0
cd "$dir/debs" || exit 0
if ! apt-get download $pkgs >/dev/null 2>&1; then
  # The package lists may be missing or stale on a fresh machine.
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq >/dev/null 2>&1
  fi
  if ! apt-get download $pkgs >/dev/null 2>&1; then
    echo "fetch_ref_libs: cannot download $pkgs; OpenBLAS and BLIS rows will be missing" >&2
    exit 0
  fi
fi
for deb in *.deb; do
  dpkg-deb -x "$deb" .. || echo "fetch_ref_libs: cannot unpack $deb" >&2
done
# OpenBLAS's Fortran parts need the GNU Fortran runtime at load time.
if ! ldconfig -p 2>/dev/null | grep -q 'libgfortran\.so\.5'; then
  echo "fetch_ref_libs: libgfortran5 is not installed; OpenBLAS will not load (apt-get install libgfortran5)" >&2
fi
exit 0
