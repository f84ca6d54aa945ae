// When scratch memory cannot be had, the drivers with an allocated work area (double and complex
// SYRK, complex single HERK, double and complex single SYR2K and HER2K) hand the call to their
// unbuffered routine: SYRK and HERK with their own arguments, SYR2K and HER2K after their beta
// step with beta one. The result is that routine's, bit for bit. The drivers with their work
// area on the stack keep to their blocked walk.
#include "driver_model.h"
#include "service/mem.h"

namespace {
using namespace rk;

struct fcase {
  int64_t n, k;
  sval alpha, beta;
};
const fcase cases[] = {{1, 3, {0.5, 0.25}, {-1.5, 0.5}}, {5, 9, {1.25, -0.5}, {0, 0}},   {70, 10, {-0.75, 1}, {1, 0}},
                       {130, 9, {2, 0}, {0.5, -0.25}},   {6, 0, {1, 0}, {2.5, 0}},      {9, 4, {0, 0}, {-2, 0}},
                       {0, 2, {1, 0}, {0, 0}},           {11, 3, {0, 0}, {1, 0}}};

// The buffers of one call, filled the same way on every run.
template <class T, op_kind Op> struct setup {
  mat<T> a, b, c;
  setup(const fcase &fc, bool upper, bool notrans, int rot)
      : a(notrans ? fc.n : fc.k, notrans ? fc.k : fc.n, odd_ld(notrans ? fc.n : fc.k), 8),
        b(two_op<Op> ? (notrans ? fc.n : fc.k) : 0, notrans ? fc.k : fc.n, odd_ld(notrans ? fc.n : fc.k) + 2, 0),
        c(fc.n, fc.n, odd_ld(fc.n), rot % 2 ? 8 : 0) {
    a.buf.fill_random(10 + (uint64_t)rot);
    b.buf.fill_random(20 + (uint64_t)rot);
    rng r(30 + (uint64_t)rot);
    fill_c(c, upper, is_zero(to_scalar<beta_of<T, Op>>(fc.beta)), r);
  }
};

// Runs every case of one routine on every set, through the driver or through its model;
// `out` collects the results in order.
template <class T, op_kind Op> void run_all(bool model, std::vector<std::vector<unsigned char>> &out) {
  int rot = 0;
  for (int set = 0; set < QOR_SET_COUNT; set++)
    for (const fcase &fc : cases)
      for (bool upper : {true, false})
        for (bool notrans : {true, false}) {
          setup<T, Op> s(fc, upper, notrans, rot++);
          auto run = model ? model_driver<T, Op> : call_driver<T, Op>;
          run(set, upper ? "U" : "L", notrans ? "N" : (herm_op<Op> ? "C" : "T"), fc.n, fc.k,
              to_scalar<alpha_of<T, Op>>(fc.alpha), s.a.ptr(), s.a.ld, s.b.ptr(), s.b.ld,
              to_scalar<beta_of<T, Op>>(fc.beta), s.c.ptr(), s.c.ld);
          out.emplace_back((unsigned char *)s.c.buf.data, (unsigned char *)(s.c.buf.data + s.c.buf.count));
        }
}

// What the unbuffered road gives: the unbuffered routine with the caller's arguments (rank k),
// or the beta step and then the unbuffered routine with beta one (rank 2k).
template <class T, op_kind Op> void expected_all(std::vector<std::vector<unsigned char>> &out) {
  int rot = 0;
  for (int set = 0; set < QOR_SET_COUNT; set++)
    for (const fcase &fc : cases)
      for (bool upper : {true, false})
        for (bool notrans : {true, false}) {
          setup<T, Op> s(fc, upper, notrans, rot++);
          const char *uplo = upper ? "U" : "L", *trans = notrans ? "N" : (herm_op<Op> ? "C" : "T");
          alpha_of<T, Op> alpha = to_scalar<alpha_of<T, Op>>(fc.alpha);
          beta_of<T, Op> beta = to_scalar<beta_of<T, Op>>(fc.beta);
          if (!two_op<Op>) {
            call_nobuf<T, Op>(set, uplo, trans, fc.n, fc.k, alpha, s.a.ptr(), s.a.ld, s.b.ptr(), s.b.ld, beta,
                              s.c.ptr(), s.c.ld);
          } else if (fc.n > 0 && !((is_zero(alpha) || fc.k == 0) && is_one(beta))) {
            model_beta_step(upper, fc.n, beta, s.c.ptr(), s.c.ld, herm_op<Op>, Op == HER2K);
            call_nobuf<T, Op>(set, uplo, trans, fc.n, fc.k, alpha, s.a.ptr(), s.a.ld, s.b.ptr(), s.b.ld,
                              mk<beta_of<T, Op>>(1, 0), s.c.ptr(), s.c.ld);
          }
          out.emplace_back((unsigned char *)s.c.buf.data, (unsigned char *)(s.c.buf.data + s.c.buf.count));
        }
}

template <class T, op_kind Op> void compare(const char *what, const std::vector<std::vector<unsigned char>> &got,
                                            const std::vector<std::vector<unsigned char>> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t q = 0; q < got.size(); q++) {
    const T *g = (const T *)got[q].data(), *w = (const T *)want[q].data();
    size_t count = got[q].size() / sizeof(T);
    for (size_t e = 0; e < count; e++)
      if (!same_value(g[e], w[e])) {
        ADD_FAILURE() << "x" << prec_name<T>() << op_name(Op) << " " << what << ", call " << q << ", element " << e
                      << ": " << str(g[e]) << ", expected " << str(w[e]);
        return;
      }
  }
}

