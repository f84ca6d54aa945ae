// Complex packed and band triangular kernels of every kernel set: ZTPSV, ZTPMV, ZTBSV, ZTBMV
// bit for bit against scalar models of their stated order of operations (block edges, every
// option letter, strides 1, 2, -1, -3, data 0 or 8 bytes past a 16-byte boundary), against
// long-double references, and the special cases: empty calls, unit diagonals holding NaN,
// signed zeros, divisors far outside the range where their square is representable.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "blas/kernels/kernel_set.h"
#include "common/blas_test.h"

typedef qor_complex16 z;
typedef qor_complex8 c8;

#define TPTB_BODY(set, name, T)                                                                     \
  extern "C" void qor_blas_##set##_##name(const char *, const char *, const char *, const qor_int *, \
                                          const qor_int *, const T *, const qor_int *, T *,         \
                                          const qor_int *, int, int, int);
#define TPTB_BODIES(set) TPTB_BODY(set, ctbsv_f, c8) TPTB_BODY(set, ctbmv_f, c8)
TPTB_BODIES(def)
TPTB_BODIES(cnr_def)
TPTB_BODIES(vq)
TPTB_BODIES(vq3)
TPTB_BODIES(avx)
TPTB_BODIES(avx2)
TPTB_BODIES(avx512_dyr)
TPTB_BODIES(avx512)

