// Left-side diagonal-block kernels of the real TRMM: B := alpha*op(A)*B for one triangle of order
// m and n columns of B. B is first scaled by alpha (cleared for alpha = 0, untouched for alpha =
// 1); the rows then go in pairs, in the order in which every pair needs only rows that are not
// yet overwritten, with the odd row left over coming last, and each pair two columns at a time.
//
// A pair {r, r+1} has a row u whose result does not involve the coupling element c of its 2 x 2
// diagonal block and a row v that does. Each result starts from its diagonal product (v adding
// c times the old B(u, j)) and then adds op(A)(row, k)*B(k, j) over the rows k the pair couples
// to. That sum runs in 16-byte lanes (two doubles, four floats) over consecutive k, the first
// lane starting from the start value and the others from -0 (the exact additive identity); the
// lanes are combined (double: l0 + l1; single: (l0 + l2) + (l1 + l3)) and the terms past the last
// full lane group added one by one. The grouping depends on nothing but the count, so a result
// is the same for every alignment, for either pairing of its column and whether or not a row of A
// is read from the copy below.
//
// The not-transposed forms read the rows of A: the pair's two rows are first copied into a work
// area, so that the sums run over contiguous memory. A triangle too large for the work area has
// its rows read in place instead (same results).
//
// Kernels: strmml_<form>, dtrmml_<form> and dtrmml2x2_<form> for the forms lun, lln, lut and
// llt. The two-by-two kernels are meant for even m and n; they compute exactly what the general
// double kernel computes, for every size.
#include "blas/kernels/common/trmm_kernels.h"
#include "service/helpers.h"

QOR_CLASS_BEGIN
namespace {

template <class T> constexpr int lanes = 16 / (int)sizeof(T);

template <class T> inline T lane_total(const T *l) {
  if (lanes<T> == 2) return l[0] + l[1];
  return (l[0] + l[2]) + (l[1] + l[3]);
}

// Rows u and v of op(A) over the coupled rows k: element k at p[k * stride].
template <class T> struct pair_rows {
  const T *u, *v;
  qor_int stride;
};

// t[row][c] += sum over k in [k0, k0 + len) of op(A)(row, k)*x[c][k], for the pair's two rows and
// NC columns of B.
template <class T, int NC> void pair_sums(T t[2][NC], const pair_rows<T> &r, T *const *x, qor_int k0, qor_int len) {
  constexpr int L = lanes<T>;
  T acc[2][NC][L];
  for (int h = 0; h < 2; h++)
    for (int c = 0; c < NC; c++) {
      acc[h][c][0] = t[h][c];
      for (int l = 1; l < L; l++) acc[h][c][l] = T(-0.0);
    }
  const qor_int s = r.stride;
  qor_int q = 0;
  for (; q + L <= len; q += L)
    for (int l = 0; l < L; l++) {
      const qor_int k = k0 + q + l;
      const T au = r.u[k * s], av = r.v[k * s];
      for (int c = 0; c < NC; c++) {
        acc[0][c][l] = acc[0][c][l] + au * x[c][k];
        acc[1][c][l] = acc[1][c][l] + av * x[c][k];
      }
    }
  for (int h = 0; h < 2; h++)
    for (int c = 0; c < NC; c++) t[h][c] = lane_total(acc[h][c]);
  for (; q < len; q++) {
    const qor_int k = k0 + q;
    const T au = r.u[k * s], av = r.v[k * s];
    for (int c = 0; c < NC; c++) {
      t[0][c] = t[0][c] + au * x[c][k];
      t[1][c] = t[1][c] + av * x[c][k];
    }
  }
}

// The new B(u, j) and B(v, j) of NC columns from j on.
template <class T, int NC>
void pair_step(bool unit, qor_int u, qor_int v, T c, const T *a, qor_int lda, const pair_rows<T> &r, qor_int k0,
               qor_int len, T *b, qor_int ldb, qor_int j) {
  T *x[NC];
  T t[2][NC];
  for (int h = 0; h < NC; h++) {
    x[h] = b + (j + h) * ldb;
    const T bu = x[h][u], bv = x[h][v];
    t[0][h] = unit ? bu : a[u + u * lda] * bu;
    t[1][h] = (unit ? bv : a[v + v * lda] * bv) + c * bu;
  }
  pair_sums<T, NC>(t, r, x, k0, len);
  for (int h = 0; h < NC; h++) x[h][u] = t[0][h], x[h][v] = t[1][h];
}

// W: columns of the work area of the not-transposed forms.
template <class T, bool Upper, bool Trans, qor_int W>
void trmml(const char *diag, qor_int m, qor_int n, const T *palpha, const T *a, qor_int lda, T *b, qor_int ldb) {
  if (n == 0) return;
  const T alpha = *palpha;
  if (alpha == 0) {
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = 0;
    return;
  }
  if (!(alpha == 1))
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) b[i + j * ldb] = alpha * b[i + j * ldb];
  const bool unit = qor_serv_lsame(diag, "U", 1, 1) == 1;
  // Top down when op(A) is upper triangular: a row needs only the rows below it.
  const bool down = Upper != Trans;
  T work[2][Trans ? 1 : W];
  for (qor_int p = 0; p + 1 < m; p += 2) {
    const qor_int r = down ? p : m - 2 - p;
    const qor_int u = down ? r + 1 : r, v = down ? r : r + 1;
    const qor_int k0 = down ? r + 2 : 0, len = down ? m - r - 2 : r;
    const T c = Upper ? a[r + (r + 1) * lda] : a[r + 1 + r * lda];
    pair_rows<T> rows;
    if (Trans) {
      rows = {a + u * lda, a + v * lda, 1};
    } else if (m <= W) {
      for (qor_int k = k0; k < k0 + len; k++) work[0][k] = a[u + k * lda], work[1][k] = a[v + k * lda];
      rows = {work[0], work[1], 1};
    } else {
      rows = {a + u, a + v, lda};
    }
    qor_int j = 0;
    for (; j + 1 < n; j += 2) pair_step<T, 2>(unit, u, v, c, a, lda, rows, k0, len, b, ldb, j);
    if (j < n) pair_step<T, 1>(unit, u, v, c, a, lda, rows, k0, len, b, ldb, j);
  }
  if (m % 2 && !unit) {
    const qor_int i = down ? m - 1 : 0;
    const T d = a[i + i * lda];
    for (qor_int j = 0; j < n; j++) b[i + j * ldb] = d * b[i + j * ldb];
  }
}

}  // namespace
QOR_CLASS_END

#define QOR_TRMML(name, T, upper, trans, w)                                                                \
  QOR_TRMM_LEFT(name, T) {                                                                                \
    qor::QOR_CLASS::trmml<T, upper, trans, w>(diag, *m, *n, alpha, a, *lda, b, *ldb);                        \
  }
QOR_TRMML(strmml_lun, float, true, false, 1024)
QOR_TRMML(strmml_lln, float, false, false, 128)
QOR_TRMML(strmml_lut, float, true, true, 1)
QOR_TRMML(strmml_llt, float, false, true, 1)
QOR_TRMML(dtrmml_lun, double, true, false, 128)
QOR_TRMML(dtrmml_lln, double, false, false, 128)
QOR_TRMML(dtrmml_lut, double, true, true, 1)
QOR_TRMML(dtrmml_llt, double, false, true, 1)
QOR_TRMML(dtrmml2x2_lun, double, true, false, 128)
QOR_TRMML(dtrmml2x2_lln, double, false, false, 128)
QOR_TRMML(dtrmml2x2_lut, double, true, true, 1)
QOR_TRMML(dtrmml2x2_llt, double, false, true, 1)
