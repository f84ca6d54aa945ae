#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
# Installs the build into a scratch prefix, then builds and runs a host program twice: once with
# the flags pkg-config gives, once as a CMake project that uses find_package(qor).
set -eu
build=$1 src=$2 work=$3
rm -rf "$work"; mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(ls -d "$prefix"/lib*/ | head -1)
export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -o "$work/host_pc" "$src/host.c" $(pkg-config --cflags --libs qor) -Wl,-rpath,"$libdir"
"$work/host_pc" | grep -q "^dgemm ok$"

cmake -S "$src/host_project" -B "$work/host_cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/host_cmake" >/dev/null
"$work/host_cmake/host" | grep -q "^dgemm ok$"
echo "pkg-config and find_package hosts ran"