namespace {

using qt::vidx;
using qt::vlen;

typedef void (*cband_fn)(const char *, const char *, const char *, const qor_int *, const qor_int *,
                         const c8 *, const qor_int *, c8 *, const qor_int *, int, int, int);
// The single-complex band bodies in set-table order.
const cband_fn ctbsv_body[8] = {qor_blas_def_ctbsv_f, qor_blas_cnr_def_ctbsv_f, qor_blas_vq_ctbsv_f,
                                qor_blas_vq3_ctbsv_f, qor_blas_avx_ctbsv_f, qor_blas_avx2_ctbsv_f,
                                qor_blas_avx512_dyr_ctbsv_f, qor_blas_avx512_ctbsv_f};
const cband_fn ctbmv_body[8] = {qor_blas_def_ctbmv_f, qor_blas_cnr_def_ctbmv_f, qor_blas_vq_ctbmv_f,
                                qor_blas_vq3_ctbmv_f, qor_blas_avx_ctbmv_f, qor_blas_avx2_ctbmv_f,
                                qor_blas_avx512_dyr_ctbmv_f, qor_blas_avx512_ctbmv_f};

const double NaN = __builtin_nan("");

// ---- Model arithmetic: every product rounded, then added; conj as the written-out formula.
z P(z a, z b, bool cj) {
  if (cj) return z{a.re * b.re + a.im * b.im, a.re * b.im - a.im * b.re};
  return z{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
z zadd(z a, z b) { return z{a.re + b.re, a.im + b.im}; }
z zsub(z a, z b) { return z{a.re - b.re, a.im - b.im}; }
const z Z0 = {0.0, 0.0};
z cj_if(z a, bool cj) { return cj ? z{a.re, -a.im} : a; }

// t / a in 80-bit extended arithmetic, each part rounded to double once.
z qx(z t, z a) {
  long double ar = a.re, ai = a.im, tr = t.re, ti = t.im;
  long double d = ar * ar + ai * ai;
  return z{(double)((tr * ar + ti * ai) / d), (double)((ti * ar - tr * ai) / d)};
}
// t / a in double, scaled by the larger part of a after the squares are formed (the form the
// scaled quotient takes wherever its intermediates stay in range).
z qs(z t, z a) {
  double ar = a.re, ai = a.im;
  double m = fabs(ar) > fabs(ai) ? fabs(ar) : fabs(ai);
  double s = 1.0 / m;
  double d = (ar * ar + ai * ai) * s;
  return z{((t.re * ar + t.im * ai) * s) / d, ((t.im * ar - t.re * ai) * s) / d};
}

bool byte_is(char c, char up) { return c == up || c == up + 32; }
bool lsame(char c, char up) { return (c >= 'a' && c <= 'z' ? c - 32 : c) == up; }

// A dense n x n matrix, 1-based.
struct dense {
  int n;
  std::vector<z> d;
  explicit dense(int n_) : n(n_), d((size_t)(n_ > 0 ? n_ * n_ : 1), z{NaN, NaN}) {}
  z &at(int i, int j) { return d[(size_t)((i - 1) * n + (j - 1))]; }
  z at(int i, int j) const { return d[(size_t)((i - 1) * n + (j - 1))]; }
};
typedef std::vector<z> lvec;  // logical vector, 1-based (element 0 unused)

struct letters {
  char uplo, trans, diag;
};

// ---- Packed solve.
void m_tpsv(letters L, int n, const dense &A, lvec &x, bool unit) {
  bool up = byte_is(L.uplo, 'U'), nu = byte_is(L.diag, 'N');
  int op = byte_is(L.trans, 'N') ? 0 : byte_is(L.trans, 'T') ? 1 : 2;
  if (op == 0) {
    for (int s = 0; s < n; s++) {
      int j = up ? n - s : s + 1;
      if (nu) x[j] = qx(x[j], A.at(j, j));
      z t = x[j];
      if (up)
        for (int i = j - 1; i >= 1; i--) x[i] = zsub(x[i], P(A.at(i, j), t, false));
      else
        for (int i = j + 1; i <= n; i++) x[i] = zsub(x[i], P(A.at(i, j), t, false));
    }
    return;
  }
  bool cj = op == 2;
  for (int s = 0; s < n; s++) {
    int j = up ? s + 1 : n - s;
    std::vector<int> rows;
    if (up)
      for (int i = 1; i < j; i++) rows.push_back(i);
    else
      for (int i = n; i > j; i--) rows.push_back(i);
    int m = (int)rows.size();
    auto p = [&](int q) { return P(A.at(rows[q], j), x[rows[q]], cj); };
    z v;
    if (!unit) {
      v = x[j];
      for (int q = 0; q < m; q++) v = zsub(v, p(q));
    } else {
      z a[4] = {x[j], Z0, Z0, Z0};
      int nb = m / 8;
      for (int b = 0; b < nb; b++)
        for (int r = 0; r < 4; r++) a[r] = zsub(zsub(a[r], p(8 * b + r)), p(8 * b + r + 4));
      int q = 8 * nb;
      if (!cj && up && m - q >= 4) {
        z c1 = Z0, c2 = Z0, c3 = Z0;
        a[0] = zsub(a[0], p(q));
        c1 = zsub(c1, p(q + 1));
        c2 = zsub(c2, p(q + 2));
        c3 = zsub(c3, p(q + 3));
        a[0] = zadd(zadd(zadd(a[0], c1), c2), c3);
        q += 4;
      } else if (!cj && !up) {
        z c = Z0;
        bool pair = false;
        for (; q + 1 < m; q += 2) {
          a[0] = zsub(a[0], p(q));
          c = zsub(c, p(q + 1));
          pair = true;
        }
        if (pair) a[0] = zadd(a[0], c);
      }
      for (; q < m; q++) a[0] = zsub(a[0], p(q));
      v = zadd(a[0], zadd(zadd(a[1], a[2]), a[3]));
    }
    if (nu) v = unit ? qx(v, cj_if(A.at(j, j), cj)) : qs(v, cj_if(A.at(j, j), cj));
    x[j] = v;
  }
}

// ---- Packed multiply. Transposed cases read the input copy x0 only.
void m_tpmv(letters L, int n, const dense &A, lvec &x, bool unit) {
  bool up = byte_is(L.uplo, 'U'), nu = byte_is(L.diag, 'N');
  int op = byte_is(L.trans, 'N') ? 0 : byte_is(L.trans, 'T') ? 1 : 2;
  bool cj = op == 2;
  int g = n / 4, r = n % 4;
  const lvec x0 = x;
  if (op == 0) {
    for (int gi = 0; gi < g; gi++) {
      int c[4];
      z t[4];
      for (int s = 0; s < 4; s++) {
        c[s] = up ? 4 * gi + 1 + s : n - 4 * gi - 3 + s;
        t[s] = x[c[s]];
      }
      auto q = [&](int a, int b) { return P(A.at(c[a], c[b]), t[b], false); };
      auto D = [&](int a) { return nu ? q(a, a) : t[a]; };
      int lo = up ? 1 : c[3] + 1, hi = up ? c[0] - 1 : n;
      for (int i = lo; i <= hi; i++) {
        z v = P(A.at(i, c[0]), t[0], false);
        for (int s = 1; s < 4; s++) v = zadd(v, P(A.at(i, c[s]), t[s], false));
        x[i] = zadd(v, x[i]);
      }
      if (up) {
        x[c[0]] = unit ? zadd(zadd(zadd(q(0, 1), q(0, 2)), q(0, 3)), D(0))
                       : zadd(zadd(zadd(D(0), q(0, 1)), q(0, 2)), q(0, 3));
        x[c[1]] = zadd(zadd(D(1), q(1, 2)), q(1, 3));
        x[c[2]] = zadd(D(2), q(2, 3));
        x[c[3]] = D(3);
      } else {
        if (!unit)
          x[c[3]] = zadd(zadd(zadd(q(3, 0), q(3, 1)), q(3, 2)), D(3));
        else if (nu)
          x[c[3]] = zadd(zadd(zadd(q(3, 1), q(3, 2)), D(3)), q(3, 0));
        else
          x[c[3]] = zadd(zadd(zadd(q(3, 1), q(3, 2)), q(3, 0)), D(3));
        x[c[2]] = zadd(zadd(q(2, 0), q(2, 1)), D(2));
        x[c[1]] = zadd(q(1, 0), D(1));
        x[c[0]] = D(0);
      }
    }
    for (int s = 0; s < r; s++) {
      int j = up ? 4 * g + 1 + s : r - s;
      z t = x[j];
      if (up)
        for (int i = 1; i < j; i++) x[i] = zadd(x[i], P(A.at(i, j), t, false));
      else
        for (int i = j + 1; i <= n; i++) x[i] = zadd(x[i], P(A.at(i, j), t, false));
      if (nu) x[j] = P(A.at(j, j), t, false);
    }
    return;
  }
  auto D = [&](int j) { return nu ? P(A.at(j, j), x0[j], cj) : x0[j]; };
  if (!up) {
    for (int j = 1; j <= n; j++) {
      z v = D(j);
      for (int i = j + 1; i <= n; i++) v = zadd(v, P(A.at(i, j), x0[i], cj));
      x[j] = v;
    }
    return;
  }
  for (int gi = 0; gi < g; gi++) {
    int c[4];
    for (int s = 0; s < 4; s++) c[s] = n - 4 * gi - 3 + s;
    auto p = [&](int a, int b) { return P(A.at(c[a], c[b]), x0[c[a]], cj); };
    z a[4];
    if (unit) {
      a[3] = nu ? zadd(zadd(zadd(p(1, 3), p(2, 3)), D(c[3])), p(0, 3))
                : zadd(zadd(zadd(D(c[3]), p(1, 3)), p(2, 3)), p(0, 3));
      a[2] = zadd(zadd(p(1, 2), D(c[2])), p(0, 2));
    } else {
      a[3] = nu ? zadd(zadd(zadd(p(0, 3), p(1, 3)), p(2, 3)), D(c[3]))
                : zadd(zadd(zadd(D(c[3]), p(0, 3)), p(1, 3)), p(2, 3));
      a[2] = nu ? zadd(zadd(p(0, 2), p(1, 2)), D(c[2])) : zadd(zadd(D(c[2]), p(0, 2)), p(1, 2));
    }
    a[1] = zadd(D(c[1]), p(0, 1));
    a[0] = D(c[0]);
    for (int i = 1; i < c[0]; i++)
      for (int s = 0; s < 4; s++) a[s] = zadd(a[s], P(A.at(i, c[s]), x0[i], cj));
    for (int s = 0; s < 4; s++) x[c[s]] = a[s];
  }
  for (int j = r; j >= 1; j--) {
    z v = D(j);
    for (int i = 1; i < j; i++) v = zadd(v, P(A.at(i, j), x0[i], cj));
    x[j] = v;
  }
}

// Four-way column sum over a list of rows (plain transpose, four rows or more), else one running
// value in list order; Sub subtracts (solve), otherwise adds (multiply).
z colsum(z start, const std::vector<int> &rows, bool four, bool sub, const std::function<z(int)> &p) {
  auto acc = [&](z s, z v) { return sub ? zsub(s, v) : zadd(s, v); };
  int m = (int)rows.size();
  if (four && m >= 4) {
    z a[4] = {start, Z0, Z0, Z0};
    int nb = m / 4;
    for (int b = 0; b < nb; b++)
      for (int t = 0; t < 4; t++) a[t] = acc(a[t], p(rows[4 * b + t]));
    z s = zadd(zadd(zadd(a[0], a[1]), a[2]), a[3]);
    for (int q = 4 * nb; q < m; q++) s = acc(s, p(rows[q]));
    return s;
  }
  z s = start;
  for (int q = 0; q < m; q++) s = acc(s, p(rows[q]));
  return s;
}
std::vector<int> range(int a, int b, int step = 1) {
  std::vector<int> v;
  for (int i = a; step > 0 ? i <= b : i >= b; i += step) v.push_back(i);
  return v;
}

// ---- Band solve.
void m_tbsv(letters L, int n, int k, const dense &A, lvec &x, bool unit) {
  bool noconj = lsame(L.trans, 'T'), nu = lsame(L.diag, 'N');
  if (k == 0) {
    if (!nu) return;
    bool cj = byte_is(L.trans, 'C');
    for (int j = 1; j <= n; j++) x[j] = qx(x[j], cj_if(A.at(j, j), cj));
    return;
  }
  if (byte_is(L.trans, 'N')) {
    bool up = byte_is(L.uplo, 'U');
    for (int s = 0; s < n; s++) {
      int j = up ? n - s : s + 1;
      if (nu) x[j] = qx(x[j], A.at(j, j));
      z t = x[j];
      int lo = up ? std::max(1, j - k) : j + 1, hi = up ? j - 1 : std::min(n, j + k);
      for (int i = lo; i <= hi; i++) x[i] = zsub(x[i], P(A.at(i, j), t, false));
    }
    return;
  }
  bool up = lsame(L.uplo, 'U'), cj = !noconj;
  auto p = [&](int i, int j) { return P(A.at(i, j), x[i], cj); };
  auto finish = [&](int j, z s) { x[j] = nu ? qx(s, cj_if(A.at(j, j), cj)) : s; };
  auto single = [&](int j, const std::vector<int> &rows) {
    finish(j, colsum(x[j], rows, !cj, true, [&](int i) { return p(i, j); }));
  };
  if (!unit) {
    for (int s = 0; s < n; s++) {
      if (up) {
        int j = s + 1;
        single(j, range(std::max(1, j - k), j - 1));
      } else {
        int j = n - s;
        single(j, range(std::min(n, j + k), j + 1, -1));
      }
    }
    return;
  }
  if (up) {
    for (int j = 1; j <= std::min(n, k); j++) single(j, range(1, j - 1));
    int j = k + 1;
    for (; j + 1 <= n; j += 2) {
      z s0 = x[j], s1 = x[j + 1];
      for (int i = j + 1 - k; i <= j - 1; i++) {
        s0 = zsub(s0, p(i, j));
        s1 = zsub(s1, p(i, j + 1));
      }
      s0 = zsub(s0, p(j - k, j));
      finish(j, s0);
      s1 = zsub(s1, p(j, j + 1));
      finish(j + 1, s1);
    }
    if (n - k > 0 && (n - k) % 2 == 1) single(n, range(n - k, n - 1));
  } else {
    for (int j = n; j >= std::max(1, n - k + 1); j--) single(j, range(j + 1, n));
    for (int j = n - k; j >= 2; j -= 2) {
      z s1 = zsub(x[j], p(j + k, j)), s0 = x[j - 1];
      for (int i = j + 1; i <= j + k - 1; i++) {
        s1 = zsub(s1, p(i, j));
        s0 = zsub(s0, p(i, j - 1));
      }
      finish(j, s1);
      s0 = zsub(s0, p(j, j - 1));
      finish(j - 1, s0);
    }
    if (n - k > 0 && (n - k) % 2 == 1) single(1, range(2, 1 + k));
  }
}

// ---- Band multiply.
void m_tbmv(letters L, int n, int k, const dense &A, lvec &x, bool unit) {
  bool up = byte_is(L.uplo, 'U'), nu = byte_is(L.diag, 'N');
  int op = byte_is(L.trans, 'N') ? 0 : byte_is(L.trans, 'T') ? 1 : 2;
  bool cj = op == 2;
  if (k == 0) {
    if (nu)
      for (int j = 1; j <= n; j++) x[j] = P(A.at(j, j), x[j], cj);
    return;
  }
  auto lo = [&](int j) { return up ? std::max(1, j - k) : j + 1; };
  auto hi = [&](int j) { return up ? j - 1 : std::min(n, j + k); };
  if (op == 0) {
    auto column = [&](int j) {
      z t = x[j];
      for (int i = lo(j); i <= hi(j); i++) x[i] = zadd(x[i], P(A.at(i, j), t, false));
      if (nu) x[j] = P(A.at(j, j), t, false);
    };
    if (up) {
      for (int j = 1; j <= n; j++) column(j);
    } else if (!unit) {
      for (int j = n; j >= 1; j--) column(j);
    } else {
      for (int j = n; j >= std::max(1, n - k + 1); j--) column(j);
      for (int j = n - k; j >= 2; j -= 2) {
        z t0 = x[j - 1], t1 = x[j];
        for (int i = j + 1; i <= j + k - 1; i++)
          x[i] = zadd(zadd(x[i], P(A.at(i, j - 1), t0, false)), P(A.at(i, j), t1, false));
        x[j + k] = zadd(x[j + k], P(A.at(j + k, j), t1, false));
        z dj = nu ? P(A.at(j, j), t1, false) : t1;
        x[j] = zadd(dj, P(A.at(j, j - 1), t0, false));
        x[j - 1] = nu ? P(A.at(j - 1, j - 1), t0, false) : t0;
      }
      if (n - k > 0 && (n - k) % 2 == 1) column(1);
    }
    return;
  }
  const lvec x0 = x;
  auto D = [&](int j) { return nu ? P(A.at(j, j), x0[j], cj) : x0[j]; };
  auto p = [&](int i, int j) { return P(A.at(i, j), x0[i], cj); };
  int h = n > k ? (n - k) / 2 : 0;
  for (int j = 1; j <= n; j++) {
    if (!unit) {
      std::vector<int> rows = up ? range(j - 1, lo(j), -1) : range(j + 1, hi(j));
      z s = D(j);
      size_t q = 0;
      for (; q + 1 < rows.size(); q += 2) s = zadd(s, zadd(p(rows[q], j), p(rows[q + 1], j)));
      if (q < rows.size()) s = zadd(s, p(rows[q], j));
      x[j] = s;
    } else {
      bool paired = up ? j > n - 2 * h : j <= 2 * h;
      x[j] = colsum(D(j), range(lo(j), hi(j)), !cj && !paired, false, [&](int i) { return p(i, j); });
    }
  }
}

// ---- Harness.
enum kind { K_TPSV, K_TPMV, K_TBSV, K_TBMV };
const char *kind_name[] = {"ztpsv", "ztpmv", "ztbsv", "ztbmv"};
bool is_band(int kd) { return kd == K_TBSV || kd == K_TBMV; }

struct call {
  int kd;
  int n, k, ldx;  // k and lda = k + 1 + ldx for the band kernels
  letters L;
  qor_int incx;
  size_t offa, offx;
  bool diag_nan;  // unit diagonal: store NaN there (must not be read)
};

std::string describe(const call &c) {
  char buf[200];
  snprintf(buf, sizeof buf, "%s n=%d k=%d lda=%d %c%c%c incx=%lld offa=%zu offx=%zu", kind_name[c.kd],
           c.n, c.k, c.k + 1 + c.ldx, c.L.uplo, c.L.trans, c.L.diag, (long long)c.incx, c.offa, c.offx);
  return buf;
}

bool same(double a, double b) { return (isnan(a) && isnan(b)) || qt::same_bits(a, b); }

bool in_matrix(const call &c, bool up, int i, int j) {
  if (up ? i > j : i < j) return false;
  if (is_band(c.kd) && (up ? j - i > c.k : i - j > c.k)) return false;
  return true;
}

// Fills A (dense and stored): entries of the stored triangle or band random, the diagonal kept
// away from zero, everything outside NaN. `tweak` may change dense entries before storing.
struct problem {
  call c;
  dense A;
  qt::buffer<z> store;  // packed or band array
  qt::buffer<z> xs;     // x storage
  qor_int lda = 1;
  explicit problem(const call &c_) : c(c_), A(c_.n > 0 ? c_.n : 0) {}
};

void fill(problem &pb, uint64_t seed, double offdiag_scale = 1.0) {
  const call &c = pb.c;
  int n = c.n;
  bool up = byte_is(c.L.uplo, 'U');
  bool unit_diag = !byte_is(c.L.diag, 'N');
  qt::rng r(seed);
  for (int j = 1; j <= n; j++)
    for (int i = 1; i <= n; i++) {
      if (!in_matrix(c, up, i, j)) continue;
      if (i == j) {
        double re = r.uniform(), im = r.uniform();
        pb.A.at(i, j) = (unit_diag && c.diag_nan) ? z{NaN, NaN} : z{re + (re < 0 ? -1.0 : 1.0), im};
      } else {
        pb.A.at(i, j) = z{r.uniform() * offdiag_scale, r.uniform() * offdiag_scale};
      }
    }
  if (is_band(c.kd)) {
    pb.lda = c.k + 1 + c.ldx;
    size_t len = n > 0 ? (size_t)(pb.lda * (n - 1) + c.k + 1) : 0;
    pb.store.reset(len, c.offa);
    for (size_t t = 0; t < len; t++) pb.store[t] = z{NaN, NaN};
    for (int j = 1; j <= n; j++)
      for (int i = 1; i <= n; i++) {
        if (!in_matrix(c, up, i, j)) continue;
        size_t row = up ? (size_t)(c.k + i - j) : (size_t)(i - j);
        pb.store[row + (size_t)(j - 1) * pb.lda] = pb.A.at(i, j);
      }
  } else {
    size_t len = (size_t)n * (n + 1) / 2;
    pb.store.reset(len, c.offa);
    for (int j = 1; j <= n; j++)
      for (int i = 1; i <= n; i++) {
        if (!in_matrix(c, up, i, j)) continue;
        size_t at = up ? (size_t)(i - 1) + (size_t)j * (j - 1) / 2
                       : (size_t)(i - 1) + (size_t)(j - 1) * (2 * n - j) / 2;
        pb.store[at] = pb.A.at(i, j);
      }
  }
  pb.xs.reset(vlen(n, c.incx), c.offx);
  pb.xs.fill_random(seed ^ 0x5555);
}

lvec logical(const problem &pb) {
  lvec x((size_t)pb.c.n + 1, Z0);
  for (int i = 1; i <= pb.c.n; i++) x[i] = pb.xs[vidx(i - 1, pb.c.n, pb.c.incx)];
  return x;
}

void run_kernel(const qor_blas_kernel_set &set, problem &pb) {
  const call &c = pb.c;
  qor_int n = c.n, k = c.k, lda = pb.lda, inc = c.incx;
  switch (c.kd) {
    case K_TPSV: set.ztpsv(&c.L.uplo, &c.L.trans, &c.L.diag, &n, pb.store.data, pb.xs.data, &inc, 1, 1, 1); break;
    case K_TPMV: set.ztpmv(&c.L.uplo, &c.L.trans, &c.L.diag, &n, pb.store.data, pb.xs.data, &inc, 1, 1, 1); break;
    case K_TBSV: set.ztbsv(&c.L.uplo, &c.L.trans, &c.L.diag, &n, &k, pb.store.data, &lda, pb.xs.data, &inc, 1, 1, 1); break;
    case K_TBMV: set.ztbmv(&c.L.uplo, &c.L.trans, &c.L.diag, &n, &k, pb.store.data, &lda, pb.xs.data, &inc, 1, 1, 1); break;
  }
}

void run_model(const problem &pb, lvec &x) {
  const call &c = pb.c;
  bool unit = c.incx == 1;
  switch (c.kd) {
    case K_TPSV: m_tpsv(c.L, c.n, pb.A, x, unit); break;
    case K_TPMV: m_tpmv(c.L, c.n, pb.A, x, unit); break;
    case K_TBSV: m_tbsv(c.L, c.n, c.k, pb.A, x, unit); break;
    case K_TBMV: m_tbmv(c.L, c.n, c.k, pb.A, x, unit); break;
  }
}

// Runs one call of the kernel against the model; the whole x storage is compared, so a write
// between the strided elements shows too. Returns false (with one failure message) on mismatch.
bool check_call(const qor_blas_kernel_set &set, problem &pb, int *budget) {
  lvec x = logical(pb);
  run_model(pb, x);
  std::vector<z> want(pb.xs.data, pb.xs.data + pb.xs.count);
  for (int i = 1; i <= pb.c.n; i++) want[vidx(i - 1, pb.c.n, pb.c.incx)] = x[i];
  run_kernel(set, pb);
  for (size_t t = 0; t < want.size(); t++) {
    if (same(want[t].re, pb.xs[t].re) && same(want[t].im, pb.xs[t].im)) continue;
    if ((*budget)-- > 0)
      ADD_FAILURE() << set.name << " " << describe(pb.c) << ": storage " << t << " got (" << pb.xs[t].re
                    << ", " << pb.xs[t].im << ") want (" << want[t].re << ", " << want[t].im << ")";
    return false;
  }
  return true;
}

const letters canonical[] = {{'U', 'N', 'N'}, {'U', 'N', 'U'}, {'U', 'T', 'N'}, {'U', 'T', 'U'},
                             {'U', 'C', 'N'}, {'U', 'C', 'U'}, {'L', 'N', 'N'}, {'L', 'N', 'U'},
                             {'L', 'T', 'N'}, {'L', 'T', 'U'}, {'L', 'C', 'N'}, {'L', 'C', 'U'}};
const qor_int incs[] = {1, 2, -1, -3};
const size_t offsets[][2] = {{0, 0}, {8, 8}, {0, 8}, {8, 0}};

class Tptb : public ::testing::TestWithParam<int> {};
std::string set_param_name(const ::testing::TestParamInfo<int> &i) {
  return std::string(qor_blas_kernel_sets[i.param].name);
}

// Packed kernels: orders 1 .. 21 cross the blocks of eight of the solve's contiguous transposed
// sums (with every remainder 0 .. 7) and the groups of four of the multiply (every n mod 4).
TEST_P(Tptb, PackedBitsAgainstModel) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  int budget = 10, seed = 1;
  for (int kd : {K_TPSV, K_TPMV})
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 20, 21})
      for (const letters &L : canonical)
        for (qor_int inc : incs)
          for (auto &off : offsets) {
            problem pb(call{kd, n, 0, 0, L, inc, off[0], off[1], true});
            fill(pb, (uint64_t)seed++);
            check_call(set, pb, &budget);
          }
}