// Under failing allocations: a routine with an allocated work area gives what the unbuffered
// road gives; one with its work area on the stack still follows its blocked walk (whatever
// road the set's GEMM takes then).
template <class T, op_kind Op, bool heap> void check_failing() {
  std::vector<std::vector<unsigned char>> got, want;
  run_all<T, Op>(false, got);
  if constexpr (heap) expected_all<T, Op>(want);
  else run_all<T, Op>(true, want);
  compare<T, Op>(heap ? "against the unbuffered road" : "against the blocked walk", got, want);
}

TEST(RankFallback, FailedAllocationTakesTheUnbufferedRoad) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  ASSERT_EQ(qor_serv_allocate(131072, 128), nullptr);
  check_failing<double, SYRK, true>();
  check_failing<c8, SYRK, true>();
  check_failing<c16, SYRK, true>();
  check_failing<c8, HERK, true>();
  check_failing<double, SYR2K, true>();
  check_failing<c8, SYR2K, true>();
  check_failing<c8, HER2K, true>();
  check_failing<float, SYRK, false>();
  check_failing<c16, HERK, false>();
  check_failing<float, SYR2K, false>();
  check_failing<c16, SYR2K, false>();
  check_failing<c16, HER2K, false>();
  qor_serv_test_fail_allocations(0);
}

// The unbuffered road is the whole update: under failing allocations every heap routine still
// meets the long-double reference.
template <class T, op_kind Op> void reference_when_failing(int &failures) {
  int rot = 0;
  for (int64_t n : {7, 130})
    for (bool upper : {true, false})
      for (bool notrans : {true, false}) {
        fcase fc = {n, 12, {0.75, -0.25}, {rot % 2 ? 0.0 : -1.5, 0.5}};
        setup<T, Op> s(fc, upper, notrans, rot++);
        mat<T> c0(n, n, s.c.ld, 0);
        mat<T> out(n, n, s.c.ld, 0);
        c0.copy_from(s.c);
        alpha_of<T, Op> alpha = to_scalar<alpha_of<T, Op>>(fc.alpha);
        beta_of<T, Op> beta = to_scalar<beta_of<T, Op>>(fc.beta);
        call_driver<T, Op>(0, upper ? "U" : "L", notrans ? "N" : (herm_op<Op> ? "C" : "T"), n, fc.k, alpha, s.a.ptr(),
                           s.a.ld, s.b.ptr(), s.b.ld, beta, s.c.ptr(), s.c.ld);
        out.copy_from(s.c);
        std::string why;
        if (!check_reference<T, Op>(upper, notrans, n, fc.k, alpha, s.a, &s.b, beta, c0, out, why) &&
            failures++ < 8)
          ADD_FAILURE() << "x" << prec_name<T>() << op_name(Op) << " n=" << n << ": " << why;
      }
}

TEST(RankFallback, UnbufferedRoadMeetsTheReference) {
  qor_serv_free_buffers();
  qor_serv_test_fail_allocations(1);
  int failures = 0;
  reference_when_failing<double, SYRK>(failures);
  reference_when_failing<c8, SYRK>(failures);
  reference_when_failing<c16, SYRK>(failures);
  reference_when_failing<c8, HERK>(failures);
  reference_when_failing<double, SYR2K>(failures);
  reference_when_failing<c8, SYR2K>(failures);
  reference_when_failing<c8, HER2K>(failures);
  qor_serv_test_fail_allocations(0);
}

}  // namespace
