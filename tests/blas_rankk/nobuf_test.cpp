// The unbuffered rank-k (dsyrk, csyrk, zsyrk, cherk) and rank-2k (dsyr2k, csyr2k, cher2k)
// updates of every set: bit for bit against scalar models of their stated order (the column
// updates with their skipped zero elements, the dot products grouped by where column j of A
// lies), against a long-double reference, special alpha and beta, NaN and infinity in the data.
#include "rankk_test.h"

namespace {
using namespace rk;

const int max_failures = 8;

// ---- the groupings of the transposed forms' dot products ----
// Terms t[0..k) of one sum; p is the peel count from the address of column j of A, -1 when
// that address is not a multiple of 8 (the sum is then sequential).
int peel_of(const void *column) {
  uintptr_t ad = (uintptr_t)column;
  return ad % 8 ? -1 : ad % 16 ? 1 : 0;
}
template <class T> T sequential(const std::vector<T> &t) {
  if (t.empty()) return mk<T>(0, 0);
  T s = t[0];
  for (size_t l = 1; l < t.size(); l++) s = add(s, t[l]);
  return s;
}
// The block part: sums S[0..lanes) over l in [p, u), term o = l - p to S[o % lanes], S[0]
// starting from the peel term.
template <class T> std::vector<T> lane_sums(const std::vector<T> &t, int p, size_t u, int lanes) {
  std::vector<T> S((size_t)lanes, mk<T>(0, 0));
  if (p == 1) S[0] = t[0];
  for (size_t l = (size_t)p; l < u; l++) S[(l - p) % lanes] = add(S[(l - p) % lanes], t[l]);
  return S;
}
template <class T> T tail(T s, const std::vector<T> &t, size_t u) {
  for (size_t l = u; l < t.size(); l++) s = add(s, t[l]);
  return s;
}

// dsyrk: eight sums over blocks of eight, a tree, the tail one by one.
double sum_dsyrk(const std::vector<double> &t, int p) {
  size_t k = t.size();
  if (p < 0 || k < (size_t)p + 8) return sequential(t);
  size_t u = k - (k - p) % 8;
  std::vector<double> S = lane_sums(t, p, u, 8);
  return tail(((S[0] + S[2]) + (S[4] + S[6])) + ((S[1] + S[3]) + (S[5] + S[7])), t, u);
}
// csyrk and cherk: even and odd sums over blocks of eight; two or more tail terms go in pairs to
// a fresh even sum (the combined one) and a fresh odd sum, a last odd term alone.
c8 sum_csyrk(const std::vector<c8> &t, int p) {
  size_t k = t.size();
  if (p < 0 || k < (size_t)p + 8) return sequential(t);
  size_t u = k - (k - p) % 8;
  std::vector<c8> S = lane_sums(t, p, u, 2);
  c8 s = add(S[0], S[1]);
  size_t l = u;
  if (k - u >= 2) {
    c8 e = s, o = {0, 0};
    for (; l + 2 <= k; l += 2) {
      e = add(e, t[l]);
      o = add(o, t[l + 1]);
    }
    s = add(e, o);
  }
  return tail(s, t, l);
}
// zsyrk: four sums from the first term over 4*floor(k/4) terms, chained, wherever A lies.
c16 sum_zsyrk(const std::vector<c16> &t) {
  size_t k = t.size();
  if (k < 4) return sequential(t);
  size_t u = k - k % 4;
  std::vector<c16> S = lane_sums(t, 0, u, 4);
  return tail(add(add(add(S[0], S[1]), S[2]), S[3]), t, u);
}
// dsyr2k, A'B: four sums (o mod 4) over blocks of eight, (P0 + P2) + (P1 + P3).
double sum_dsyr2k_ab(const std::vector<double> &t, int p) {
  size_t k = t.size();
  if (p < 0 || k < (size_t)p + 8) return sequential(t);
  size_t u = k - (k - p) % 8;
  std::vector<double> S = lane_sums(t, p, u, 4);
  return tail((S[0] + S[2]) + (S[1] + S[3]), t, u);
}
// dsyr2k B'A (blocks of eight) and both complex single sums (blocks of four): even + odd.
template <class T> T sum_even_odd(const std::vector<T> &t, int p, size_t block) {
  size_t k = t.size();
  if (p < 0 || k < (size_t)p + block) return sequential(t);
  size_t u = k - (k - p) % block;
  std::vector<T> S = lane_sums(t, p, u, 2);
  return tail(add(S[0], S[1]), t, u);
}

template <class T, op_kind Op> T model_sum_k(const std::vector<T> &t, const void *col) {
  if constexpr (std::is_same_v<T, double>) return sum_dsyrk(t, peel_of(col));
  else if constexpr (std::is_same_v<T, c8>) return sum_csyrk(t, peel_of(col));
  else return sum_zsyrk(t);
}

// ---- the routines ----
template <class T, op_kind Op>
void model_nobuf(const char *uplo, const char *trans, int64_t n, int64_t k, alpha_of<T, Op> alpha, const T *a,
                 int64_t lda, const T *b, int64_t ldb, beta_of<T, Op> beta, T *c, int64_t ldc) {
  const bool herm = herm_op<Op>;
  if (n <= 0) return;
  if ((is_zero(alpha) || k == 0) && is_one(beta)) return;
  bool upper = letter_is(uplo, 'U'), notrans = letter_is(trans, 'N');
  if (is_zero(alpha)) {
    model_beta_step(upper, n, beta, c, ldc, herm, true);
    return;
  }
  auto A = [&](int64_t i, int64_t l) { return a[i + l * lda]; };
  auto B = [&](int64_t i, int64_t l) { return b[i + l * ldb]; };
  auto C = [&](int64_t i, int64_t j) -> T & { return c[i + j * ldc]; };
  const bool beta0 = is_zero(beta);
  for (int64_t j = 0; j < n; j++) {
    int64_t lo = upper ? 0 : j, hi = upper ? j + 1 : n;
    if (notrans) {
      for (int64_t i = lo; i < hi; i++) {
        if (beta0) C(i, j) = mk<T>(0, 0);
        else if (!is_one(beta)) C(i, j) = scale(beta, C(i, j));
        if (herm && i == j) C(i, j) = mk<T>(rp(C(i, j)), 0);
      }
      for (int64_t l = 0; l < k; l++) {
        if constexpr (!two_op<Op>) {
          if (is_zero(A(j, l))) continue;
          T temp = herm ? scale(alpha, cj(A(j, l))) : scale(alpha, A(j, l));
          for (int64_t i = lo; i < hi; i++) {
            if (herm && i == j) C(j, j) = mk<T>(rp(C(j, j)) + rp(mul(temp, A(j, l))), 0);
            else C(i, j) = add(C(i, j), mul(temp, A(i, l)));
          }
        } else {
          if (is_zero(A(j, l)) && is_zero(B(j, l))) continue;
          T t1 = herm ? mul(alpha, cj(B(j, l))) : mul(alpha, B(j, l));
          T t2 = herm ? cj(mul(alpha, A(j, l))) : mul(alpha, A(j, l));
          for (int64_t i = lo; i < hi; i++) {
            if (herm && i == j)
              C(j, j) = mk<T>((rp(C(j, j)) + rp(mul(A(j, l), t1))) + rp(mul(B(j, l), t2)), 0);
            else
              C(i, j) = add(add(C(i, j), mul(A(i, l), t1)), mul(B(i, l), t2));
          }
        }
      }
    } else {
      const void *col = a + j * lda;
      for (int64_t i = lo; i < hi; i++) {
        if constexpr (!two_op<Op>) {
          if (herm && i == j) {
            real_of<T> r = 0;
            for (int64_t l = 0; l < k; l++) r = r + (rp(A(l, j)) * rp(A(l, j)) + ip(A(l, j)) * ip(A(l, j)));
            real_of<T> v = rp(scale(alpha, mk<T>(r, 0)));
            C(j, j) = mk<T>(beta0 ? v : v + rp(scale(beta, mk<T>(rp(C(j, j)), 0))), 0);
            continue;
          }
          std::vector<T> t((size_t)(k > 0 ? k : 0));
          for (int64_t l = 0; l < k; l++) t[(size_t)l] = mul(herm ? cj(A(l, i)) : A(l, i), A(l, j));
          T v = scale(alpha, model_sum_k<T, Op>(t, col));
          C(i, j) = beta0 ? v : add(v, scale(beta, C(i, j)));
        } else {
          std::vector<T> t1((size_t)(k > 0 ? k : 0)), t2(t1.size());
          for (int64_t l = 0; l < k; l++) {
            t1[(size_t)l] = mul(herm ? cj(A(l, i)) : A(l, i), B(l, j));
            t2[(size_t)l] = mul(herm ? cj(B(l, i)) : B(l, i), A(l, j));
          }
          T s1, s2;
          if constexpr (std::is_same_v<T, double>) {
            s1 = sum_dsyr2k_ab(t1, peel_of(col));
            s2 = sum_even_odd(t2, peel_of(col), 8);
          } else {
            s1 = sum_even_odd(t1, peel_of(col), 4);
            s2 = sum_even_odd(t2, peel_of(col), 4);
          }
          if constexpr (herm) {
            T v1 = mul(alpha, s1), v2 = mul(cj(alpha), s2);
            if (i != j) C(i, j) = beta0 ? add(v1, v2) : add(add(scale(beta, C(i, j)), v1), v2);
            else C(j, j) = mk<T>(beta0 ? rp(v1) + rp(v2) : (beta * rp(C(j, j)) + rp(v1)) + rp(v2), 0);
          } else {
            T v = mul(alpha, add(s1, s2));
            C(i, j) = beta0 ? v : add(v, mul(beta, C(i, j)));
          }
        }
      }
    }
  }
}

// data: 0 random, 1 with zeros beside infinities and NaNs (a zero A(j, l), and for rank 2k a
// zero B(j, l) too, skips l in the column updates).
template <class T, op_kind Op>
void run_case(int set, bool upper, const char *uplo, const char *trans, int64_t n, int64_t k, sval alpha_v,
              sval beta_v, size_t off_a, bool even_ld, int data, int rot, int &failures) {
  if (failures >= max_failures) return;
  const alpha_of<T, Op> alpha = to_scalar<alpha_of<T, Op>>(alpha_v);
  const beta_of<T, Op> beta = to_scalar<beta_of<T, Op>>(beta_v);
  bool notrans = letter_is(trans, 'N');
  int64_t ar = notrans ? n : k, ac = notrans ? k : n;
  int64_t lda = odd_ld(ar) + (even_ld ? 1 : 0);
  mat<T> a(ar, ac, lda, off_a), b(two_op<Op> ? ar : 0, ac, odd_ld(ar) + 2, rot % 2 ? 8 : 0);
  a.buf.fill_random(100 + (uint64_t)rot);
  b.buf.fill_random(200 + (uint64_t)rot);
  if (data == 1 && n >= 4 && k >= 3) {
    // Row (or column) 2 of op(A) is zero at l = 1, where other rows hold Inf and NaN.
    auto at = [&](mat<T> &x, int64_t i, int64_t l) -> T & { return notrans ? x.at(i, l) : x.at(l, i); };
    at(a, 2, 1) = mk<T>(0, -0.0);
    at(a, 0, 1) = mk<T>(INFINITY, 0);
    at(a, 3, 1) = mk<T>(NAN, 1);
    if (two_op<Op>) {
      at(b, 2, 1) = mk<T>(-0.0, 0);
      at(b, 2, 2) = mk<T>(0, 0);
      at(a, 2, 2) = mk<T>(0, 0);
      at(b, 1, 2) = mk<T>(-INFINITY, 2);
      at(a, 2, 0) = mk<T>(0, 0);  // B(2, 0) is not zero: l = 0 is not skipped
      at(a, 1, 0) = mk<T>(INFINITY, INFINITY);
    }
  }
  int64_t ldc = odd_ld(n) + (rot / 2 % 2) * 2;
  size_t off_c = rot / 4 % 2 ? 8 : 0;
  mat<T> c0(n, n, ldc, off_c), got(n, n, ldc, off_c), want(n, n, ldc, off_c);
  rng r(300 + (uint64_t)rot);
  fill_c(c0, upper, is_zero(beta), r);
  got.copy_from(c0);
  want.copy_from(c0);
  call_nobuf<T, Op>(set, uplo, trans, n, k, alpha, a.ptr(), a.ld, b.ptr(), b.ld, beta, got.ptr(), ldc);
  model_nobuf<T, Op>(uplo, trans, n, k, alpha, a.ptr(), a.ld, b.ptr(), b.ld, beta, want.ptr(), ldc);
  bool past_quick = n > 0 && !((is_zero(alpha) || k == 0) && is_one(beta));
  std::string why;
  bool ok = check_against_model(upper, n, c0, got, want, herm_op<Op> && past_quick, why);
  if (ok && data == 0 && finite(alpha) && finite(beta) && past_quick)
    ok = check_reference<T, Op>(upper, notrans, n, k, alpha, a, &b, beta, c0, got, why);
  if (!ok) {
    failures++;
    ADD_FAILURE() << qor_blas_kernel_sets[set].name << " " << prec_name<T>() << op_name(Op) << "_nobufs uplo=" << uplo
                  << " trans=" << trans << " n=" << n << " k=" << k << " alpha=" << str(alpha)
                  << " beta=" << str(beta) << " A at " << off_a << " lda=" << lda << ": " << why;
  }
}

const sval pairs[][2] = {{{0.75, -0.5}, {-1.25, 0.375}},
                         {{1.5, 0.5}, {0, 0}},
                         {{-0.5, 1.5}, {1, 0}},
                         {{2, 0.25}, {0.5, -1}}};

// Every k up to three blocks past both peels, odd and even leading dimensions, A at every
// 8-byte position of a 16-byte block (and at 4 and 12 for complex single, where the sums are
// sequential).
template <class T, op_kind Op> void shape_table(int &failures) {
  std::vector<size_t> offsets = {0, 8};
  if (std::is_same_v<T, c8>) offsets = {0, 4, 8, 12};
  int rot = 0;
  for (int set = 0; set < QOR_SET_COUNT; set++)
    for (int64_t n : {1, 6})
      for (int64_t k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19, 24, 26, 33})
        for (bool upper : {true, false})
          for (const char *trans : trans_letters<T, Op>(rot))
            for (size_t off : offsets) {
              const sval *ab = pairs[rot % 4];
              run_case<T, Op>(set, upper, uplo_letter(upper, rot), trans, n, k, ab[0], ab[1], off, rot / 3 % 2 == 1, 0,
                              rot, failures);
              rot++;
            }
}

