// x-level TRMM of every precision: B := alpha*op(A)*B (side 'L') or alpha*B*op(A), in place and
// without scratch memory. n = 0 returns at once; alpha = 0 clears B without reading it or A.
// Otherwise the triangle is walked in large diagonal blocks: each block of B is multiplied by its
// diagonal block through the first blocking level of the precision, then the rows or columns of B
// that the walk has not reached yet are added with the set's GEMM (the caller's alpha, beta one).
// Alpha thus reaches each of the two partial products, never their sum.
#include "blas/kernels/common/trmm_kernels.h"
#include "blas/kernels/common/trsm_level.h"

QOR_CLASS_BEGIN
namespace {

typedef qor_complex8 c8;
typedef qor_complex16 c16;

#define QOR_L1(p, T) trsm_leaf_std<T, QOR_BLAS_NAME(p##trmm_l1)>
// Chunk / block sizes. Real: LUN, LLN, LUT, LLT, RUN, RLN, RUT, RLT; complex adds the conjugate
// transposes LUC, LLC, RUC, RLC. A GEMM update is made only when it has something to add.
const walk_case<float> s_cases[8] = {
    {1024, 512, QOR_L1(s, float), false}, {1024, 512, QOR_L1(s, float), false},
    {1024, 512, QOR_L1(s, float), false}, {1024, 256, QOR_L1(s, float), false},
    {1024, 128, QOR_L1(s, float), false}, {1024, 128, QOR_L1(s, float), false},
    {1024, 128, QOR_L1(s, float), false}, {512, 256, QOR_L1(s, float), false}};
const walk_case<double> d_cases[8] = {
    {2048, 256, QOR_L1(d, double), false}, {2048, 256, QOR_L1(d, double), false},
    {1024, 256, QOR_L1(d, double), false}, {1024, 512, QOR_L1(d, double), false},
    {1024, 128, QOR_L1(d, double), false}, {1024, 128, QOR_L1(d, double), false},
    {1024, 128, QOR_L1(d, double), false}, {1024, 128, QOR_L1(d, double), false}};
const walk_case<c8> c_cases[12] = {
    {1024, 256, QOR_L1(c, c8), false}, {1024, 256, QOR_L1(c, c8), false}, {1024, 256, QOR_L1(c, c8), false},
    {1024, 256, QOR_L1(c, c8), false}, {1024, 128, QOR_L1(c, c8), false}, {1024, 128, QOR_L1(c, c8), false},
    {1024, 128, QOR_L1(c, c8), false}, {1024, 128, QOR_L1(c, c8), false}, {1024, 256, QOR_L1(c, c8), false},
    {1024, 128, QOR_L1(c, c8), false}, {1024, 256, QOR_L1(c, c8), false}, {1024, 128, QOR_L1(c, c8), false}};
const walk_case<c16> z_cases[12] = {
    {512, 128, QOR_L1(z, c16), false},  {512, 128, QOR_L1(z, c16), false},  {1024, 128, QOR_L1(z, c16), false},
    {512, 128, QOR_L1(z, c16), false},  {1024, 128, QOR_L1(z, c16), false}, {1024, 128, QOR_L1(z, c16), false},
    {1024, 64, QOR_L1(z, c16), false},  {1024, 128, QOR_L1(z, c16), false}, {1024, 128, QOR_L1(z, c16), false},
    {1024, 128, QOR_L1(z, c16), false}, {1024, 64, QOR_L1(z, c16), false},  {1024, 128, QOR_L1(z, c16), false}};
#undef QOR_L1

inline const walk_case<float> *cases(const float *) { return s_cases; }
inline const walk_case<double> *cases(const double *) { return d_cases; }
inline const walk_case<c8> *cases(const c8 *) { return c_cases; }
inline const walk_case<c16> *cases(const c16 *) { return z_cases; }

// The complex members compare the first character with both cases of the letter directly.
inline bool letter(const char *s, char upper) { return *s == upper || *s == upper - 'A' + 'a'; }

template <class T>
void xtrmm(const char *side, const char *uplo, const char *transa, const char *diag, qor_int m, qor_int n,
           const T *palpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  walk_args<T> w;
  if (is_complex_v<T>) {
    w.left = letter(side, 'L'), w.upper = letter(uplo, 'U'), w.trans = !letter(transa, 'N');
  } else {
    w.left = trsm_lsame(side, "L"), w.upper = trsm_lsame(uplo, "U"), w.trans = !trsm_lsame(transa, "N");
  }
  const bool conj = is_complex_v<T> && letter(transa, 'C');
  if (n == 0) return;
  if (is_zero(*palpha)) {
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = zero<T>();
    return;
  }
  w.side = side, w.uplo = uplo, w.transa = transa, w.diag = diag;
  w.m = m, w.n = n;
  w.alpha = palpha, w.gemm_alpha = palpha;
  w.gemm_trans = is_complex_v<T> ? (conj ? "C" : "T") : "Transpose";
  w.gemm_none = is_complex_v<T> ? "N" : "No transpose";
  w.a = a, w.lda = lda, w.b = b, w.ldb = ldb;
  walk(WALK_MULTIPLY, cases(a)[walk_case_index(w.left, w.upper, w.trans, conj)], w);
}

}  // namespace
QOR_CLASS_END

#define QOR_XTRMM(name, T)                                                                       \
  QOR_KERNEL_API void QOR_BLAS_NAME(name)(const char *side, const char *uplo, const char *transa,  \
                                        const char *diag, const qor_int *m, const qor_int *n,      \
                                        const T *alpha, const T *a, const qor_int *lda, T *b,      \
                                        const qor_int *ldb, int side_len, int uplo_len,            \
                                        int transa_len, int diag_len) {                            \
    qor::QOR_CLASS::xtrmm(side, uplo, transa, diag, *m, *n, alpha, a, *lda, b, *ldb);              \
  }
QOR_XTRMM(xstrmm, float)
QOR_XTRMM(xdtrmm, double)
QOR_XTRMM(xctrmm, qor_complex8)
QOR_XTRMM(xztrmm, qor_complex16)
