// The blocked SYMM drivers of every kernel set and their pieces (beta scaling, expansion of a
// diagonal block): bit for bit against a model that replays the drivers' walk over the blocks
// with the set's own GEMM, against a long-double product, over shapes that cross the blocks of
// 256 (192), the splits above 256 and 512 and the column panels; the scalar cases; the
// unbuffered path when the scratch block cannot be had.
#include "symm_test.h"

namespace {
using namespace sy;

template <class T>
using symm_fn = void(SY_SYMM_ARGS(T));
template <class T>
using scal_fn = void(SY_SCAL_ARGS(T));
template <class T>
using copy_fn = void(SY_COPY_ARGS(T));

template <class T>
symm_fn<T> *driver_of(int s) {
  const qor_blas_kernel_set &k = qor_blas_kernel_sets[s];
  if constexpr (std::is_same<T, float>::value)
    return k.xssymm;
  else if constexpr (std::is_same<T, double>::value)
    return k.xdsymm;
  else if constexpr (std::is_same<T, c8>::value)
    return k.xcsymm;
  else
    return k.xzsymm;
}
template <class T>
symm_fn<T> *pst_of(int s) {
  static symm_fn<float> *const st[nsets] = SY_TABLE(ssymm_pst);
  static symm_fn<double> *const dt[nsets] = SY_TABLE(dsymm_pst);
  static symm_fn<c8> *const ct[nsets] = SY_TABLE(csymm_pst);
  static symm_fn<c16> *const zt[nsets] = SY_TABLE(zsymm_pst);
  if constexpr (std::is_same<T, float>::value)
    return st[s];
  else if constexpr (std::is_same<T, double>::value)
    return dt[s];
  else if constexpr (std::is_same<T, c8>::value)
    return ct[s];
  else
    return zt[s];
}
template <class T>
scal_fn<T> *scal_of(int s) {
  static scal_fn<float> *const st[nsets] = SY_TABLE(ssymm_scal);
  static scal_fn<double> *const dt[nsets] = SY_TABLE(dsymm_scal);
  static scal_fn<c8> *const ct[nsets] = SY_TABLE(csymm_scal);
  static scal_fn<c16> *const zt[nsets] = SY_TABLE(zsymm_scal);
  if constexpr (std::is_same<T, float>::value)
    return st[s];
  else if constexpr (std::is_same<T, double>::value)
    return dt[s];
  else if constexpr (std::is_same<T, c8>::value)
    return ct[s];
  else
    return zt[s];
}
template <class T>
copy_fn<T> *copy_of(int s, bool upper) {
  static copy_fn<float> *const su[nsets] = SY_TABLE(ssymm_copyau), *const sl[nsets] = SY_TABLE(ssymm_copyal);
  static copy_fn<double> *const du[nsets] = SY_TABLE(dsymm_copyau), *const dl[nsets] = SY_TABLE(dsymm_copyal);
  static copy_fn<c8> *const cu[nsets] = SY_TABLE(csymm_copyau), *const cl[nsets] = SY_TABLE(csymm_copyal);
  static copy_fn<c16> *const zu[nsets] = SY_TABLE(zsymm_copyau), *const zl[nsets] = SY_TABLE(zsymm_copyal);
  if constexpr (std::is_same<T, float>::value)
    return upper ? su[s] : sl[s];
  else if constexpr (std::is_same<T, double>::value)
    return upper ? du[s] : dl[s];
  else if constexpr (std::is_same<T, c8>::value)
    return upper ? cu[s] : cl[s];
  else
    return upper ? zu[s] : zl[s];
}

// ---- The model: the walk of each precision over A's blocks, every product through the set's
// GEMM with beta one, every diagonal block expanded (alpha folded in) into a scratch square.
template <class T>
struct walk {
  int set;
  bool upper;
  T alpha;
  const mat<T> *a, *b;
  mat<T> *c;
  T *w;  // 64-byte aligned, like the driver's scratch block

