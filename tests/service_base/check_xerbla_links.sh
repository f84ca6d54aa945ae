#!/usr/bin/env bash
# check_xerbla_links.sh LIBRARY: each public link of the error hook chain must reach the next
# one through the PLT, so that a host's definition of that name takes the call.
set -u
lib=$1
fail=0
check() {
  local fn=$1 next=$2
  local body
  body=$(objdump -d --no-show-raw-insn "$lib" | awk -v f="<$fn>:" '$2==f{p=1;next} p&&/^$/{exit} p')
  if ! grep -qE "(call|jmp) +[0-9a-f]+ <$next@plt>" <<<"$body"; then
    echo "$fn does not call $next through the PLT:"; echo "$body"; fail=1
  fi
}
check cdecl_xerbla xerbla
check xerbla xerbla_
check xerbla_ XERBLA_
check XERBLA_ XERBLA
[ $fail -eq 0 ] && echo "all links preemptible"
exit $fail