std::vector<int> band_widths(int n) {
  std::vector<int> ks;
  for (int k : {0, 1, 2, 3, 4, 5, 7, n - 1, n, n + 2})
    if (k >= 0 && std::find(ks.begin(), ks.end(), k) == ks.end()) ks.push_back(k);
  return ks;
}

// Band kernels: band widths 0, 1, 2, 3, 4, 5, 7 and n - 1, n, n + 2, with n - k odd and even, so
// every kernel meets cut columns only, pairs of full columns, and a last full column alone.
TEST_P(Tptb, BandBitsAgainstModel) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  int budget = 10, seed = 1;
  for (int kd : {K_TBSV, K_TBMV})
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 20})
      for (int k : band_widths(n)) {
        for (int ldx : {0, 1})
          for (const letters &L : canonical)
            for (qor_int inc : incs)
              for (auto &off : offsets) {
                problem pb(call{kd, n, k, ldx, L, inc, off[0], off[1], true});
                fill(pb, (uint64_t)seed++);
                check_call(set, pb, &budget);
              }
      }
}

// Every option byte: lower-case twins, and bytes outside the letters (trans X is the conjugate
// transpose, uplo x the lower triangle, diag Q a unit diagonal; the band solve's diagonal-only
// path conjugates for C alone).
TEST_P(Tptb, OptionBytes) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  int budget = 10, seed = 7;
  for (int kd : {K_TPSV, K_TPMV, K_TBSV, K_TBMV})
    for (char u : {'U', 'u', 'L', 'l', 'x'})
      for (char t : {'N', 'n', 'T', 't', 'C', 'c', 'X'})
        for (char d : {'N', 'n', 'U', 'u', 'Q'})
          for (int n : {5, 9})
            for (int k : {0, 2})
              for (qor_int inc : {1, 2}) {
                if (!is_band(kd) && k != 0) continue;
                problem pb(call{kd, n, k, 1, letters{u, t, d}, inc, 8, 0, true});
                fill(pb, (uint64_t)seed++);
                check_call(set, pb, &budget);
              }
}