  const T *A(qor_int r, qor_int q) const { return a->p() + r + q * a->ld; }
  const T *B(qor_int r, qor_int q) const { return b->p() + r + q * b->ld; }
  T *C(qor_int r, qor_int q) const { return c->p() + r + q * c->ld; }
  // op(X) (mm x kk) times op(Y) (kk x nn) added to Z with the caller's alpha.
  void prod(const char *tx, const char *ty, qor_int mm, qor_int nn, qor_int kk, const T *x, qor_int ldx, const T *y,
            qor_int ldy, T *z) const {
    T one = mk<T>(1);
    set_gemm(set, tx, ty, mm, nn, kk, &alpha, x, ldx, y, ldy, &one, z, c->ld);
  }
  void square(qor_int i, qor_int nb) const {
    for (qor_int q = 0; q < nb; q++)
      for (qor_int r = 0; r < nb; r++) w[r + q * nb] = mul(alpha, full_elem<false>(*a, upper, i + r, i + q));
  }
  // Rows [i, i+nb) of C, columns [j0, j0+cols), += W*B.
  void diag_rows(qor_int i, qor_int nb, qor_int j0, qor_int cols) const {
    T one = mk<T>(1);
    square(i, nb);
    set_gemm(set, "N", "N", nb, cols, nb, &one, (const T *)w, nb, B(i, j0), b->ld, &one, C(i, j0), c->ld);
  }
  void diag_cols(qor_int m, qor_int j, qor_int nb) const {
    T one = mk<T>(1);
    square(j, nb);
    set_gemm(set, "N", "N", m, nb, nb, &one, B(0, j), b->ld, (const T *)w, nb, &one, C(0, j), c->ld);
  }
};

template <class T>
bool gathers_left() {
  return std::is_same<T, float>::value || std::is_same<T, c16>::value;
}

// Left product on rows [r0, r0+m) of the whole problem (the split halves of the single-complex
// walk shift A, B and C by r0).
template <class T>
void left_walk(const walk<T> &g, qor_int r0, qor_int m, qor_int n) {
  auto A = [&](qor_int r, qor_int q) { return g.A(r0 + r, r0 + q); };
  auto B = [&](qor_int r, qor_int q) { return g.B(r0 + r, q); };
  auto C = [&](qor_int r, qor_int q) { return g.C(r0 + r, q); };
  qor_int lda = g.a->ld, ldb = g.b->ld;
  if (std::is_same<T, c8>::value && m > 256) {
    qor_int h2 = m / 2, h1 = m - h2;
    if (g.upper) {
      g.prod("N", "N", h1, n, h2, A(0, h1), lda, B(h1, 0), ldb, C(0, 0));
      g.prod("T", "N", h2, n, h1, A(0, h1), lda, B(0, 0), ldb, C(h1, 0));
    } else {
      g.prod("N", "N", h2, n, h1, A(h1, 0), lda, B(0, 0), ldb, C(h1, 0));
      g.prod("T", "N", h1, n, h2, A(h1, 0), lda, B(h1, 0), ldb, C(0, 0));
    }
    left_walk(g, r0, h1, n);
    left_walk(g, r0 + h1, h2, n);
    return;
  }
  if (gathers_left<T>()) {
    qor_int panel = g.upper ? 5000 : (std::is_same<T, float>::value ? 512 : 1000);
    for (qor_int j0 = 0; j0 < n; j0 += panel) {
      qor_int w = std::min(panel, n - j0);
      for (qor_int i = 0; i < m; i += 256) {
        qor_int nb = std::min<qor_int>(256, m - i), rest = m - i - nb;
        if (g.upper) {
          if (i) g.prod("T", "N", nb, w, i, A(0, i), lda, B(0, j0), ldb, C(i, j0));
          g.diag_rows(r0 + i, nb, j0, w);
          if (rest) g.prod("N", "N", nb, w, rest, A(i, i + nb), lda, B(i + nb, j0), ldb, C(i, j0));
        } else {
          if (i) g.prod("N", "N", nb, w, i, A(i, 0), lda, B(0, j0), ldb, C(i, j0));
          g.diag_rows(r0 + i, nb, j0, w);
          if (rest) g.prod("T", "N", nb, w, rest, A(i + nb, i), lda, B(i + nb, j0), ldb, C(i, j0));
        }
      }
    }
    return;
  }
  for (qor_int i = 0; i < m; i += 256) {
    qor_int nb = std::min<qor_int>(256, m - i), rest = m - i - nb;
    if (g.upper) {
      g.diag_rows(r0 + i, nb, 0, n);
      if (rest) {
        g.prod("T", "N", rest, n, nb, A(i, i + nb), lda, B(i, 0), ldb, C(i + nb, 0));
        g.prod("N", "N", nb, n, rest, A(i, i + nb), lda, B(i + nb, 0), ldb, C(i, 0));
      }
    } else {
      if (i) {
        g.prod("N", "N", nb, n, i, A(i, 0), lda, B(0, 0), ldb, C(i, 0));
        g.prod("T", "N", i, n, nb, A(i, 0), lda, B(i, 0), ldb, C(0, 0));
      }
      g.diag_rows(r0 + i, nb, 0, n);
    }
  }
}

// Right product on columns [c0, c0+n).
template <class T>
void right_walk(const walk<T> &g, qor_int c0, qor_int m, qor_int n) {
  auto A = [&](qor_int r, qor_int q) { return g.A(c0 + r, c0 + q); };
  auto B = [&](qor_int r, qor_int q) { return g.B(r, c0 + q); };
  auto C = [&](qor_int r, qor_int q) { return g.C(r, c0 + q); };
  qor_int lda = g.a->ld, ldb = g.b->ld;
  if (n > 512) {
    qor_int h2 = n / 2, h1 = n - h2;
    if (g.upper) {
      g.prod("N", "N", m, h2, h1, B(0, 0), ldb, A(0, h1), lda, C(0, h1));
      g.prod("N", "T", m, h1, h2, B(0, h1), ldb, A(0, h1), lda, C(0, 0));
    } else {
      g.prod("N", "N", m, h1, h2, B(0, h1), ldb, A(h1, 0), lda, C(0, 0));
      g.prod("N", "T", m, h2, h1, B(0, 0), ldb, A(h1, 0), lda, C(0, h1));
    }
    right_walk(g, c0, m, h1);
    right_walk(g, c0 + h1, m, h2);
    return;
  }
  if (std::is_same<T, float>::value) {
    for (qor_int j = 0; j < n; j += 192) {
      qor_int nb = std::min<qor_int>(192, n - j), rest = n - j - nb;
      if (g.upper) {
        if (j) g.prod("N", "N", m, nb, j, B(0, 0), ldb, A(0, j), lda, C(0, j));
        g.diag_cols(m, c0 + j, nb);
        if (rest) g.prod("N", "T", m, nb, rest, B(0, j + nb), ldb, A(j, j + nb), lda, C(0, j));
      } else {
        if (j) g.prod("N", "T", m, nb, j, B(0, 0), ldb, A(j, 0), lda, C(0, j));
        g.diag_cols(m, c0 + j, nb);
        if (rest) g.prod("N", "N", m, nb, rest, B(0, j + nb), ldb, A(j + nb, j), lda, C(0, j));
      }
    }
    return;
  }
  for (qor_int j = 0; j < n; j += 256) {
    qor_int nb = std::min<qor_int>(256, n - j), rest = n - j - nb;
    g.diag_cols(m, c0 + j, nb);
    if (g.upper && rest) {
      g.prod("N", "N", m, rest, nb, B(0, j), ldb, A(j, j + nb), lda, C(0, j + nb));
      g.prod("N", "T", m, nb, rest, B(0, j + nb), ldb, A(j, j + nb), lda, C(0, j));
    } else if (!g.upper && j) {
      g.prod("N", "T", m, nb, j, B(0, 0), ldb, A(j, 0), lda, C(0, j));
      g.prod("N", "N", m, j, nb, B(0, j), ldb, A(j, 0), lda, C(0, 0));
    }
  }
}

template <class T>
void model(int set, bool left, bool upper, T alpha, const mat<T> &a, const mat<T> &b, T beta, mat<T> &c) {
  qor_int m = c.rows, n = c.cols;
  if (zero_p(alpha) && one_p(beta)) return;
  if (!one_p(beta))
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) c(i, j) = zero_p(beta) ? mk<T>(0) : mul(beta, c(i, j));
  if (zero_p(alpha)) return;
  aligned<T> w(256 * 256);
  walk<T> g = {set, upper, alpha, &a, &b, &c, w.p};
  if (left)
    left_walk(g, 0, m, n);
  else
    right_walk(g, 0, m, n);
}

