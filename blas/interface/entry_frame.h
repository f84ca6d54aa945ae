// The frame of every Fortran BLAS entry body, written once: install the error reporter, run the
// argument check, copy the 32-bit integers into 64-bit ones, call the front end, and trace the
// call when verbose mode is on.
//
// What the frame does with an argument follows from its type at the entry: `const char *` is an
// option letter (its length 1 is appended to the check's and the front end's calls, and the
// verbose line shows it with %c), `const int *` is an integer (widened, shown with %d, read again
// when the line is built), anything else is an address passed through (shown with %p).
//
// An entry supplies a tag type with `static constexpr char name[]` (the upper-case routine name)
// and `static const int *verbose` (initially &verbose_unknown; the process-wide flag's address
// once resolved).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <type_traits>
#include <utility>
#include "blas/blas_types.h"
#include "service/serv.h"

namespace qor {
namespace blas_entry {

// Where every entry's verbose pointer starts: the flag is not known yet.
static constexpr int verbose_unknown = -1;

// Interface code of the 32-bit-integer Fortran entries in the verbose header.
static constexpr int lp64_interface = 1;

// The verbose line shows a null option letter as this instead of reading through the address.
static constexpr char null_letter = '?';

enum arg_kind { arg_letter, arg_integer, arg_address };

template <class A>
constexpr arg_kind kind_of() {
  if constexpr (std::is_same_v<A, const char *>) {
    return arg_letter;
  } else if constexpr (std::is_same_v<A, const int *>) {
    return arg_integer;
  } else {
    static_assert(std::is_pointer_v<A>, "entry arguments are passed by address");
    return arg_address;
  }
}

template <class... A>
constexpr size_t letter_count = (size_t{0} + ... + (kind_of<A>() == arg_letter ? 1 : 0));

template <class A>
constexpr char conversion() {
  return kind_of<A>() == arg_letter ? 'c' : kind_of<A>() == arg_integer ? 'd' : 'p';
}

// ---- the verbose format: "NAME(%c,%d,%p,...)", built at compile time from the argument types ----
template <size_t N>
struct format_text {
  char s[N];
};

template <size_t NameLen, class... A>
constexpr format_text<NameLen + 3 * sizeof...(A) + 2> make_format(const char *name) {
  format_text<NameLen + 3 * sizeof...(A) + 2> t{};
  const char conv[] = {conversion<A>()..., '\0'};
  size_t p = 0;
  for (size_t i = 0; i < NameLen; ++i) t.s[p++] = name[i];
  t.s[p++] = '(';
  for (size_t i = 0; i < sizeof...(A); ++i) {
    if (i > 0) t.s[p++] = ',';
    t.s[p++] = '%';
    t.s[p++] = conv[i];
  }
  t.s[p++] = ')';
  t.s[p] = '\0';
  return t;
}

template <class Tag, class... A>
struct verbose_format {
  static constexpr auto value = make_format<sizeof(Tag::name) - 1, A...>(Tag::name);
};

// Values of the verbose line: letters and integers are read (null shows as a placeholder or 0),
// everything else prints as the address received.
inline int verbose_value(const char *letter) {
  return letter ? static_cast<unsigned char>(*letter) : null_letter;
}
inline int verbose_value(const int *value) { return value ? *value : 0; }
inline const void *verbose_value(const void *address) { return address; }

// ---- widening and forwarding ----
inline void widen(qor_int &copy, const int *value) { copy = *value; }
template <class A>
inline void widen(qor_int &, A) {}

// An integer reaches the front end as the address of its 64-bit copy; every other address is
// passed through, complex elements changing only their static type (untyped at the entry).
template <class To>
inline To pass_on(qor_int &copy, const int *) {
  return &copy;
}
template <class To, class From>
inline To pass_on(qor_int &, From address) {
  if constexpr (std::is_convertible_v<From, To>) {
    return address;
  } else {
    using from_elem = std::remove_pointer_t<From>;
    using to_elem = std::remove_cv_t<std::remove_pointer_t<To>>;
    static_assert(std::is_void_v<from_elem> &&
                      (std::is_same_v<to_elem, qor_complex8> || std::is_same_v<to_elem, qor_complex16>),
                  "an untyped entry argument may only stand for complex elements");
    return static_cast<To>(address);
  }
}

template <size_t I, class... T>
struct type_at;
template <class H, class... T>
struct type_at<0, H, T...> {
  using type = H;
};
template <size_t I, class H, class... T>
struct type_at<I, H, T...> : type_at<I - 1, T...> {};

template <class F>
struct signature;
template <class R, class... P>
struct signature<R (*)(P...)> {
  static constexpr size_t arity = sizeof...(P);
  template <size_t I>
  using param = typename type_at<I, P...>::type;
};

template <size_t... I, class... A>
inline void widen_all(qor_int *copies, std::index_sequence<I...>, A... args) {
  (widen(copies[I], args), ...);
}

// Each option letter's length (1) follows the regular arguments.
template <auto Check, size_t... L, class... A>
inline int call_check(std::index_sequence<L...>, A... args) {
  static_assert(signature<decltype(Check)>::arity == sizeof...(A) + sizeof...(L));
  return Check(args..., ((void)L, 1)...);
}

template <auto FrontEnd, size_t... I, size_t... L, class... A>
inline auto call_front_end(qor_int *copies, std::index_sequence<I...>, std::index_sequence<L...>,
                           A... args) {
  using sig = signature<decltype(FrontEnd)>;
  static_assert(sig::arity == sizeof...(A) + sizeof...(L));
  return FrontEnd(pass_on<typename sig::template param<I>>(copies[I], args)..., ((void)L, 1)...);
}

// A front end whose result must be checked before it reaches the caller specialises this.
template <auto FrontEnd>
struct result_check {
  template <class R, class... A>
  static R apply(R result, A...) {
    return result;
  }
};

// ---- the frame ----
template <class Tag>
inline int resolve_verbose(int first_read) {
  if (first_read == -1) Tag::verbose = qor_serv_iface_verbose_mode();
  return *Tag::verbose;
}

// `elapsed` is minus the start reading when the timer was started, 0.0 when it was not.
template <class Tag, class... A>
__attribute__((noinline, cold)) void trace(double elapsed, A... args) {
  if (elapsed != 0.0) elapsed += qor_serv_iface_dsecnd();
  char line[200];
  line[0] = '\0';
  qor_serv_snprintf_s(line, sizeof line, sizeof line - 1, verbose_format<Tag, A...>::value.s,
                      verbose_value(args)...);
  line[sizeof line - 1] = '\0';
  qor_serv_iface_print_verbose_info(lp64_interface, line, elapsed);
}

template <class Ret, auto FrontEnd, class... A>
inline Ret compute(qor_int *copies, A... args) {
  using all = std::make_index_sequence<sizeof...(A)>;
  using letters = std::make_index_sequence<letter_count<A...>>;
  if constexpr (std::is_void_v<Ret>) {
    call_front_end<FrontEnd>(copies, all(), letters(), args...);
  } else {
    return static_cast<Ret>(result_check<FrontEnd>::apply(
        call_front_end<FrontEnd>(copies, all(), letters(), args...), args...));
  }
}

// The call with the flag not known to be off: time it when the flag is 1, print after the call.
template <class Tag, class Ret, auto FrontEnd, class... A>
inline Ret traced_compute(int first_read, qor_int *copies, A... args) {
  const int flag = resolve_verbose<Tag>(first_read);
  double elapsed = 0.0;
  if (flag == 1) elapsed = -qor_serv_iface_dsecnd();
  if constexpr (std::is_void_v<Ret>) {
    compute<Ret, FrontEnd>(copies, args...);
    if (flag != 0) trace<Tag>(elapsed, args...);
  } else {
    const Ret result = compute<Ret, FrontEnd>(copies, args...);
    if (flag != 0) trace<Tag>(elapsed, args...);
    return result;
  }
}

// Level-2 and level-3 entries: a failed check returns (0 for a function) without computing.
template <class Tag, class Ret, auto Check, auto FrontEnd, class... A>
inline Ret checked(A... args) {
  qor_serv_set_xerbla_interface(cdecl_xerbla);
  const int first_read = *Tag::verbose;
  if (call_check<Check>(std::make_index_sequence<letter_count<A...>>(), args...) != 0) {
    const int flag = resolve_verbose<Tag>(first_read);
    if (flag == 0) return Ret();
    // The timer starts after the check: the time shown covers two readings only.
    double elapsed = 0.0;
    if (flag == 1) elapsed = -qor_serv_iface_dsecnd();
    trace<Tag>(elapsed, args...);
    return Ret();
  }
  qor_int copies[sizeof...(A)];
  widen_all(copies, std::make_index_sequence<sizeof...(A)>(), args...);
  if (first_read == 0) return compute<Ret, FrontEnd>(copies, args...);
  return traced_compute<Tag, Ret, FrontEnd>(first_read, copies, args...);
}

// Level-1 entries and the release of a packed buffer: no reporter, no check.
template <class Tag, class Ret, auto FrontEnd, class... A>
inline Ret unchecked(A... args) {
  qor_int copies[sizeof...(A)];
  widen_all(copies, std::make_index_sequence<sizeof...(A)>(), args...);
  const int first_read = *Tag::verbose;
  if (first_read == 0) return compute<Ret, FrontEnd>(copies, args...);
  return traced_compute<Tag, Ret, FrontEnd>(first_read, copies, args...);
}

}  // namespace blas_entry
}  // namespace qor