TEST(RankNobuf, RankKShapes) {
  int failures = 0;
  shape_table<double, SYRK>(failures);
  shape_table<c8, SYRK>(failures);
  shape_table<c16, SYRK>(failures);
  shape_table<c8, HERK>(failures);
}
TEST(RankNobuf, Rank2KShapes) {
  int failures = 0;
  shape_table<double, SYR2K>(failures);
  shape_table<c8, SYR2K>(failures);
  shape_table<c8, HER2K>(failures);
}

// alpha and beta from {0, -0, 1, -1, 2.5, NaN, Inf} (complex ones also (0, -0), (0, NaN) and a
// general value), and data with zeros beside Inf and NaN.
template <class T, op_kind Op> void specials(int &failures) {
  std::vector<sval> reals = {{0, 0}, {-0.0, 0}, {1, 0}, {-1, 0}, {2.5, 0}, {NAN, 0}, {INFINITY, 0}};
  std::vector<sval> cplx = reals;
  cplx.insert(cplx.end(), {{0, -0.0}, {0, NAN}, {2.5, -1.5}});
  const std::vector<sval> &alphas = is_cplx<alpha_of<T, Op>> ? cplx : reals;
  const std::vector<sval> &betas = is_cplx<beta_of<T, Op>> ? cplx : reals;
  int rot = 0;
  for (int set : {QOR_SET_DEF, QOR_SET_AVX512})
    for (const sval &al : alphas)
      for (const sval &be : betas)
        for (bool upper : {true, false})
          for (const char *trans : {"N", herm_op<Op> ? "C" : "T"})
            for (int data : {0, 1}) {
              run_case<T, Op>(set, upper, uplo_letter(upper, rot), trans, 5, 11, al, be, rot % 2 ? 8 : 0, false, data,
                              rot, failures);
              rot++;
            }
}

