// Diagonal-block kernels of the complex TRMM in every kernel set: left side in complex double
// (ztrml[ntc]) and complex single (ctrml[ntc]), right side in both (c/ztrmr[ntc]). Each is
// compared bit for bit with a scalar model of its summation order (every model reads the values
// B held on entry, so the in-place order is checked too), with the long-double product, and the
// other sets with the generic one.
#include <stdint.h>

#include <functional>

#include "trmm_test.h"

namespace {
using namespace trt;

// ---- models ---------------------------------------------------------------------------------

// The element of op(A) in row i at position k, as the left kernels multiply it.
template <class T> T op_elem(const mat<T> &a, int op, int64_t i, int64_t k) {
  T x = op == 'N' ? a.get(i, k) : a.get(k, i);
  return op == 'C' ? conjv(x) : x;
}

// Row groups of four and leftover rows of a left kernel: from the top when op(A) is upper
// triangular, from the bottom when lower.
struct row_plan {
  std::vector<int64_t> groups, leftover;
};
inline row_plan plan_rows(int64_t m, bool top) {
  row_plan p;
  const int64_t r = m % 4;
  if (top) {
    for (int64_t g = 0; g + 4 <= m; g += 4) p.groups.push_back(g);
    for (int64_t i = m - r; i < m; i++) p.leftover.push_back(i);
  } else {
    for (int64_t g = m - 4; g >= r; g -= 4) p.groups.push_back(g);
    for (int64_t i = r - 1; i >= 0; i--) p.leftover.push_back(i);
  }
  return p;
}

// ztrmln, ztrmlt, ztrmlc: in-group terms nearest first, outer positions, then the diagonal.
std::vector<c16> model_ztrml(int op, int64_t m, int64_t n, c16 alpha, const mat<c16> &a, const mat<c16> &b,
                             bool upper, bool nonunit) {
  std::vector<c16> out = b.copy();
  const bool top = (op == 'N') == upper;
  const row_plan plan = plan_rows(m, top);
  for (int64_t j = 0; j < n; j++) {
    auto p = [&](int64_t i, int64_t k) { return mul(op_elem(a, op, i, k), b.get(k, j)); };
    auto d = [&](int64_t i) { return nonunit ? mul(op_elem(a, op, i, i), b.get(i, j)) : b.get(i, j); };
    for (int64_t g : plan.groups)
      for (int64_t i = g; i < g + 4; i++) {
        std::vector<int64_t> inner;
        for (int64_t dist = 1; dist <= 3; dist++) {
          int64_t k = top ? i + dist : i - dist;
          if (k >= g && k < g + 4) inner.push_back(k);
        }
        c16 s = zero<c16>();
        for (size_t e = 0; e < inner.size(); e++) s = e == 0 ? p(i, inner[e]) : add(s, p(i, inner[e]));
        std::vector<int64_t> outer;
        if (op == 'N' && upper)
          for (int64_t k = g + 4; k < m; k++) outer.push_back(k);
        else if (op == 'N')
          for (int64_t k = g - 1; k >= 0; k--) outer.push_back(k);
        else if (upper)
          for (int64_t k = 0; k < g; k++) outer.push_back(k);
        else
          for (int64_t k = g + 4; k < m; k++) outer.push_back(k);
        for (int64_t k : outer) s = add(s, p(i, k));
        s = add(s, d(i));
        out[i + j * b.ld] = mul(alpha, s);
      }
    for (int64_t i : plan.leftover) {
      c16 s;
      if (top) {
        s = d(i);
        if (i + 1 < m) s = add(s, p(i, i + 1));
        if (i + 2 < m) s = add(s, p(i, i + 2));
      } else if (i == 2) {
        s = add(add(p(2, 0), p(2, 1)), d(2));
      } else if (i == 1) {
        s = add(p(1, 0), d(1));
      } else {
        s = add(zero<c16>(), d(0));
      }
      out[i + j * b.ld] = mul(alpha, s);
    }
  }
  return out;
}

// ctrmln, ctrmlt: in-block part P, then the remaining terms onto it (in two partial sums when the
// operand walked in pairs is 8-byte aligned, one leading term first when it is 8 bytes off a
// 16-byte boundary), then the diagonal term added to the whole.
std::vector<c8> model_ctrml_nt(int op, int64_t m, int64_t n, c8 alpha, const mat<c8> &a, const mat<c8> &b, bool upper,
                               bool nonunit) {
  std::vector<c8> out = b.copy();
  const bool top = (op == 'N') == upper;
  const row_plan plan = plan_rows(m, top);
  auto addr = [](const c8 *base, int64_t ld, int64_t i, int64_t j) {
    return (uintptr_t)base + (uintptr_t)(i + j * ld) * sizeof(c8);
  };
  for (int64_t j = 0; j < n; j++) {
    auto t = [&](int64_t i, int64_t k) { return mul(op_elem(a, op, i, k), b.get(k, j)); };
    auto d = [&](int64_t i) { return nonunit ? mul(op_elem(a, op, i, i), b.get(i, j)) : b.get(i, j); };
    for (int64_t i0 : plan.groups) {
      std::vector<int64_t> rem;
      if (top)
        for (int64_t k = i0 + 4; k < m; k++) rem.push_back(k);
      else if (op == 'N')
        for (int64_t k = i0 - 1; k >= 0; k--) rem.push_back(k);
      else
        for (int64_t k = 0; k < i0; k++) rem.push_back(k);
      const size_t L = rem.size();
      size_t lead = 0;
      bool paired;
      if (!top && op == 'N') {
        paired = L >= 2;
      } else {
        uintptr_t ref = top ? (op == 'N' ? addr(b.buf.data, b.ld, i0 + 4, j) : addr(a.buf.data, a.ld, i0 + 4, i0 + 3))
                            : addr(a.buf.data, a.ld, 0, i0);
        if (ref % 8 != 0) {
          paired = false;
        } else {
          lead = ref % 16 == 0 ? 0 : 1;
          paired = L >= lead + 2;
        }
      }
      for (int q = 0; q < 4; q++) {
        const int64_t i = i0 + q;
        c8 P = zero<c8>();
        if (top) {
          if (q == 0) P = add(add(t(i, i0 + 1), t(i, i0 + 2)), t(i, i0 + 3));
          if (q == 1) P = add(t(i, i0 + 2), t(i, i0 + 3));
          if (q == 2) P = t(i, i0 + 3);
        } else {
          if (q == 1) P = t(i, i0);
          if (q == 2) P = add(t(i, i0 + 1), t(i, i0));
          if (q == 3) P = add(add(t(i, i0 + 2), t(i, i0 + 1)), t(i, i0));
        }
        c8 R = P;
        if (!paired) {
          for (int64_t k : rem) R = add(R, t(i, k));
        } else {
          c8 s0 = P, s1 = zero<c8>();
          size_t e = 0;
          if (lead) s0 = add(s0, t(i, rem[e++]));
          while (e + 1 < L) {
            s0 = add(s0, t(i, rem[e]));
            s1 = add(s1, t(i, rem[e + 1]));
            e += 2;
          }
          R = add(s0, s1);
          if (e < L) R = add(R, t(i, rem[e]));
        }
        out[i + j * b.ld] = mul(alpha, add(d(i), R));
      }
    }
    for (int64_t i : plan.leftover) {
      c8 S;
      if (top) {
        S = d(i);
        for (int64_t k = i + 1; k < m; k++) S = add(S, t(i, k));
      } else {
        c8 T = zero<c8>();
        if (i > 0) {
          T = t(i, 0);
          for (int64_t k = 1; k < i; k++) T = add(T, t(i, k));
        }
        S = add(d(i), T);
      }
      out[i + j * b.ld] = mul(alpha, S);
    }
  }
  return out;
}

// ctrmlc: the term next to the diagonal as a whole product, further terms by their four real
// products (in the pair pass some with the real part formed first), the diagonal part apart.
std::vector<c8> model_ctrmlc(int64_t m, int64_t n, c8 alpha, const mat<c8> &a, const mat<c8> &b, bool upper,
                             bool nonunit) {
  std::vector<c8> out = b.copy();
  const bool top = !upper;
  const row_plan plan = plan_rows(m, top);
  for (int64_t j = 0; j < n; j++) {
    const bool pair = j < n - n % 2;
    auto B = [&](int64_t k) { return b.get(k, j); };
    // Term of row i at position k: conj(A(k, i)) * B(k).
    auto whole = [&](int64_t k, int64_t i) { return mul(conjv(a.get(k, i)), B(k)); };
    auto split = [&](c8 s, int64_t k, int64_t i) {
      c8 x = a.get(k, i), y = B(k);
      s.re = (s.re + prod<c8>(x.re, y.re)) + prod<c8>(x.im, y.im);
      s.im = (s.im + prod<c8>(x.re, y.im)) - prod<c8>(x.im, y.re);
      return s;
    };
    auto real_whole = [&](c8 s, int64_t k, int64_t i) {
      c8 x = a.get(k, i), y = B(k);
      s.re = s.re + (prod<c8>(x.re, y.re) + prod<c8>(x.im, y.im));
      s.im = (s.im + prod<c8>(x.re, y.im)) - prod<c8>(x.im, y.re);
      return s;
    };
    for (int64_t i0 : plan.groups)
      for (int q = 0; q < 4; q++) {
        const int64_t i = i0 + q;
        c8 S;
        if (!top) {
          if (q == 0) {
            S = zero<c8>();
            for (int64_t k = i0 - 1; k >= 0; k--) S = split(S, k, i);
          } else {
            S = whole(i - 1, i);
            for (int64_t k = i - 2; k >= 0; k--)
              S = (pair && !nonunit && q == 3 && k < i0) ? real_whole(S, k, i) : split(S, k, i);
          }
        } else {
          if (q == 3) {
            S = zero<c8>();
            for (int64_t k = i0 + 4; k < m; k++) S = split(S, k, i);
          } else {
            S = whole(i + 1, i);
            for (int64_t k = i + 2; k < m; k++) S = split(S, k, i);
          }
        }
        c8 D;
        const c8 aii = conjv(a.get(i, i));
        if (!nonunit) D = mul(alpha, B(i));
        else if (q == (top ? 2 : 1)) D = mul(aii, mul(alpha, B(i)));
        else D = mul(mul(aii, alpha), B(i));
        out[i + j * b.ld] = add(D, mul(alpha, S));
      }
    for (int64_t i : plan.leftover) {
      const c8 d = nonunit ? whole(i, i) : B(i);
      c8 S;
      if (top) {
        S = d;
        if (i + 1 < m) S = pair ? real_whole(S, i + 1, i) : split(S, i + 1, i);
        if (i + 2 < m) S = split(S, i + 2, i);
      } else {
        c8 T = zero<c8>();
        if (i == 1) T = whole(0, 1);
        if (i == 2) T = pair ? real_whole(whole(0, 2), 1, 2) : split(whole(1, 2), 0, 2);
        S = add(d, T);
      }
      out[i + j * b.ld] = mul(alpha, S);
    }
  }
  return out;
}

// Right kernels: the summation schemes of one sum.
enum scheme { RUNNING, FOUR, LANES, STAGED, TERMWISE };

// b * op(a) for the stored element a: conjugated in the c form.
template <class T> T rterm(int op, T b, T a) {
  if (op == 'C')
    return T{prod<T>(b.re, a.re) + prod<T>(b.im, a.im), prod<T>(b.im, a.re) - prod<T>(b.re, a.im)};
  return T{prod<T>(b.re, a.re) - prod<T>(b.im, a.im), prod<T>(b.re, a.im) + prod<T>(b.im, a.re)};
}

template <class T> T two_lanes(int op, T start, const std::vector<T> &bs, const std::vector<T> &as, size_t from, size_t to) {
  if (to - from < 2) {
    for (size_t e = from; e < to; e++) start = add(start, rterm(op, bs[e], as[e]));
    return start;
  }
  T l0 = start, l1 = zero<T>();
  size_t e = from;
  for (; e + 1 < to; e += 2) {
    l0 = add(l0, rterm(op, bs[e], as[e]));
    l1 = add(l1, rterm(op, bs[e + 1], as[e + 1]));
  }
  T s = add(l0, l1);
  if (e < to) s = add(s, rterm(op, bs[e], as[e]));
  return s;
}

template <class T>
T right_sum(int op, scheme sc, bool block_row, T diag, const std::vector<T> &bs, const std::vector<T> &as) {
  const size_t t = bs.size();
  T s = diag;
  switch (sc) {
    case RUNNING:
      for (size_t e = 0; e < t; e++) s = add(s, rterm(op, bs[e], as[e]));
      return s;
    case FOUR: {
      if (t < 4) return right_sum(op, RUNNING, block_row, diag, bs, as);
      T p0 = diag, p1 = zero<T>(), p2 = zero<T>(), p3 = zero<T>();
      const size_t q = t / 4;
      for (size_t e = 0; e < q; e++) {
        p0 = add(p0, rterm(op, bs[4 * e], as[4 * e]));
        p1 = add(p1, rterm(op, bs[4 * e + 1], as[4 * e + 1]));
        p2 = add(p2, rterm(op, bs[4 * e + 2], as[4 * e + 2]));
        p3 = add(p3, rterm(op, bs[4 * e + 3], as[4 * e + 3]));
      }
      s = add(add(add(p0, p1), p2), p3);
      for (size_t e = 4 * q; e < t; e++) s = add(s, rterm(op, bs[e], as[e]));
      return s;
    }
    case LANES:
      return two_lanes(op, diag, bs, as, 0, t);
    case STAGED: {
      if (t < 8) return two_lanes(op, diag, bs, as, 0, t);
      const size_t e8 = t / 8 * 8;
      return two_lanes(op, two_lanes(op, diag, bs, as, 0, e8), bs, as, e8, t);
    }
    case TERMWISE:
      for (size_t e = 0; e < t; e++) {
        const T a = as[e], b = bs[e];
        if (op == 'C') s.re = (s.re + prod<T>(a.re, b.re)) + prod<T>(a.im, b.im);
        else s.re = (s.re + prod<T>(a.re, b.re)) - prod<T>(a.im, b.im);
        if (block_row) {
          if (op == 'C') s.im = (s.im - prod<T>(b.re, a.im)) + prod<T>(b.im, a.re);
          else s.im = (s.im + prod<T>(b.re, a.im)) + prod<T>(b.im, a.re);
        } else {
          if (op == 'C') s.im = (s.im + prod<T>(b.im, a.re)) - prod<T>(b.re, a.im);
          else s.im = (s.im + prod<T>(b.im, a.re)) + prod<T>(b.re, a.im);
        }
      }
      return s;
  }
  return s;
}

// The scheme of a right kernel for block rows (first 4*floor(m/4)) and leftover rows.
struct right_schemes {
  scheme block, leftover;
};
template <class T> right_schemes schemes_of(int op, bool nonunit) {
  if (sizeof(T) == sizeof(c16)) return op == 'C' ? right_schemes{RUNNING, RUNNING} : right_schemes{RUNNING, FOUR};
  if (op == 'N' || (op == 'C' && !nonunit)) return {TERMWISE, TERMWISE};
  return {LANES, STAGED};
}

template <class T>
std::vector<T> model_trmr(int op, int64_t m, int64_t n, T alpha, const mat<T> &a, const mat<T> &b, bool upper,
                          bool nonunit) {
  std::vector<T> out = b.copy();
  const right_schemes sc = schemes_of<T>(op, nonunit);
  const bool ahead = (op != 'N') == upper;  // terms at k > j
  for (int64_t i = 0; i < m; i++) {
    const bool block_row = i < m / 4 * 4;
    for (int64_t j = 0; j < n; j++) {
      std::vector<T> bs, as;
      if (ahead)
        for (int64_t k = j + 1; k < n; k++) bs.push_back(b.get(i, k)), as.push_back(op == 'N' ? a.get(k, j) : a.get(j, k));
      else
        for (int64_t k = j - 1; k >= 0; k--) bs.push_back(b.get(i, k)), as.push_back(op == 'N' ? a.get(k, j) : a.get(j, k));
      const T diag = nonunit ? rterm(op, b.get(i, j), a.get(j, j)) : b.get(i, j);
      const T s = right_sum(op, block_row ? sc.block : sc.leftover, block_row, diag, bs, as);
      out[i + j * b.ld] = mul(alpha, s);
    }
  }
  return out;
}

// ---- harness --------------------------------------------------------------------------------

template <class T> struct kernel_case {
  const char *name;
  std::vector<kern_fn<T> *> sets;
  bool left;
  int op;
  std::function<std::vector<T>(int64_t, int64_t, T, const mat<T> &, const mat<T> &, bool, bool)> model;
};

template <class T> std::vector<kernel_case<T>> left_cases();
template <> std::vector<kernel_case<c16>> left_cases() {
  using namespace std::placeholders;
  return {{"ztrmln", TM_SETS(ztrmln), true, 'N', std::bind(model_ztrml, 'N', _1, _2, _3, _4, _5, _6, _7)},
          {"ztrmlt", TM_SETS(ztrmlt), true, 'T', std::bind(model_ztrml, 'T', _1, _2, _3, _4, _5, _6, _7)},
          {"ztrmlc", TM_SETS(ztrmlc), true, 'C', std::bind(model_ztrml, 'C', _1, _2, _3, _4, _5, _6, _7)}};
}
template <> std::vector<kernel_case<c8>> left_cases() {
  using namespace std::placeholders;
  return {{"ctrmln", TM_SETS(ctrmln), true, 'N', std::bind(model_ctrml_nt, 'N', _1, _2, _3, _4, _5, _6, _7)},
          {"ctrmlt", TM_SETS(ctrmlt), true, 'T', std::bind(model_ctrml_nt, 'T', _1, _2, _3, _4, _5, _6, _7)},
          {"ctrmlc", TM_SETS(ctrmlc), true, 'C', model_ctrmlc}};
}
template <class T> std::vector<kernel_case<T>> right_cases();
template <> std::vector<kernel_case<c16>> right_cases() {
  using namespace std::placeholders;
  return {{"ztrmrn", TM_SETS(ztrmrn), false, 'N', std::bind(model_trmr<c16>, 'N', _1, _2, _3, _4, _5, _6, _7)},
          {"ztrmrt", TM_SETS(ztrmrt), false, 'T', std::bind(model_trmr<c16>, 'T', _1, _2, _3, _4, _5, _6, _7)},
          {"ztrmrc", TM_SETS(ztrmrc), false, 'C', std::bind(model_trmr<c16>, 'C', _1, _2, _3, _4, _5, _6, _7)}};
}
template <> std::vector<kernel_case<c8>> right_cases() {
  using namespace std::placeholders;
  return {{"ctrmrn", TM_SETS(ctrmrn), false, 'N', std::bind(model_trmr<c8>, 'N', _1, _2, _3, _4, _5, _6, _7)},
          {"ctrmrt", TM_SETS(ctrmrt), false, 'T', std::bind(model_trmr<c8>, 'T', _1, _2, _3, _4, _5, _6, _7)},
          {"ctrmrc", TM_SETS(ctrmrc), false, 'C', std::bind(model_trmr<c8>, 'C', _1, _2, _3, _4, _5, _6, _7)}};
}

struct shape {
  int64_t m, n;
};

// One call of a kernel on fresh data: the generic set against the model bit for bit and against
// the long-double product (finite alpha); with `all_sets`, every other set against the generic one.
template <class T>
void check_call(const kernel_case<T> &k, int64_t m, int64_t n, bool upper, bool unit, size_t off_a, size_t off_b,
                int64_t ld_extra, T alpha, bool all_sets, uint64_t seed, bool infinite = false) {
  const int64_t order = k.left ? m : n;
  const int64_t lda = order + 1 + (order % 2), ldb = m + ld_extra;
  mat<T> a(order, order, lda, off_a), b(m, n, ldb, off_b);
  fill_triangle(a, upper, unit, seed);
  b.fill(seed + 1);
  if (infinite) {
    // Infinite sums: alpha one and zero still multiply (0 * inf gives NaN).
    b.at(0, 0) = T{INFINITY, 0.5};
    b.at(m - 1, n - 1) = T{-0.25, -INFINITY};
  }
  const std::vector<T> b0 = b.copy();
  const std::string what = std::string(k.name) + (upper ? " upper" : " lower") + (unit ? " unit" : " nonunit") +
                           " m=" + std::to_string(m) + " n=" + std::to_string(n) + " offsets " +
                           std::to_string(off_a) + "/" + std::to_string(off_b) + " ldb=" + std::to_string(ldb) +
                           " alpha=" + str(alpha);
  const std::vector<T> want = k.model(m, n, alpha, a, b, upper, !unit);
  const qor_int flag_u = upper ? 1 : 0, flag_n = unit ? 0 : 1;
  qor_int mm = m, nn = n, la = lda, lb = ldb;
  k.sets[0](&mm, &nn, &alpha, a.p(), &la, b.p(), &lb, &flag_u, &flag_n);
  for (size_t e = 0; e < b.buf.count; e++)
    ASSERT_TRUE(same_value(b.buf[e], want[e])) << what << " element " << e % ldb << "," << e / ldb << ": got "
                                               << str(b.buf[e]) << " want " << str(want[e]);
  if (isfinite(alpha.re) && isfinite(alpha.im)) {
    mat<T> orig(m, n, ldb, 0);
    orig.load(b0);
    ASSERT_EQ(check_product(k.left, upper, k.op, unit, alpha, a, orig, b, m, n), "") << what;
  }
  if (!all_sets) return;
  const std::vector<T> got0 = b.copy();
  for (size_t s = 1; s < k.sets.size(); s++) {
    b.load(b0);
    // Other nonzero flag values mean the same.
    const qor_int fu = upper ? 7 : 0, fn = unit ? 0 : -3;
    k.sets[s](&mm, &nn, &alpha, a.p(), &la, b.p(), &lb, &fu, &fn);
    for (size_t e = 0; e < b.buf.count; e++)
      ASSERT_TRUE(same_value(b.buf[e], got0[e])) << what << " set " << set_names()[s] << " element " << e;
  }
}

template <class T>
void run_table(const std::vector<kernel_case<T>> &cases, const std::vector<shape> &shapes,
               const std::vector<size_t> &offsets) {
  const T alpha = {0.75, -1.25};
  uint64_t seed = 1;
  for (const auto &k : cases)
    for (shape s : shapes)
      for (bool upper : {true, false})
        for (bool unit : {false, true})
          for (size_t oa : offsets)
            for (size_t ob : offsets)
              for (int64_t extra : {1, 2}) {
                check_call(k, s.m, s.n, upper, unit, oa, ob, extra, alpha, true, seed++);
                if (::testing::Test::HasFatalFailure()) return;
              }
}

template <class T> void run_alphas(const std::vector<kernel_case<T>> &cases, const std::vector<shape> &shapes) {
  uint64_t seed = 500;
  for (const auto &k : cases)
    for (shape s : shapes)
      for (bool upper : {true, false})
        for (bool unit : {false, true})
          for (T alpha : special_alphas<T>())
            for (bool infinite : {false, true}) {
              check_call(k, s.m, s.n, upper, unit, 8, 0, 1, alpha, false, seed++, infinite);
              if (::testing::Test::HasFatalFailure()) return;
            }
}

// Rows: every count of groups and leftover rows up to two groups, and the callers' largest blocks.
std::vector<shape> left_shapes(int64_t largest) {
  std::vector<shape> out;
  for (int64_t m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 16, 31})
    for (int64_t n : {1, 2, 3}) out.push_back({m, n});
  out.push_back({largest, 5});
  out.push_back({largest - 1, 4});
  return out;
}
std::vector<shape> right_shapes(int64_t largest) {
  std::vector<shape> out;
  for (int64_t n : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 16})
    for (int64_t m : {1, 3, 4, 5, 9}) out.push_back({m, n});
  out.push_back({13, largest});
  out.push_back({8, largest - 1});
  return out;
}