// ---- generating the bodies from the rows of entries.inc ----
#define QOR_ENTRY_TAG(lname, UNAME)                                                              \
  namespace {                                                                                    \
  struct entry_##lname {                                                                         \
    static constexpr char name[] = #UNAME;                                                       \
    static const int *verbose;                                                                   \
  };                                                                                             \
  const int *entry_##lname::verbose = &qor::blas_entry::verbose_unknown;                         \
  }

// The Fortran spellings share the body's address; there is no upper-case name with an underscore.
#define QOR_ENTRY_ALIASES(ret, lname, UNAME, params)                                             \
  QOR_EXTERN_C QOR_ALIAS(qor_blas__##lname) ret lname(params);                                   \
  QOR_EXTERN_C QOR_ALIAS(qor_blas__##lname) ret lname##_(params);                                \
  QOR_EXTERN_C QOR_ALIAS(qor_blas__##lname) ret UNAME(params);

#define QOR_CHECKED_ENTRY(FAM, lname, UNAME, T, S, ret, rule)                                    \
  QOR_ENTRY_TAG(lname, UNAME)                                                                    \
  QOR_API ret qor_blas__##lname(QOR_ENTRY_##FAM##_PARAMS(T, S)) {                                \
    return qor::blas_entry::checked<entry_##lname, ret, qor_blas_errchk_##lname,                 \
                                    qor_blas_##lname>(QOR_ENTRY_##FAM##_ARGS);                   \
  }                                                                                              \
  QOR_ENTRY_ALIASES(ret, lname, UNAME, QOR_ENTRY_##FAM##_PARAMS(T, S))

#define QOR_UNCHECKED_ENTRY(FAM, lname, UNAME, T, S, ret)                                        \
  QOR_ENTRY_TAG(lname, UNAME)                                                                    \
  QOR_API ret qor_blas__##lname(QOR_ENTRY_##FAM##_PARAMS(T, S)) {                                \
    return qor::blas_entry::unchecked<entry_##lname, ret, qor_blas_##lname>(                     \
        QOR_ENTRY_##FAM##_ARGS);                                                                 \
  }                                                                                              \
  QOR_ENTRY_ALIASES(ret, lname, UNAME, QOR_ENTRY_##FAM##_PARAMS(T, S))
