#!/usr/bin/env bash
# check_objects.sh CLASS_LIST LIBRARY
#
# CLASS_LIST has one line per per-class OBJECT library: "<class>=<obj>|<obj>|...".
# Fails when
#  - a global symbol of a class object neither lies in the namespace qor::<class> nor carries
#    the class in its C name (a helper compiled with that class's flags could otherwise be
#    merged with another class's copy by the linker),
#  - two classes of one family define different lists of globals,
#  - an SSE-class object uses %ymm or %zmm, or an AVX/AVX2 object uses %zmm,
#  - the library exports a C++-mangled name.
set -u
list=$1 lib=$2
fail=0
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

while IFS= read -r line; do
  [ -n "$line" ] || continue
  cls=${line%%=*}; objs=${line#*=}
  IFS='|' read -r -a files <<<"$objs"
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    # .../<family>_<class>.dir/<path>.o
    fam=$(sed -E "s@.*/([^/]*)_${cls}\.dir/.*@\1@" <<<"$f")
    base=$(sed -E "s@.*/[^/]*_${cls}\.dir/(\./)?@@; s@/@_@g" <<<"$f")
    ns="3qor${#cls}${cls}"
    nm -g --defined-only "$f" | awk '{print $NF}' | while read -r s; do
      case "$s" in
        # Anything mangled inside qor::<class> (functions, const members, local statics,
        # guard variables), or a C name that carries the class.
        _Z*N"$ns"*|_Z*NK"$ns"*|*_"$cls"_*|*_"$cls") ;;
        *) echo "stray global symbol in class $cls object $base: $s"; echo x >>"$tmp/fail";;
      esac
    done
    nm -g --defined-only "$f" | awk '{print $NF}' \
      | sed -e "s/3qor${#cls}${cls}/3qorCLASS/" -e "s/_${cls}_/_CLASS_/" -e "s/_${cls}\$/_CLASS/" \
      >>"$tmp/$fam.$base.$cls"
    case "$cls" in
      def|cnr_def|vq|vq3) wide='%[yz]mm' ;;
      avx|avx2) wide='%zmm' ;;
      *) wide='' ;;
    esac
    if [ -n "$wide" ] && objdump -d --no-show-raw-insn "$f" | grep -qE "$wide"; then
      echo "class $cls object $base uses a register wider than the class allows:"
      objdump -d --no-show-raw-insn "$f" | grep -E "$wide" | head -3
      echo x >>"$tmp/fail"
    fi
  done
done <"$list"

# Same globals in every class of a family (per source object).
for f in "$tmp"/*.*.*; do
  [ -e "$f" ] || continue
  key=${f%.*}
  first=$(ls "$key".* | head -1)
  sort -o "$f" "$f"
  sort "$first" | cmp -s - "$f" || { echo "class objects differ in their globals: $(basename "$first") vs $(basename "$f")"; echo x >>"$tmp/fail"; }
done

if nm -D --defined-only "$lib" | awk '{print $NF}' | grep -q '^_Z'; then
  echo "libqor.so exports C++-mangled names:"; nm -D --defined-only "$lib" | awk '{print $NF}' | grep '^_Z' | head
  fail=1
fi
[ -e "$tmp/fail" ] && fail=1
exit $fail