TEST(Kernels, LeftComplexDouble) { run_table(left_cases<c16>(), left_shapes(64), {0, 8}); }
TEST(Kernels, LeftComplexSingle) { run_table(left_cases<c8>(), left_shapes(32), {0, 4, 8, 12}); }
TEST(Kernels, RightComplexDouble) { run_table(right_cases<c16>(), right_shapes(32), {0, 8}); }
TEST(Kernels, RightComplexSingle) { run_table(right_cases<c8>(), right_shapes(17), {0, 4, 8}); }

TEST(Kernels, SpecialAlphas) {
  run_alphas(left_cases<c16>(), {{5, 2}, {9, 1}});
  run_alphas(left_cases<c8>(), {{7, 3}, {12, 2}});
  run_alphas(right_cases<c16>(), {{5, 9}, {2, 4}});
  run_alphas(right_cases<c8>(), {{9, 11}, {3, 2}});
}

// m = 0 or n = 0 (or negative): nothing is read or written (null arrays would fault).
template <class T> void check_empty(const std::vector<kernel_case<T>> &cases) {
  const T alpha = {1, 0};
  const qor_int one = 1, ld = 4;
  for (const auto &k : cases)
    for (auto s : std::vector<shape>{{0, 3}, {3, 0}, {0, 0}, {-1, 2}, {2, -1}})
      for (size_t set = 0; set < k.sets.size(); set++) k.sets[set](&s.m, &s.n, &alpha, nullptr, &ld, nullptr, &ld, &one, &one);
}
TEST(Kernels, EmptyCallsTouchNothing) {
  check_empty(left_cases<c16>());
  check_empty(left_cases<c8>());
  check_empty(right_cases<c16>());
  check_empty(right_cases<c8>());
}

