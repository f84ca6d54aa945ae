#!/bin/sh
# Runs the BLAS standard's reference test programs against libqor.so.
#
#   run_reference.sh RUNNER LIBQOR ADAPTER WORKDIR [INPUTS]
#
# RUNNER is the reference-test runner script; LIBQOR the library; ADAPTER the test-only
# C-interface error adapter (see cblas_error_adapter.c); WORKDIR receives every program's
# output; INPUTS, when given, is a directory of input files that replace the programs' own
# (the programs are linked from the system's directory next to them).
#
# The Fortran testers and the level-1 C testers run against libqor.so itself. The level-2 and
# level-3 C testers run against the adapter, which loads libqor.so and passes the library's
# argument reports to the testers' own cblas_xerbla in the form they check; it also holds the
# one documented allowance (see cblas_error_adapter.c).
set -u
runner=$1 libqor=$2 adapter=$3 work=$4 inputs=${5:-}
programs=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/blas

if [ ! -x "$programs/xblat3d" ]; then
  echo "the reference test programs are missing from $programs: install Debian's libblas-test (.ci/run does)"
  exit 1
fi

rm -rf "$work"
mkdir -p "$work"
set --
if [ -n "$inputs" ]; then
  mkdir -p "$work/programs"
  for p in "$programs"/x*; do ln -s "$p" "$work/programs/"; done
  cp "$inputs"/* "$work/programs/"
  set -- --tests-dir "$work/programs"
fi
common="--supply-rowmajorstrg --supply-complex-dots --timeout 1200 --show 20"

echo "== Fortran testers and level-1 C testers against $(basename "$libqor")"
"$runner" "$libqor" $common "$@" --only '^xblat|cblat1$' --keep "$work/direct"
direct=$?

echo "== level-2 and level-3 C testers through the error adapter"
"$runner" "$adapter" $common "$@" --only 'cblat[23]$' --keep "$work/adapter"
through=$?

[ "$direct" -eq 0 ] && [ "$through" -eq 0 ] && { echo "all reference programs pass"; exit 0; }
echo "reference programs failed"
exit 1