struct letters {
  const char *side, *uplo;
  bool left, upper;
};
const letters letter_table[] = {
    {"L", "U", true, true}, {"l", "l", true, false}, {"R", "u", false, true}, {"r", "L", false, false}};

// One shape on every set: the driver against the model and against the def set's bits; the
// def set's result against the long-double product.
template <class T>
void run_case(report &r, const letters &l, qor_int m, qor_int n, T alpha, T beta, size_t off, uint64_t seed) {
  qor_int ma = l.left ? m : n;
  mat<T> a(ma, ma, odd_ld(ma), off), b(m, n, odd_ld(m), off), c0(m, n, odd_ld(m) + 2, off);
  fill_stored<false>(a, l.upper, seed);
  b.fill_random(seed + 1);
  c0.fill_random(seed + 2);
  if (zero_p(alpha)) {
    a.fill(nan_elem<T>());
    b.fill(nan_elem<T>());
  }
  if (zero_p(beta)) c0.fill(nan_elem<T>());
  mat<T> first;
  for (int s = 0; s < nsets; s++) {
    r.ctx = std::string(prec_name<T>()) + "symm set " + qor_blas_kernel_sets[s].name + " side " + l.side + " uplo " +
            l.uplo + " m " + std::to_string(m) + " n " + std::to_string(n) + " alpha " + str(alpha) + " beta " +
            str(beta) + " offset " + std::to_string(off);
    mat<T> got, want;
    got.copy_from(c0);
    want.copy_from(c0);
    driver_of<T>(s)(l.side, l.uplo, &m, &n, &alpha, a.p(), &a.ld, b.p(), &b.ld, &beta, got.p(), &got.ld, 1, 1);
    model(s, l.left, l.upper, alpha, a, b, beta, want);
    same_mat(r, got, want, "C");
    if (s == 0) {
      first.copy_from(got);
      if (finite_p(alpha) && finite_p(beta) && !zero_p(alpha))
        symm_reference<false>(r, l.left, l.upper, alpha, a, b, beta, c0, got);
    } else {
      same_mat(r, got, first, "C against the def set");
    }
    if (r.failures) return;
  }
}