// Infinities, NaNs and zero diagonals propagate by plain arithmetic, in the same places as in the
// model.
TEST_P(Tptb, SpecialValuesPropagate) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  int budget = 10, seed = 11;
  const double inf = __builtin_inf();
  for (int kd : {K_TPSV, K_TPMV, K_TBSV, K_TBMV})
    for (const letters &L : canonical)
      for (qor_int inc : {1, -3})
        for (int what = 0; what < 4; what++) {
          int n = 11, k = is_band(kd) ? 3 : 0;
          problem pb(call{kd, n, k, 0, L, inc, 0, 8, true});
          fill(pb, (uint64_t)seed++);
          bool up = byte_is(L.uplo, 'U');
          if (what == 0) pb.xs[vidx(4, n, inc)] = z{inf, 1.0};
          if (what == 1) pb.xs[vidx(2, n, inc)] = z{NaN, 0.0};
          if (what >= 2) {
            // An infinite off-diagonal element inside the band, or a zero diagonal element.
            if (what == 3 && !byte_is(L.diag, 'N')) continue;
            int i = what == 2 ? (up ? 5 : 7) : 6, j = what == 2 ? (up ? 7 : 5) : 6;
            z v = what == 2 ? z{-inf, 2.0} : Z0;
            pb.A.at(i, j) = v;
            size_t at = is_band(kd) ? (size_t)(up ? k + i - j : i - j) + (size_t)(j - 1) * pb.lda
                        : up        ? (size_t)(i - 1) + (size_t)j * (j - 1) / 2
                                    : (size_t)(i - 1) + (size_t)(j - 1) * (2 * n - j) / 2;
            pb.store[at] = v;
          }
          check_call(set, pb, &budget);
        }
}

