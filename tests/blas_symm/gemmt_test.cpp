// GEMMT of every kernel set: the blocked routine bit for bit against a model that replays its
// halving down to leaves of 32 with the set's own GEMM, the unbuffered routine against a scalar
// model of its loops (with the placement-dependent grouping of its dot products), both against a
// long-double product; the other triangle is never written, C is not read for beta zero, and a
// missing tile sends the product to the unbuffered routine.
#include "symm_test.h"

namespace {
using namespace sy;

template <class T>
using gemmt_fn = void(SY_GEMMT_ARGS(T));

template <class T>
gemmt_fn<T> *driver_of(int s) {
  if constexpr (std::is_same<T, float>::value)
    return qor_blas_kernel_sets[s].xsgemmt;
  else
    return qor_blas_kernel_sets[s].xdgemmt;
}
template <class T>
gemmt_fn<T> *nobufs_of(int s) {
  static gemmt_fn<float> *const st[nsets] = SY_TABLE(sgemmt_nobufs);
  static gemmt_fn<double> *const dt[nsets] = SY_TABLE(dgemmt_nobufs);
  if constexpr (std::is_same<T, float>::value)
    return st[s];
  else
    return dt[s];
}

inline bool letter(const char *p, char c) { return (*p | 0x20) == (c | 0x20); }

// The triangle: rows 0..j of column j (upper) or j..n-1.
inline bool in_tri(bool upper, qor_int i, qor_int j) { return upper ? i <= j : i >= j; }

struct problem_shape {
  const char *uplo, *ta, *tb;
  qor_int n, k;
};

// Operands of one problem: op(A) n x k, op(B) k x n, C n x n with its other triangle holding a
// sentinel that must survive.
template <class T>
struct problem {
  mat<T> a, b, c0;
  bool upper, an, bn;
  qor_int n, k;
  T op_a(qor_int i, qor_int l) const { return an ? a(i, l) : a(l, i); }
  T op_b(qor_int l, qor_int j) const { return bn ? b(l, j) : b(j, l); }
  problem(const problem_shape &sh, size_t off, bool beta0, uint64_t seed) {
    upper = letter(sh.uplo, 'U');
    an = letter(sh.ta, 'N'), bn = letter(sh.tb, 'N');
    n = sh.n, k = sh.k;
    qor_int ar = an ? n : k, ac = an ? k : n, br = bn ? k : n, bc = bn ? n : k;
    a.reset(ar, ac, odd_ld(ar), off);
    b.reset(br, bc, odd_ld(br) + 2, off);
    c0.reset(n, n, odd_ld(n), off);
    a.fill_random(seed);
    b.fill_random(seed + 1);
    c0.fill_random(seed + 2);
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < n; i++)
        if (!in_tri(upper, i, j))
          c0(i, j) = mk<T>(12345.5);
        else if (beta0)
          c0(i, j) = nan_elem<T>();
  }
};

template <class T>
void scale_tri(bool upper, T beta, mat<T> &c) {
  for (qor_int j = 0; j < c.cols; j++)
    for (qor_int i = 0; i < c.rows; i++)
      if (in_tri(upper, i, j)) c(i, j) = beta == 0 ? 0 : beta * c(i, j);
}

// ---- The unbuffered loops. Dot products of a column of A with a column of B group their terms
// by the 16-byte offset of the B column: a peel to the boundary, blocks of eight in partial
// sums, a tail.
template <class T>
T dot_grouped(qor_int k, const T *x, const T *y) {
  uintptr_t q = (uintptr_t)y % 16;
  qor_int p = q == 0 ? 0 : (sizeof(T) == 4 ? (qor_int)(16 - q) / 4 : 1);
  T s = 0;
  qor_int l = 0;
  if (!(k < 8 || q % sizeof(T) != 0 || k < p + 8)) {
    while (l < p) s = s + x[l] * y[l], l++;
    qor_int blocks = (k - p) / 8;
    if (sizeof(T) == 4) {
      T V[4] = {s, 0, 0, 0}, W[4] = {0, 0, 0, 0};
      for (qor_int bl = 0; bl < blocks; bl++, l += 8)
        for (int e = 0; e < 4; e++) {
          V[e] = V[e] + x[l + e] * y[l + e];
          W[e] = W[e] + x[l + 4 + e] * y[l + 4 + e];
        }
      T u0 = V[0] + W[0], u1 = V[1] + W[1], u2 = V[2] + W[2], u3 = V[3] + W[3];
      s = (u0 + u2) + (u1 + u3);
    } else {
      T U1[2] = {s, 0}, U2[2] = {0, 0}, U3[2] = {0, 0}, U4[2] = {0, 0};
      for (qor_int bl = 0; bl < blocks; bl++, l += 8)
        for (int e = 0; e < 2; e++) {
          U1[e] = U1[e] + x[l + e] * y[l + e];
          U2[e] = U2[e] + x[l + 2 + e] * y[l + 2 + e];
          U3[e] = U3[e] + x[l + 4 + e] * y[l + 4 + e];
          U4[e] = U4[e] + x[l + 6 + e] * y[l + 6 + e];
        }
      T w0 = (U1[0] + U2[0]) + (U3[0] + U4[0]), w1 = (U1[1] + U2[1]) + (U3[1] + U4[1]);
      s = w0 + w1;
    }
  }
  while (l < k) s = s + x[l] * y[l], l++;
  return s;
}