// Shapes: the precisions that the blocking constant concerns.
enum : unsigned { S = 1, D = 2, C = 4, Z = 8, ALL = 15 };
struct shape {
  bool left;
  qor_int m, n;
  unsigned prec;
};
const shape shape_table[] = {
    // Left blocks of 256 rows; the single-complex split above 256 rows (257 -> 129 + 128,
    // 513 -> 257 + 256 -> ...).
    {true, 1, 1, ALL},
    {true, 2, 3, ALL},
    {true, 7, 5, ALL},
    {true, 33, 9, ALL},
    {true, 256, 3, ALL},
    {true, 257, 4, ALL},
    {true, 300, 40, ALL},
    {true, 513, 3, ALL},
    // Left column panels: 5000 (upper) and 512 (lower) in single, 5000 and 1000 in double complex.
    {true, 9, 5001, S | Z},
    {true, 9, 513, S},
    {true, 5, 1001, Z},
    // Right blocks of 256 (192 in single), split above 512 columns.
    {false, 1, 1, ALL},
    {false, 3, 2, ALL},
    {false, 5, 7, ALL},
    {false, 2, 192, ALL},
    {false, 3, 193, ALL},
    {false, 4, 256, ALL},
    {false, 3, 257, ALL},
    {false, 2, 384, ALL},
    {false, 40, 300, ALL},
    {false, 3, 512, ALL},
    {false, 2, 513, ALL},
    {false, 3, 1030, ALL},
};