// ---- Long-double references.
struct ldz {
  long double re, im;
};
ldz lmul(z a, bool cj, ldz b) {
  long double ar = a.re, ai = cj ? -a.im : a.im;
  return ldz{ar * b.re - ai * b.im, ar * b.im + ai * b.re};
}
long double mag(z a) { return fabsl((long double)a.re) + fabsl((long double)a.im); }

// op(A)(i, j) of the dense matrix for trans letter t and a unit or stored diagonal.
z opA(const dense &A, int i, int j, bool trans, bool cj, bool unit_diag, bool up) {
  int r = trans ? j : i, s = trans ? i : j;
  if (r == s) return unit_diag ? z{1.0, 0.0} : cj_if(A.at(r, s), cj);
  if (up ? r > s : r < s) return Z0;
  return cj_if(A.at(r, s), cj);
}

// y = op(A)*v in long double and the magnitude sum |op(A)|*|v| per row.
void ld_apply(const call &c, const dense &A, const lvec &v, std::vector<ldz> &y, std::vector<long double> &m) {
  bool up = byte_is(c.L.uplo, 'U'), unitd = !byte_is(c.L.diag, 'N');
  bool tr = !byte_is(c.L.trans, 'N'), cj = tr && !byte_is(c.L.trans, 'T');
  int n = c.n;
  y.assign((size_t)n + 1, ldz{0, 0});
  m.assign((size_t)n + 1, 0);
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) {
      bool band_out = is_band(c.kd) && abs(i - j) > c.k;
      if (band_out) continue;
      z a = opA(A, i, j, tr, cj, unitd, up);
      ldz p = lmul(a, false, ldz{v[j].re, v[j].im});
      y[i].re += p.re;
      y[i].im += p.im;
      m[i] += mag(a) * mag(v[j]);
    }
}