template <class T>
void nobufs_model(const char *uplo, const char *ta, const char *tb, qor_int n, qor_int k, T alpha, const mat<T> &a,
                  const mat<T> &b, T beta, mat<T> &c) {
  if (n == 0) return;
  if ((alpha == 0 || k == 0) && beta == 1) return;
  bool upper = letter(uplo, 'U');
  if (alpha == 0) {
    scale_tri(upper, beta, c);
    return;
  }
  auto valid = [](const char *t) { return letter(t, 'N') || letter(t, 'T') || letter(t, 'C'); };
  if (!valid(ta) || !valid(tb)) return;
  bool an = letter(ta, 'N'), bn = letter(tb, 'N');
  for (qor_int j = 0; j < n; j++) {
    if (an) {
      for (qor_int i = 0; i < n; i++)
        if (in_tri(upper, i, j) && beta != 1) c(i, j) = beta == 0 ? 0 : beta * c(i, j);
      for (qor_int l = 0; l < k; l++) {
        T temp = alpha * (bn ? b(l, j) : b(j, l));
        for (qor_int i = 0; i < n; i++)
          if (in_tri(upper, i, j)) c(i, j) = c(i, j) + temp * a(i, l);
      }
    } else {
      for (qor_int i = 0; i < n; i++) {
        if (!in_tri(upper, i, j)) continue;
        T s = 0;
        if (bn)
          s = dot_grouped(k, &a(0, i), &b(0, j));
        else
          for (qor_int l = 0; l < k; l++) s = s + a(l, i) * b(j, l);
        c(i, j) = beta == 0 ? alpha * s : alpha * s + beta * c(i, j);
      }
    }
  }
}

// ---- The blocked routine: halves (the leading one takes the odd row) down to order 32; each
// leaf computed whole by GEMM into an aligned tile and its triangle added; each rectangle one
// GEMM into C.
template <class T>
struct halving {
  int set;
  const problem<T> *p;
  const char *uplo, *ta, *tb;
  T alpha;
  mat<T> *c;
  T *tile;
  const T *arow(qor_int r) const { return p->an ? p->a.p() + r : p->a.p() + r * p->a.ld; }
  const T *bcol(qor_int q) const { return p->bn ? p->b.p() + q * p->b.ld : p->b.p() + q; }
  void block(qor_int n, qor_int d) const {
    qor_int k = p->k, lda = p->a.ld, ldb = p->b.ld, ldc = c->ld;
    T zero = 0, one = 1;
    if (n <= 32) {
      set_gemm(set, ta, tb, n, n, k, &alpha, arow(d), lda, bcol(d), ldb, &zero, tile, n);
      for (qor_int j = 0; j < n; j++)
        for (qor_int i = 0; i < n; i++)
          if (in_tri(p->upper, i, j)) (*c)(d + i, d + j) = (*c)(d + i, d + j) + tile[i + j * n];
      return;
    }
    qor_int h = (n + 1) / 2, t = n - h;
    block(h, d);
    if (p->upper)
      set_gemm(set, ta, tb, h, t, k, &alpha, arow(d), lda, bcol(d + h), ldb, &one, &(*c)(d, d + h), ldc);
    else
      set_gemm(set, ta, tb, t, h, k, &alpha, arow(d + h), lda, bcol(d), ldb, &one, &(*c)(d + h, d), ldc);
    block(t, d + h);
  }
};

