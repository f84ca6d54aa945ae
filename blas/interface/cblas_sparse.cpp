// The sparse level-1 routines: a compressed vector (values x[0..nz-1] at the 0-based positions
// indx[0..nz-1] of a dense y) against the dense vector. Each is one plain loop of its own, no
// front end, kernel or trace. Elements are visited in order and each is read and written before
// the next is read, so a repeated index accumulates (axpyi, roti) or the last value wins (sctr).
#include "blas/interface/cblas_frame.h"

namespace qor {
namespace cblas {
namespace {

template <class T>
void axpyi_real(int nz, T alpha, const T *x, const int *indx, T *y) {
  // A NaN alpha is not equal to 0 and runs.
  if (nz <= 0 || alpha == 0) return;
  for (int i = 0; i < nz; ++i) y[indx[i]] = x[i] * alpha + y[indx[i]];
}

template <class E>
void axpyi_complex(int nz, const void *alpha, const void *x, const int *indx, void *y) {
  if (nz <= 0) return;
  E a;
  memcpy(&a, alpha, sizeof a);
  if (a.re == 0 && a.im == 0) return;
  const E *v = static_cast<const E *>(x);
  E *w = static_cast<E *>(y);
  for (int i = 0; i < nz; ++i) {
    E &t = w[indx[i]];
    const E s = v[i];
    const E r = {(a.re * s.re + t.re) - a.im * s.im, (a.re * s.im + t.im) + a.im * s.re};
    t = r;
  }
}

template <class T>
T doti(int nz, const T *x, const int *indx, const T *y) {
  T sum = 0;
  for (int i = 0; i < nz; ++i) sum += x[i] * y[indx[i]];
  return sum;
}

// Gathers, scatters and the zeroing copy move whole elements without reading them as numbers.
template <class E>
void gthr(int nz, const void *y, void *x, const int *indx) {
  const E *src = static_cast<const E *>(y);
  E *dst = static_cast<E *>(x);
  for (int i = 0; i < nz; ++i) dst[i] = src[indx[i]];
}

template <class E>
void gthrz(int nz, void *y, void *x, const int *indx) {
  E *src = static_cast<E *>(y);
  E *dst = static_cast<E *>(x);
  for (int i = 0; i < nz; ++i) {
    dst[i] = src[indx[i]];
    memset(&src[indx[i]], 0, sizeof(E));
  }
}

template <class E>
void sctr(int nz, const void *x, const int *indx, void *y) {
  const E *src = static_cast<const E *>(x);
  E *dst = static_cast<E *>(y);
  for (int i = 0; i < nz; ++i) dst[indx[i]] = src[i];
}

template <class T>
void roti(int nz, T *x, const int *indx, T *y, T c, T s) {
  if (nz <= 0 || (c == 1 && s == 0)) return;
  for (int i = 0; i < nz; ++i) {
    const T t = x[i], u = y[indx[i]];
    x[i] = c * t + s * u;
    y[indx[i]] = c * u - s * t;
  }
}

}  // namespace
}  // namespace cblas
}  // namespace qor

namespace qc = qor::cblas;

QOR_API void cblas_saxpyi(const int nz, const float alpha, const float *x, const int *indx,
                          float *y) {
  qc::axpyi_real(nz, alpha, x, indx, y);
}
QOR_API void cblas_daxpyi(const int nz, const double alpha, const double *x, const int *indx,
                          double *y) {
  qc::axpyi_real(nz, alpha, x, indx, y);
}
QOR_API void cblas_caxpyi(const int nz, const void *alpha, const void *x, const int *indx,
                          void *y) {
  qc::axpyi_complex<qor_complex8>(nz, alpha, x, indx, y);
}
QOR_API void cblas_zaxpyi(const int nz, const void *alpha, const void *x, const int *indx,
                          void *y) {
  qc::axpyi_complex<qor_complex16>(nz, alpha, x, indx, y);
}

QOR_API float cblas_sdoti(const int nz, const float *x, const int *indx, const float *y) {
  return qc::doti(nz, x, indx, y);
}
QOR_API double cblas_ddoti(const int nz, const double *x, const int *indx, const double *y) {
  return qc::doti(nz, x, indx, y);
}

// T: the element type of the C prototype; E: the element moved.
#define QOR_CBLAS_GTHR(name, T, E)                                                              \
  QOR_API void cblas_##name(const int nz, const T *y, T *x, const int *indx) {                  \
    qc::gthr<E>(nz, y, x, indx);                                                                \
  }
QOR_CBLAS_GTHR(sgthr, float, float)
QOR_CBLAS_GTHR(dgthr, double, double)
QOR_CBLAS_GTHR(cgthr, void, qor_complex8)
QOR_CBLAS_GTHR(zgthr, void, qor_complex16)

#define QOR_CBLAS_GTHRZ(name, T, E)                                                             \
  QOR_API void cblas_##name(const int nz, T *y, T *x, const int *indx) {                        \
    qc::gthrz<E>(nz, y, x, indx);                                                               \
  }
QOR_CBLAS_GTHRZ(sgthrz, float, float)
QOR_CBLAS_GTHRZ(dgthrz, double, double)
QOR_CBLAS_GTHRZ(cgthrz, void, qor_complex8)
QOR_CBLAS_GTHRZ(zgthrz, void, qor_complex16)

#define QOR_CBLAS_SCTR(name, T, E)                                                              \
  QOR_API void cblas_##name(const int nz, const T *x, const int *indx, T *y) {                  \
    qc::sctr<E>(nz, x, indx, y);                                                                \
  }
QOR_CBLAS_SCTR(ssctr, float, float)
QOR_CBLAS_SCTR(dsctr, double, double)
QOR_CBLAS_SCTR(csctr, void, qor_complex8)
QOR_CBLAS_SCTR(zsctr, void, qor_complex16)

QOR_API void cblas_sroti(const int nz, float *x, const int *indx, float *y, const float c,
                         const float s) {
  qc::roti(nz, x, indx, y, c, s);
}
QOR_API void cblas_droti(const int nz, double *x, const int *indx, double *y, const double c,
                         const double s) {
  qc::roti(nz, x, indx, y, c, s);
}