// Multiplies within a few units of roundoff of |op(A)|*|x| per entry; solves leave a residual
// op(A)*x - b of the same size (componentwise backward stability), on diagonally dominant
// matrices.
TEST_P(Tptb, LongDoubleReference) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  const long double u = ldexpl(1.0L, -53);
  int seed = 101;
  for (int kd : {K_TPSV, K_TPMV, K_TBSV, K_TBMV})
    for (int n : {1, 4, 9, 17, 30})
      for (int k : {0, 2, 7, 40})
        for (const letters &L : canonical)
          for (qor_int inc : {1, 2, -1, -3}) {
            if (!is_band(kd) && k != 0) continue;
            problem pb(call{kd, n, k, 1, L, inc, 8, 0, false});
            fill(pb, (uint64_t)seed++, 1.0 / (n + 1));
            lvec b = logical(pb);
            run_kernel(set, pb);
            lvec x = logical(pb);
            std::vector<ldz> y;
            std::vector<long double> m;
            bool solve = kd == K_TPSV || kd == K_TBSV;
            ld_apply(pb.c, pb.A, solve ? x : b, y, m);
            long double tol = 8 * (n + 2) * u;
            for (int i = 1; i <= n; i++) {
              long double er = solve ? y[i].re - b[i].re : x[i].re - y[i].re;
              long double ei = solve ? y[i].im - b[i].im : x[i].im - y[i].im;
              if (fabsl(er) > tol * m[i] || fabsl(ei) > tol * m[i]) {
                ADD_FAILURE() << set.name << " " << describe(pb.c) << " entry " << i << " error (" << (double)er
                              << ", " << (double)ei << ") bound " << (double)(tol * m[i]);
                return;
              }
            }
          }
}