// Order one: the conjugated kernels use conj(A(0, 0)), the transposed ones A(0, 0); a unit
// diagonal is alpha times B.
TEST(Kernels, OrderOne) {
  const qor_int m = 1, n = 3, ld = 1, yes = 1, no = 0;
  const c16 a = {0, 1}, alpha = {1, 0};
  const c16 b0[3] = {{2, 3}, {-1, 0.5}, {0.25, -4}};
  for (bool conj : {false, true}) {
    c16 b[3] = {b0[0], b0[1], b0[2]};
    (conj ? qor_blas_def_ztrmlc : qor_blas_def_ztrmlt)(&m, &n, &alpha, &a, &ld, b, &ld, &yes, &yes);
    for (int j = 0; j < 3; j++) {
      // B * (0, 1) = (-im, re); B * (0, -1) = (im, -re).
      const c16 want = conj ? c16{b0[j].im, -b0[j].re} : c16{-b0[j].im, b0[j].re};
      EXPECT_TRUE(same_value(b[j], want)) << conj << " " << str(b[j]);
    }
  }
  const c8 nan_diag = {NAN, NAN}, calpha = {2, -1};
  c8 cb[2] = {{1, 1}, {3, -2}};
  const qor_int two = 2;
  qor_blas_def_ctrmrc(&two, &m, &calpha, &nan_diag, &ld, cb, &two, &yes, &no);
  EXPECT_TRUE(same_value(cb[0], c8{3, 1}) && same_value(cb[1], c8{4, -7})) << str(cb[0]) << str(cb[1]);
}

}  // namespace