template <class T>
unsigned prec_bit() {
  if constexpr (std::is_same<T, float>::value)
    return S;
  else if constexpr (std::is_same<T, double>::value)
    return D;
  else if constexpr (std::is_same<T, c8>::value)
    return C;
  else
    return Z;
}

template <class T>
void shapes() {
  report r;
  size_t k = 0;
  for (const shape &sh : shape_table) {
    if (!(sh.prec & prec_bit<T>())) continue;
    for (const letters &l : letter_table) {
      if (l.left != sh.left) continue;
      for (size_t off : {0, 8}) {
        run_case(r, l, sh.m, sh.n, ordinary_alpha<T>(k), ordinary_beta<T>(k), off, 300 + k);
        k++;
        if (r.failures) return;
      }
    }
  }
}
TEST(Symm, ShapesSingle) { shapes<float>(); }
TEST(Symm, ShapesDouble) { shapes<double>(); }
TEST(Symm, ShapesSingleComplex) { shapes<c8>(); }
TEST(Symm, ShapesDoubleComplex) { shapes<c16>(); }

// Every alpha and beta of the table on small shapes of both sides, and on a single-complex split.
template <class T>
void scalars() {
  report r;
  uint64_t seed = 11;
  for (const letters &l : letter_table)
    for (T alpha : special_scalars<T>())
      for (T beta : special_scalars<T>()) {
        run_case(r, l, l.left ? 5 : 3, l.left ? 3 : 6, alpha, beta, 8, seed++);
        if (r.failures) return;
      }
  if constexpr (std::is_same<T, c8>::value)
    for (T alpha : {mk<T>(0), mk<T>(2.5, -0.75), mk<T>(NAN)})
      for (T beta : {mk<T>(0), mk<T>(1), mk<T>(-1, 0.5)}) {
        run_case(r, letter_table[1], 257, 2, alpha, beta, 0, seed++);
        if (r.failures) return;
      }
}
TEST(Symm, Scalars) {
  scalars<float>();
  scalars<double>();
  scalars<c8>();
  scalars<c16>();
}

// Without a scratch block the whole call goes to the unbuffered routine with the caller's beta.
template <class T>
void without_scratch() {
  report r;
  const struct {
    const char *side, *uplo;
    qor_int m, n;
  } cases[] = {{"L", "U", 7, 5}, {"L", "L", 300, 3}, {"R", "U", 4, 600}, {"R", "L", 6, 9}};
  uint64_t seed = 50;
  for (auto &cs : cases)
    for (T beta : {mk<T>(0), mk<T>(1), mk<T>(-1.5, 0.25)}) {
      bool left = *cs.side == 'L', upper = *cs.uplo == 'U';
      qor_int ma = left ? cs.m : cs.n;
      mat<T> a(ma, ma, odd_ld(ma), 8), b(cs.m, cs.n, odd_ld(cs.m), 8), c0(cs.m, cs.n, odd_ld(cs.m), 8);
      fill_stored<false>(a, upper, seed++);
      b.fill_random(seed++);
      c0.fill_random(seed++);
      if (zero_p(beta)) c0.fill(nan_elem<T>());
      T alpha = mk<T>(0.75, -0.5);
      for (int s = 0; s < nsets; s++) {
        r.ctx = std::string(prec_name<T>()) + "symm without scratch, set " + qor_blas_kernel_sets[s].name + " side " +
                cs.side + " uplo " + cs.uplo + " beta " + str(beta);
        mat<T> got, want;
        got.copy_from(c0);
        want.copy_from(c0);
        pst_of<T>(s)(cs.side, cs.uplo, &cs.m, &cs.n, &alpha, a.p(), &a.ld, b.p(), &b.ld, &beta, want.p(), &want.ld, 1,
                     1);
        {
          failing_allocations fail;
          driver_of<T>(s)(cs.side, cs.uplo, &cs.m, &cs.n, &alpha, a.p(), &a.ld, b.p(), &b.ld, &beta, got.p(), &got.ld,
                          1, 1);
        }
        same_mat(r, got, want, "C");
        if (r.failures) return;
      }
    }
}
TEST(Symm, WithoutScratch) {
  without_scratch<float>();
  without_scratch<double>();
  without_scratch<c8>();
  without_scratch<c16>();
}