// n = 0 returns before anything else is read (null pointers everywhere); a negative n does
// nothing either.
TEST_P(Tptb, EmptyAndNegativeOrders) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  const char U = 'U', N = 'N';
  qor_int zero = 0, neg = -3, one = 1, k = 2, lda = 3;
  set.ztpsv(&U, &N, &N, &zero, nullptr, nullptr, nullptr, 1, 1, 1);
  set.ztpmv(&U, &N, &N, &zero, nullptr, nullptr, nullptr, 1, 1, 1);
  set.ztbsv(&U, &N, &N, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  set.ztbmv(&U, &N, &N, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  set.ctbsv(&U, &N, &N, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  set.ctbmv(&U, &N, &N, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1);
  z ap[6] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
  z x[3] = {{7, 0}, {8, 0}, {9, 0}};
  for (char t : {'N', 'T', 'C'}) {
    set.ztpsv(&U, &t, &N, &neg, ap, x, &one, 1, 1, 1);
    set.ztpmv(&U, &t, &N, &neg, ap, x, &one, 1, 1, 1);
    set.ztbsv(&U, &t, &N, &neg, &k, ap, &lda, x, &one, 1, 1, 1);
    set.ztbmv(&U, &t, &N, &neg, &k, ap, &lda, x, &one, 1, 1, 1);
  }
  EXPECT_TRUE(x[0].re == 7 && x[1].re == 8 && x[2].re == 9 && x[0].im == 0);
}

// The single-complex band entries skip n = 0 and otherwise hand everything to their bodies
// unchanged: same bits as calling the body, for data at every 4-byte offset.
TEST_P(Tptb, SingleComplexBandEntries) {
  int s = GetParam();
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[s];
  int seed = 3;
  for (int sv = 0; sv < 2; sv++)
    for (const letters &L : canonical)
      for (int n : {1, 6, 13})
        for (int k : {0, 1, 4, 15})
          for (qor_int inc : incs)
            for (size_t off : {0, 4, 8, 12}) {
              qor_int nn = n, kk = k, lda = k + 2;
              size_t alen = (size_t)(lda * (n - 1) + k + 1);
              qt::buffer<c8> a(alen, off), x1(vlen(n, inc), 12 - off), x2(vlen(n, inc), 12 - off);
              a.fill_random((uint64_t)seed);
              for (size_t t = 0; t < alen; t++)
                if (t % lda == (byte_is(L.uplo, 'U') ? (size_t)k : 0)) a[t].re += 2;  // dominant diagonal
              x1.fill_random((uint64_t)seed++ + 1000);
              memcpy(x2.data, x1.data, x1.count * sizeof(c8));
              if (sv) {
                set.ctbsv(&L.uplo, &L.trans, &L.diag, &nn, &kk, a.data, &lda, x1.data, &inc, 1, 1, 1);
                ctbsv_body[s](&L.uplo, &L.trans, &L.diag, &nn, &kk, a.data, &lda, x2.data, &inc, 1, 1, 1);
              } else {
                set.ctbmv(&L.uplo, &L.trans, &L.diag, &nn, &kk, a.data, &lda, x1.data, &inc, 1, 1, 1);
                ctbmv_body[s](&L.uplo, &L.trans, &L.diag, &nn, &kk, a.data, &lda, x2.data, &inc, 1, 1, 1);
              }
              ASSERT_EQ(0, memcmp(x1.data, x2.data, x1.count * sizeof(c8)))
                  << (sv ? "ctbsv" : "ctbmv") << " n=" << n << " k=" << k << " inc=" << inc << " off=" << off;
            }
}

// ---- Signed zeros and quotients.
z solve1(const qor_blas_kernel_set &set, char trans, char diag, z a, z t, qor_int inc) {
  const char U = 'U';
  qor_int n = 1;
  z x[2] = {t, t};
  set.ztpsv(&U, &trans, &diag, &n, &a, x, &inc, 1, 1, 1);
  return x[0];
}
bool bits(z got, double re, double im) { return qt::same_bits(got.re, re) && qt::same_bits(got.im, im); }

// A unit-stride transposed solve adds its zero partial sums: (-0, -0) becomes (+0, +0); any
// other stride keeps one running value and the signs.
TEST_P(Tptb, SignedZeroPartialSums) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  z nz{-0.0, -0.0}, a{NaN, NaN};
  EXPECT_TRUE(bits(solve1(set, 'T', 'U', a, nz, 1), 0.0, 0.0));
  EXPECT_TRUE(bits(solve1(set, 'T', 'U', a, nz, 2), -0.0, -0.0));
  EXPECT_TRUE(bits(solve1(set, 'N', 'U', a, nz, 1), -0.0, -0.0));
}

// Divisors whose squared magnitude leaves the double range. The extended quotient (unit stride,
// and the no-transpose and band solves) never needed scaling; the scaled double quotient of the
// strided transposed packed solve now scales before it squares, so (2^600, 2^600) and
// (2^-600, 2^-600) divide correctly there too.
TEST_P(Tptb, QuotientsOutsideTheSquareRange) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  const double big = ldexp(1.0, 600), tiny = ldexp(1.0, -600);
  z one{1.0, 0.0};
  for (char t : {'N', 'T', 'C'})
    for (qor_int inc : {1, 2, -1}) {
      double sgn = t == 'C' ? 1.0 : -1.0;  // 1 / conj(a) flips the imaginary part
      z q1 = solve1(set, t, 'N', z{big, big}, one, inc);
      EXPECT_TRUE(bits(q1, ldexp(1.0, -601), sgn * ldexp(1.0, -601))) << t << inc << " " << q1.re << " " << q1.im;
      z q2 = solve1(set, t, 'N', z{tiny, tiny}, one, inc);
      EXPECT_TRUE(bits(q2, ldexp(1.0, 599), sgn * ldexp(1.0, 599))) << t << inc << " " << q2.re << " " << q2.im;
      // Band solve, k = 1, n = 1.
      const char U = 'U';
      qor_int n = 1, k = 1, lda = 2;
      z ab[2] = {{NaN, NaN}, {big, big}}, x[2] = {one, one};
      set.ztbsv(&U, &t, &U, &n, &k, ab, &lda, x, &inc, 1, 1, 1);  // unit diagonal: untouched
      EXPECT_TRUE(bits(x[0], 1.0, 0.0));
      const char Nn = 'N';
      set.ztbsv(&U, &t, &Nn, &n, &k, ab, &lda, x, &inc, 1, 1, 1);
      EXPECT_TRUE(bits(x[0], ldexp(1.0, -601), sgn * ldexp(1.0, -601)));
    }
  // A zero divisor still gives NaN in both parts on every path.
  for (qor_int inc : {1, 2}) {
    z q = solve1(set, 'T', 'N', Z0, one, inc);
    EXPECT_TRUE(isnan(q.re) && isnan(q.im));
  }
}