TEST(RankNobuf, SpecialScalarsAndData) {
  int failures = 0;
  specials<double, SYRK>(failures);
  specials<c8, SYRK>(failures);
  specials<c16, SYRK>(failures);
  specials<c8, HERK>(failures);
  specials<double, SYR2K>(failures);
  specials<c8, SYR2K>(failures);
  specials<c8, HER2K>(failures);
}

// Larger triangles: every column address twice over, both triangles.
template <class T, op_kind Op> void larger(int &failures) {
  int rot = 0;
  for (int set = 0; set < QOR_SET_COUNT; set++)
    for (bool upper : {true, false})
      for (const char *trans : trans_letters<T, Op>(rot)) {
        run_case<T, Op>(set, upper, uplo_letter(upper, rot), trans, 37, 29, {0.75, 0.25}, {-1.5, 0.5}, 8, false, 0,
                        rot, failures);
        rot++;
      }
}

TEST(RankNobuf, Larger) {
  int failures = 0;
  larger<double, SYRK>(failures);
  larger<c8, SYRK>(failures);
  larger<c16, SYRK>(failures);
  larger<c8, HERK>(failures);
  larger<double, SYR2K>(failures);
  larger<c8, SYR2K>(failures);
  larger<c8, HER2K>(failures);
}

}  // namespace