template <class T>
void blocked_model(int set, const problem_shape &sh, const problem<T> &p, T alpha, T beta, mat<T> &c) {
  if (beta != 1) scale_tri(p.upper, beta, c);
  if (p.k <= 0 || alpha == 0) return;
  aligned<T> tile(32 * 32);
  halving<T> h = {set, &p, sh.uplo, sh.ta, sh.tb, alpha, &c, tile.p};
  h.block(p.n, 0);
}

template <class T>
void reference(report &r, const problem<T> &p, T alpha, T beta, const mat<T> &got) {
  for (qor_int j = 0; j < p.n; j++)
    for (qor_int i = 0; i < p.n; i++) {
      if (!in_tri(p.upper, i, j)) continue;
      long double s = 0, gauge = 0;
      for (qor_int l = 0; l < p.k; l++) {
        long double x = p.op_a(i, l), y = p.op_b(l, j);
        s += x * y;
        gauge += fabsl(x * y);
      }
      ld want = {(long double)alpha * s, 0};
      gauge *= fabsl((long double)alpha);
      if (beta != 0) {
        want.re += (long double)beta * p.c0(i, j);
        gauge += fabsl((long double)beta * p.c0(i, j));
      }
      near(r, got(i, j), want, gauge, p.k, "reference");
      if (r.failures) return;
    }
}

enum routine { BLOCKED, UNBUFFERED };

// One problem on every set: the routine against its model (same bits; the other triangle
// untouched) and against the long-double product.
template <class T>
void run_case(report &r, routine which, const problem_shape &sh, T alpha, T beta, size_t off, uint64_t seed) {
  problem<T> p(sh, off, beta == 0, seed);
  mat<T> first;
  for (int s = 0; s < nsets; s++) {
    r.ctx = std::string(prec_name<T>()) + (which == BLOCKED ? "gemmt" : "gemmt_nobufs") + " set " +
            qor_blas_kernel_sets[s].name + " uplo " + sh.uplo + " transa " + sh.ta + " transb " + sh.tb + " n " +
            std::to_string(sh.n) + " k " + std::to_string(sh.k) + " alpha " + str(alpha) + " beta " + str(beta) +
            " offset " + std::to_string(off);
    mat<T> got, want;
    got.copy_from(p.c0);
    want.copy_from(p.c0);
    gemmt_fn<T> *f = which == BLOCKED ? driver_of<T>(s) : nobufs_of<T>(s);
    f(sh.uplo, sh.ta, sh.tb, &sh.n, &sh.k, &alpha, p.a.p(), &p.a.ld, p.b.p(), &p.b.ld, &beta, got.p(), &got.ld, 1, 1,
      1);
    if (which == BLOCKED)
      blocked_model(s, sh, p, alpha, beta, want);
    else
      nobufs_model(sh.uplo, sh.ta, sh.tb, sh.n, sh.k, alpha, p.a, p.b, beta, want);
    same_mat(r, got, want, "C");
    if (s == 0) {
      first.copy_from(got);
      if (isfinite(alpha) && isfinite(beta) && sh.k >= 0) reference(r, p, alpha, beta, got);
    } else {
      same_mat(r, got, first, "C against the def set");
    }
    if (r.failures) return;
  }
}

const char *const trans_pairs[][2] = {{"N", "N"}, {"N", "T"}, {"T", "N"}, {"T", "T"}, {"C", "n"}, {"t", "C"}};
const char *const uplos[] = {"U", "L", "u", "l"};

template <class T>
std::vector<size_t> offsets() {
  if (sizeof(T) == 4) return {0, 4, 8, 12};
  return {0, 8};
}

// Orders around the leaf of 32 and its halvings (33 -> 17 + 16, 65 -> 33 + 32, 130 -> 65 + 65).
template <class T>
void blocked_shapes() {
  report r;
  const qor_int nk[][2] = {{1, 1},  {2, 3},   {31, 5},   {32, 7},  {33, 9},
                           {64, 1}, {65, 17}, {100, 40}, {130, 3}, {40, 0}};
  size_t c = 0;
  for (auto &s : nk)
    for (const char *u : uplos)
      for (auto &t : trans_pairs)
        for (size_t off : {0, 8}) {
          problem_shape sh = {u, t[0], t[1], s[0], s[1]};
          run_case(r, BLOCKED, sh, ordinary_alpha<T>(c), ordinary_beta<T>(c), off, 700 + c);
          c++;
          if (r.failures) return;
        }
}
TEST(Gemmt, ShapesSingle) { blocked_shapes<float>(); }
TEST(Gemmt, ShapesDouble) { blocked_shapes<double>(); }