// The strided transposed packed solve on A scaled by 2^e (e = +-600, so every squared diagonal
// element over- or underflows) gives the unscaled solution times 2^-e, bit for bit; the plain
// scaled formula gave zeros or infinities here.
TEST_P(Tptb, ScaledQuotientCommutesWithPowerOfTwoScaling) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  int budget = 5, seed = 500;
  for (int e : {600, -600})
    for (char u : {'U', 'L'})
      for (char t : {'T', 'C'})
        for (qor_int inc : {2, -1, -3}) {
          int n = 12;
          problem p1(call{K_TPSV, n, 0, 0, letters{u, t, 'N'}, inc, 0, 8, false});
          fill(p1, (uint64_t)seed);
          problem p2(call{K_TPSV, n, 0, 0, letters{u, t, 'N'}, inc, 0, 8, false});
          fill(p2, (uint64_t)seed++);
          for (size_t i = 0; i < p2.store.count; i++)
            p2.store[i] = z{ldexp(p2.store[i].re, e), ldexp(p2.store[i].im, e)};
          run_kernel(set, p1);
          run_kernel(set, p2);
          for (size_t i = 0; i < p1.xs.count; i++) {
            bool elem = (i % (size_t)(inc < 0 ? -inc : inc)) == 0;
            z w = elem ? z{ldexp(p1.xs[i].re, -e), ldexp(p1.xs[i].im, -e)} : p1.xs[i];
            if (!bits(p2.xs[i], w.re, w.im) && budget-- > 0)
              ADD_FAILURE() << set.name << " e=" << e << " " << u << t << " inc=" << inc << " storage " << i
                            << " got (" << p2.xs[i].re << ", " << p2.xs[i].im << ") want (" << w.re << ", "
                            << w.im << ")";
          }
        }
}

// The scaled quotient over the whole exponent range of divisor and dividend, against the exact
// quotient: within a few units of roundoff of |q| (normwise), wherever q is a normal double.
TEST_P(Tptb, ScaledQuotientAccuracyOverTheExponentRange) {
  const qor_blas_kernel_set &set = qor_blas_kernel_sets[GetParam()];
  qt::rng r(77);
  int bad = 0;
  for (int it = 0; it < 20000; it++) {
    int ea = (int)(r.next() % 2140) - 1070, et = (int)(r.next() % 2140) - 1070;
    if (et - ea > 1000 || et - ea < -1000) continue;
    z a{ldexp(r.uniform(), ea), ldexp(r.uniform(), ea - (int)(r.next() % 40))};
    if (r.next() & 1) std::swap(a.re, a.im);
    z t{ldexp(r.uniform(), et), ldexp(r.uniform(), et)};
    if (a.re == 0 && a.im == 0) continue;
    char tr = (r.next() & 1) ? 'T' : 'C';
    z q = solve1(set, tr, 'N', a, t, 2);
    long double ar = a.re, ai = tr == 'C' ? -(long double)a.im : a.im;
    long double d = ar * ar + ai * ai;
    long double wr = (t.re * ar + t.im * ai) / d, wi = (t.im * ar - t.re * ai) / d;
    long double norm = fabsl(wr) + fabsl(wi);
    if (norm < ldexpl(1.0L, -1000) || norm > ldexpl(1.0L, 1000)) continue;
    long double tol = 8 * ldexpl(1.0L, -53) * norm;
    if (fabsl(q.re - wr) > tol || fabsl(q.im - wi) > tol) {
      if (bad++ < 5)
        ADD_FAILURE() << "a=(" << a.re << ", " << a.im << ") t=(" << t.re << ", " << t.im << ") " << tr << " got ("
                      << q.re << ", " << q.im << ") want (" << (double)wr << ", " << (double)wi << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, Tptb, ::testing::Range(0, 8), set_param_name);

}  // namespace