// m or n zero: neither the operands nor the scalars are read.
TEST(Symm, EmptyShapes) {
  qor_int zero = 0, one = 1;
  for (int s = 0; s < nsets; s++) {
    driver_of<float>(s)("L", "U", &zero, &one, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1, 1);
    driver_of<double>(s)("R", "L", &one, &zero, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1, 1);
    driver_of<c8>(s)("L", "L", &zero, &zero, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1, 1);
    driver_of<c16>(s)("R", "U", &zero, &one, nullptr, nullptr, &one, nullptr, &one, nullptr, nullptr, &one, 1, 1);
  }
}

// The expanded block: alpha times each stored element, in both mirrored places, the other
// triangle never read, nothing written past nb*nb.
template <class T>
void copies() {
  report r;
  const qor_int orders[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 13, 256};
  uint64_t seed = 70;
  for (qor_int nb : orders)
    for (bool upper : {true, false})
      for (T alpha : {mk<T>(1), mk<T>(0, 1), mk<T>(-0.75, 1.5), mk<T>(NAN)}) {
        qor_int lda = nb + 3;
        mat<T> a(nb + 2, nb, lda, 8);  // rows below the block: never read
        a.fill(nan_elem<T>());
        mat<T> blk(nb, nb, lda, 8);
        fill_stored<false>(blk, upper, seed++);
        for (qor_int j = 0; j < nb; j++)
          for (qor_int i = 0; i < nb; i++) a(i, j) = blk(i, j);
        for (int s = 0; s < nsets; s++) {
          r.ctx = std::string(prec_name<T>()) + "symm_copya" + (upper ? "u" : "l") + " set " +
                  qor_blas_kernel_sets[s].name + " order " + std::to_string(nb) + " alpha " + str(alpha);
          buffer<T> w((size_t)(nb * nb), 0);
          memset((void *)w.data, 0x5a, (size_t)(nb * nb) * sizeof(T));
          copy_of<T>(s, upper)(&nb, a.p(), &lda, w.data, &alpha);
          for (qor_int q = 0; q < nb && !r.failures; q++)
            for (qor_int p = 0; p < nb; p++) {
              T want = mul(alpha, full_elem<false>(a, upper, p, q));
              if (!same_elem(w[(size_t)(p + q * nb)], want)) {
                r.fail("W(" + std::to_string(p) + "," + std::to_string(q) + "): got " + str(w[(size_t)(p + q * nb)]) +
                       " want " + str(want));
                break;
              }
            }
          if (r.failures) return;
        }
      }
}
TEST(Symm, Copies) {
  copies<float>();
  copies<double>();
  copies<c8>();
  copies<c16>();
}

// beta scaling: one touches nothing (not even m, n or C), zero stores zeros over NaN, anything
// else multiplies.
template <class T>
void scaling() {
  report r;
  for (T beta : special_scalars<T>()) {
    mat<T> c0(5, 3, 7, 8);
    c0.fill_random(90);
    c0(1, 1) = nan_elem<T>();
    c0(4, 2) = mk<T>(INFINITY, 0);
    for (int s = 0; s < nsets; s++) {
      r.ctx = std::string(prec_name<T>()) + "symm_scal set " + qor_blas_kernel_sets[s].name + " beta " + str(beta);
      mat<T> got;
      got.copy_from(c0);
      if (one_p(beta)) {
        scal_of<T>(s)(nullptr, nullptr, &beta, nullptr, nullptr);
        continue;
      }
      scal_of<T>(s)(&got.rows, &got.cols, &beta, got.p(), &got.ld);
      for (qor_int j = 0; j < 3; j++)
        for (qor_int i = 0; i < 5; i++) {
          T want = zero_p(beta) ? mk<T>(0) : mul(beta, c0(i, j));
          if (!same_elem(got(i, j), want)) r.fail("C(" + std::to_string(i) + "," + std::to_string(j) + ")");
        }
      if (r.failures) return;
    }
  }
}
TEST(Symm, Scaling) {
  scaling<float>();
  scaling<double>();
  scaling<c8>();
  scaling<c16>();
}

}  // namespace