// Orders and inner dimensions around the blocks of eight of the dot products and their peel, at
// every offset of B.
template <class T>
void unbuffered_shapes() {
  report r;
  const qor_int ns[] = {1, 2, 3, 7, 16};
  const qor_int ks[] = {0, 1, 7, 8, 9, 10, 11, 17, 33};
  size_t c = 0;
  for (qor_int n : ns)
    for (qor_int k : ks)
      for (const char *u : uplos)
        for (auto &t : trans_pairs)
          for (size_t off : offsets<T>()) {
            problem_shape sh = {u, t[0], t[1], n, k};
            run_case(r, UNBUFFERED, sh, ordinary_alpha<T>(c), ordinary_beta<T>(c), off, 900 + c);
            c++;
            if (r.failures) return;
          }
}
TEST(GemmtNobufs, ShapesSingle) { unbuffered_shapes<float>(); }
TEST(GemmtNobufs, ShapesDouble) { unbuffered_shapes<double>(); }

template <class T>
void scalars(routine which) {
  report r;
  uint64_t seed = 31;
  for (const char *u : {"U", "l"})
    for (auto &t : {trans_pairs[0], trans_pairs[2]})
      for (qor_int k : {0, 9})
        for (T alpha : special_scalars<T>())
          for (T beta : special_scalars<T>()) {
            problem_shape sh = {u, t[0], t[1], which == BLOCKED ? 33 : 5, k};
            run_case(r, which, sh, alpha, beta, 8, seed++);
            if (r.failures) return;
          }
}
TEST(Gemmt, Scalars) {
  scalars<float>(BLOCKED);
  scalars<double>(BLOCKED);
}
TEST(GemmtNobufs, Scalars) {
  scalars<float>(UNBUFFERED);
  scalars<double>(UNBUFFERED);
}

// A letter other than N, T or C: past the alpha-zero scaling nothing is done.
TEST(GemmtNobufs, OtherLetters) {
  report r;
  for (auto &t : {std::make_pair("X", "N"), std::make_pair("T", "Q")}) {
    problem_shape sh = {"U", t.first, t.second, 4, 3};
    problem<double> p(sh, 0, false, 5);
    for (int s = 0; s < nsets; s++) {
      mat<double> got;
      got.copy_from(p.c0);
      double alpha = 2, beta = 3;
      nobufs_of<double>(s)("U", t.first, t.second, &sh.n, &sh.k, &alpha, p.a.p(), &p.a.ld, p.b.p(), &p.b.ld, &beta,
                           got.p(), &got.ld, 1, 1, 1);
      r.ctx = std::string("other letters, set ") + qor_blas_kernel_sets[s].name;
      same_mat(r, got, p.c0, "C");
    }
  }
}

// Without the tile: beta applied first, then the unbuffered routine with beta one.
template <class T>
void without_tile() {
  report r;
  uint64_t seed = 60;
  for (const char *u : {"U", "L"})
    for (auto &t : trans_pairs)
      for (T beta : {T(0), T(1), T(-1.5)}) {
        problem_shape sh = {u, t[0], t[1], 40, 12};
        problem<T> p(sh, 8, beta == 0, seed++);
        T alpha = T(0.75);
        for (int s = 0; s < nsets; s++) {
          r.ctx = std::string(prec_name<T>()) + "gemmt without tile, set " + qor_blas_kernel_sets[s].name + " uplo " +
                  u + " transa " + t[0] + " transb " + t[1] + " beta " + str(beta);
          mat<T> got, want;
          got.copy_from(p.c0);
          want.copy_from(p.c0);
          if (beta != 1) scale_tri(p.upper, beta, want);
          nobufs_model(u, t[0], t[1], sh.n, sh.k, alpha, p.a, p.b, T(1), want);
          {
            failing_allocations fail;
            driver_of<T>(s)(u, t[0], t[1], &sh.n, &sh.k, &alpha, p.a.p(), &p.a.ld, p.b.p(), &p.b.ld, &beta, got.p(),
                            &got.ld, 1, 1, 1);
          }
          same_mat(r, got, want, "C");
          if (s == 0) reference(r, p, alpha, beta, got);
          if (r.failures) return;
        }
      }
}
TEST(Gemmt, WithoutTile) {
  without_tile<float>();
  without_tile<double>();
}

}  // namespace
