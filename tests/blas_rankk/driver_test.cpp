// The blocked SYRK, HERK, SYR2K and HER2K drivers of every kernel set: bit for bit against the
// model of their walk over shapes that cross every block size, every option letter, special
// alpha and beta, NaN and infinity in the data; against a long-double reference; the quick
// returns and the scaling-only road of the GEMMT drivers.
#include "driver_model.h"

namespace {
using namespace rk;

const int max_failures = 8;

// Runs one call on set `set` and on the model, and compares.
template <class T, op_kind Op>
void run_case(int set, bool upper, const char *uplo, const char *trans, int64_t n, int64_t k, sval alpha_v,
              sval beta_v, int rot, bool poison, int &failures) {
  if (failures >= max_failures) return;
  const alpha_of<T, Op> alpha = to_scalar<alpha_of<T, Op>>(alpha_v);
  const beta_of<T, Op> beta = to_scalar<beta_of<T, Op>>(beta_v);
  bool notrans = letter_is(trans, 'N');
  int64_t ar = notrans ? n : k, ac = notrans ? k : n;
  size_t off_a = rot % 2 ? 8 : 0, off_b = rot / 2 % 2 ? 8 : 0, off_c = rot / 4 % 2 ? 8 : 0;
  mat<T> a(ar, ac, odd_ld(ar), off_a), b(two_op<Op> ? ar : 0, ac, odd_ld(ar) + 2, off_b);
  a.buf.fill_random(1000 + (uint64_t)rot);
  b.buf.fill_random(2000 + (uint64_t)rot);
  if (poison && a.buf.count > 3) {
    a.buf[a.buf.count / 2] = mk<T>(NAN, 1);
    a.buf[a.buf.count / 3] = mk<T>(INFINITY, -INFINITY);
    a.buf[1] = mk<T>(0, 0);
    if (b.buf.count > 3) b.buf[b.buf.count / 4] = mk<T>(-INFINITY, NAN);
  }
  int64_t ldc = odd_ld(n) + (rot / 8 % 2) * 2;
  mat<T> c0(n, n, ldc, off_c), got(n, n, ldc, off_c), want(n, n, ldc, off_c);
  rng r(3000 + (uint64_t)rot);
  fill_c(c0, upper, is_zero(beta), r);
  got.copy_from(c0);
  want.copy_from(c0);
  call_driver<T, Op>(set, uplo, trans, n, k, alpha, a.ptr(), a.ld, b.ptr(), b.ld, beta, got.ptr(), ldc);
  model_driver<T, Op>(set, uplo, trans, n, k, alpha, a.ptr(), a.ld, b.ptr(), b.ld, beta, want.ptr(), ldc);
  bool past_quick = n > 0 && !((is_zero(alpha) || k == 0) && is_one(beta));
  std::string why;
  bool ok = check_against_model(upper, n, c0, got, want, herm_op<Op> && past_quick, why);
  // The long-double reference on the generic set and the two widest classes (the others are
  // held to the same walk by the model).
  bool reference_set = set == QOR_SET_DEF || set == QOR_SET_AVX2 || set == QOR_SET_AVX512;
  if (ok && reference_set && !poison && finite(alpha) && finite(beta) && past_quick)
    ok = check_reference<T, Op>(upper, notrans, n, k, alpha, a, &b, beta, c0, got, why);
  if (!ok) {
    failures++;
    ADD_FAILURE() << qor_blas_kernel_sets[set].name << " x" << prec_name<T>() << op_name(Op) << " uplo=" << uplo
                  << " trans=" << trans << " n=" << n << " k=" << k << " alpha=" << str(alpha)
                  << " beta=" << str(beta) << " offsets " << off_a << "/" << off_b << "/" << off_c
                  << " ldc=" << ldc << ": " << why;
  }
}

// Shapes crossing every block size (32, 64, 128), the short blocks of 3 to 5 columns, zero k,
// and the chunks of 32 in k of complex double HERK.
const int64_t shapes[][2] = {{0, 3},   {1, 1},   {3, 2},   {4, 1},   {5, 3},   {31, 3},  {32, 2},  {33, 4},
                             {63, 2},  {64, 3},  {65, 2},  {67, 3},  {100, 3}, {127, 2}, {128, 3}, {129, 2},
                             {131, 3}, {200, 5}, {260, 3}, {40, 0},  {33, 33}, {35, 65}, {7, 40}};

// Everyday scalars, including beta zero (C prefilled with NaN) and beta one.
const sval pairs[][2] = {{{0.75, -0.5}, {-1.25, 0.375}},
                         {{1, 0}, {0, 0}},
                         {{-0.5, 1.5}, {1, 0}},
                         {{2, 0.25}, {0.5, -1}}};

template <class T, op_kind Op> void shape_table(int &failures) {
  int rot = 0;
  for (int set = 0; set < QOR_SET_COUNT; set++)
    for (const auto &s : shapes)
      for (bool upper : {true, false})
        for (const char *trans : trans_letters<T, Op>(rot)) {
          const sval *ab = pairs[rot % 4];
          run_case<T, Op>(set, upper, uplo_letter(upper, rot), trans, s[0], s[1], ab[0], ab[1], rot, false, failures);
          rot++;
        }
}

TEST(RankDrivers, SyrkShapes) {
  int failures = 0;
  shape_table<float, SYRK>(failures);
  shape_table<double, SYRK>(failures);
  shape_table<c8, SYRK>(failures);
  shape_table<c16, SYRK>(failures);
}
TEST(RankDrivers, HerkShapes) {
  int failures = 0;
  shape_table<c8, HERK>(failures);
  shape_table<c16, HERK>(failures);
}
TEST(RankDrivers, Syr2kShapes) {
  int failures = 0;
  shape_table<float, SYR2K>(failures);
  shape_table<double, SYR2K>(failures);
  shape_table<c8, SYR2K>(failures);
  shape_table<c16, SYR2K>(failures);
}
TEST(RankDrivers, Her2kShapes) {
  int failures = 0;
  shape_table<c8, HER2K>(failures);
  shape_table<c16, HER2K>(failures);
}

// alpha and beta from {0, -0, 1, -1, 2.5, NaN, Inf} (complex ones also (0, -0), which is zero,
// (0, NaN), which is not, and a general value), on a shape that crosses every block size.
template <class T, op_kind Op> void special_scalars(int &failures) {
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
          for (const char *trans : {"N", herm_op<Op> ? "C" : "T"}) {
            run_case<T, Op>(set, upper, uplo_letter(upper, rot), trans, 130, 2, al, be, rot, false, failures);
            rot++;
          }
}

TEST(RankDrivers, SpecialScalars) {
  int failures = 0;
  special_scalars<float, SYRK>(failures);
  special_scalars<double, SYRK>(failures);
  special_scalars<c8, SYRK>(failures);
  special_scalars<c16, SYRK>(failures);
  special_scalars<c8, HERK>(failures);
  special_scalars<c16, HERK>(failures);
}
TEST(RankDrivers, SpecialScalarsTwoK) {
  int failures = 0;
  special_scalars<float, SYR2K>(failures);
  special_scalars<double, SYR2K>(failures);
  special_scalars<c8, SYR2K>(failures);
  special_scalars<c16, SYR2K>(failures);
  special_scalars<c8, HER2K>(failures);
  special_scalars<c16, HER2K>(failures);
}

// NaN and infinity in A and B reach C as the walk says (a zero there changes nothing).
template <class T, op_kind Op> void poisoned(int &failures) {
  int rot = 0;
  for (int set = 0; set < QOR_SET_COUNT; set++)
    for (int64_t n : {5, 70, 133})
      for (bool upper : {true, false})
        for (const char *trans : {"N", herm_op<Op> ? "C" : "T"}) {
          run_case<T, Op>(set, upper, uplo_letter(upper, rot), trans, n, 6, {0.5, 0.25}, {-2, 0.5}, rot, true, failures);
          rot++;
        }
}

TEST(RankDrivers, NanInfData) {
  int failures = 0;
  poisoned<float, SYRK>(failures);
  poisoned<double, SYRK>(failures);
  poisoned<c8, SYRK>(failures);
  poisoned<c16, SYRK>(failures);
  poisoned<c8, HERK>(failures);
  poisoned<c16, HERK>(failures);
  poisoned<float, SYR2K>(failures);
  poisoned<double, SYR2K>(failures);
  poisoned<c8, SYR2K>(failures);
  poisoned<c16, SYR2K>(failures);
  poisoned<c8, HER2K>(failures);
  poisoned<c16, HER2K>(failures);
}

// n = 0, alpha = 0 with beta = 1 (A and B null: not read) and k = 0 with beta = 1 leave all of C
// as it was, a Hermitian diagonal's imaginary parts included. alpha = 0 otherwise only scales
// the triangle, A and B null (the road of the GEMMT drivers, lda = n).
template <class T, op_kind Op> void quick_and_scaling(int set) {
  const int64_t n = 9;
  rng r(77);
  for (bool upper : {true, false}) {
    mat<T> c0(n, n, n + 2, 8), c(n, n, n + 2, 8), a(n, 4, n, 0);
    fill_c(c0, upper, false, r);
    a.buf.fill_random(5);
    auto untouched = [&](const char *what) {
      for (size_t q = 0; q < c.buf.count; q++)
        if (!same_bits(c.buf[q], c0.buf[q])) {
          ADD_FAILURE() << qor_blas_kernel_sets[set].name << " x" << prec_name<T>() << op_name(Op) << " " << what
                        << ": element " << q << " changed";
          return;
        }
    };
    const alpha_of<T, Op> zero_a = mk<alpha_of<T, Op>>(0, 0), two_a = mk<alpha_of<T, Op>>(2, 0);
    const beta_of<T, Op> one_b = mk<beta_of<T, Op>>(1, 0);
    c.copy_from(c0);
    call_driver<T, Op>(set, upper ? "U" : "L", "N", 0, 4, two_a, a.ptr(), n, a.ptr(), n, one_b, c.ptr(), n + 2);
    untouched("n = 0");
    call_driver<T, Op>(set, upper ? "U" : "L", "T", n, 4, zero_a, nullptr, 4, nullptr, 4, one_b, c.ptr(), n + 2);
    untouched("alpha = 0, beta = 1");
    call_driver<T, Op>(set, upper ? "U" : "L", "N", n, 0, two_a, a.ptr(), n, a.ptr(), n, one_b, c.ptr(), n + 2);
    untouched("k = 0, beta = 1");
    for (double bv : {0.0, 2.0, -0.5}) {
      const beta_of<T, Op> beta = mk<beta_of<T, Op>>(bv, 0);
      mat<T> s0(n, n, n + 2, 8), got(n, n, n + 2, 8), want(n, n, n + 2, 8);
      fill_c(s0, upper, bv == 0, r);
      got.copy_from(s0);
      want.copy_from(s0);
      call_driver<T, Op>(set, upper ? "u" : "l", "N", n, 4, zero_a, nullptr, n, nullptr, n, beta, got.ptr(), n + 2);
      model_beta_step(upper, n, beta, want.ptr(), n + 2, herm_op<Op>, Op == HER2K);
      std::string why;
      if (!check_against_model(upper, n, s0, got, want, herm_op<Op>, why))
        ADD_FAILURE() << qor_blas_kernel_sets[set].name << " x" << prec_name<T>() << op_name(Op)
                      << " alpha = 0, beta = " << bv << ": " << why;
    }
  }
}

TEST(RankDrivers, QuickReturnsAndScalingOnly) {
  for (int set = 0; set < QOR_SET_COUNT; set++) {
    quick_and_scaling<float, SYRK>(set);
    quick_and_scaling<double, SYRK>(set);
    quick_and_scaling<c8, SYRK>(set);
    quick_and_scaling<c16, SYRK>(set);
    quick_and_scaling<c8, HERK>(set);
    quick_and_scaling<c16, HERK>(set);
    quick_and_scaling<float, SYR2K>(set);
    quick_and_scaling<double, SYR2K>(set);
    quick_and_scaling<c8, SYR2K>(set);
    quick_and_scaling<c16, SYR2K>(set);
    quick_and_scaling<c8, HER2K>(set);
    quick_and_scaling<c16, HER2K>(set);
  }
}

}  // namespace
