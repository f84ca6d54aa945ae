// Copies and swaps. Elements move as raw words (integer loads and stores), so NaN payloads,
// signalling NaNs and signed zeros pass unchanged: nothing is converted.
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// Single copy: element k of x to element k of y. With increments both 1 or both -1 the n
// elements go from x and y upward by 128-bit blocks when the two vectors reach a boundary
// together, or when one is on a boundary and the other 8 bytes off it; every other case runs
// the strided path, which loads four elements before storing them, then two, then one.
static void scopy(qor_int n, const float *x, qor_int incx, float *y, qor_int incy) {
  if (n <= 0) return;
  const uint32_t *xs = (const uint32_t *)x;
  uint32_t *ys = (uint32_t *)y;
  if ((incx == 1 && incy == 1) || (incx == -1 && incy == -1)) {
    unsigned ox = off16(x), oy = off16(y);
    bool together = ox == oy && ox % 4 == 0;
    bool shifted = (ox == 0 && oy == 8) || (ox == 8 && oy == 0);
    if (together || shifted) {
      qor_int i = together ? peel16(y, 4, n) : 0;
      for (qor_int k = 0; k < i; k++) stu(ys + k, ldu(xs + k));
      for (; i + 16 <= n; i += 16) {
        __m128i a = _mm_loadu_si128((const __m128i *)(xs + i));
        __m128i b = _mm_loadu_si128((const __m128i *)(xs + i + 4));
        __m128i c = _mm_loadu_si128((const __m128i *)(xs + i + 8));
        __m128i d = _mm_loadu_si128((const __m128i *)(xs + i + 12));
        _mm_storeu_si128((__m128i *)(ys + i), a);
        _mm_storeu_si128((__m128i *)(ys + i + 4), b);
        _mm_storeu_si128((__m128i *)(ys + i + 8), c);
        _mm_storeu_si128((__m128i *)(ys + i + 12), d);
      }
      for (; i + 4 <= n; i += 4)
        _mm_storeu_si128((__m128i *)(ys + i), _mm_loadu_si128((const __m128i *)(xs + i)));
      for (; i < n; i++) stu(ys + i, ldu(xs + i));
      return;
    }
  }
  const uint32_t *px = first_elem(xs, n, incx);
  uint32_t *py = first_elem(ys, n, incy);
  qor_int k = 0;
  for (; k + 4 <= n; k += 4) {
    uint32_t a = ldu(px), b = ldu(px + incx), c = ldu(px + 2 * incx), d = ldu(px + 3 * incx);
    stu(py, a);
    stu(py + incy, b);
    stu(py + 2 * incy, c);
    stu(py + 3 * incy, d);
    px += 4 * incx;
    py += 4 * incy;
  }
  if (k + 2 <= n) {
    uint32_t a = ldu(px), b = ldu(px + incx);
    stu(py, a);
    stu(py + incy, b);
    px += 2 * incx;
    py += 2 * incy;
    k += 2;
  }
  if (k < n) stu(py, ldu(px));
}

// Complex copy, increments other than (1, 1): each element as two raw words of the real type,
// two elements per step in ascending k, then a last one.
template <class W> static void copy_pairs(qor_int n, const W *x, qor_int incx, W *y, qor_int incy) {
  const W *px = first_elem(x, n, 2 * incx);
  W *py = first_elem(y, n, 2 * incy);
  qor_int k = 0;
  for (; k + 2 <= n; k += 2) {
    W a0 = ldu(px), a1 = ldu(px + 1), b0 = ldu(px + 2 * incx), b1 = ldu(px + 2 * incx + 1);
    stu(py, a0);
    stu(py + 1, a1);
    stu(py + 2 * incy, b0);
    stu(py + 2 * incy + 1, b1);
    px += 4 * incx;
    py += 4 * incy;
  }
  if (k < n) {
    W a0 = ldu(px), a1 = ldu(px + 1);
    stu(py, a0);
    stu(py + 1, a1);
  }
}

// Swap of elements of W (raw words of the element's size): each pair x_k, y_k loaded and stored
// crosswise. Increments equal and 1 or -1: the n elements from x and y upward, single elements
// until y reaches a 16-byte boundary, then 128-bit blocks; otherwise ascending k by the
// addressing convention, unrolled by Unroll.
template <class W, int Unroll> static void swap_words(qor_int n, W *x, qor_int incx, W *y, qor_int incy) {
  if (n <= 0) return;
  if (incx == incy && (incx == 1 || incx == -1)) {
    const qor_int per = 16 / sizeof(W);
    qor_int i = peel16(y, sizeof(W), n);
    for (qor_int k = 0; k < i; k++) {
      W a = ldu(x + k), b = ldu(y + k);
      stu(x + k, b);
      stu(y + k, a);
    }
    for (; i + 4 * per <= n; i += 4 * per)
      for (qor_int j = i; j < i + 4 * per; j += per) {
        __m128i a = _mm_loadu_si128((const __m128i *)(x + j)), b = _mm_load_si128((const __m128i *)(y + j));
        _mm_storeu_si128((__m128i *)(x + j), b);
        _mm_store_si128((__m128i *)(y + j), a);
      }
    for (; i + per <= n; i += per) {
      __m128i a = _mm_loadu_si128((const __m128i *)(x + i)), b = _mm_load_si128((const __m128i *)(y + i));
      _mm_storeu_si128((__m128i *)(x + i), b);
      _mm_store_si128((__m128i *)(y + i), a);
    }
    for (; i < n; i++) {
      W a = ldu(x + i), b = ldu(y + i);
      stu(x + i, b);
      stu(y + i, a);
    }
    return;
  }
  W *px = first_elem(x, n, incx), *py = first_elem(y, n, incy);
  auto exch = [&]() {
    W a = ldu(px), b = ldu(py);
    stu(px, b);
    stu(py, a);
    px += incx;
    py += incy;
  };
  qor_int k = 0;
  for (; k + Unroll <= n; k += Unroll)
    for (int j = 0; j < Unroll; j++) exch();
  for (; k < n; k++) exch();
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

QOR_KERNEL_API void QOR_BLAS_NAME(xscopy)(const qor_int *n, const float *x, const qor_int *incx, float *y,
                                        const qor_int *incy) {
  scopy(*n, x, *incx, y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xccopy)(const qor_int *n, const qor_complex8 *x, const qor_int *incx,
                                        qor_complex8 *y, const qor_int *incy) {
  if (*n <= 0) return;
  if (*incx == 1 && *incy == 1) {
    scopy(2 * *n, parts(x), 1, parts(y), 1);
    return;
  }
  copy_pairs(*n, (const uint32_t *)x, *incx, (uint32_t *)y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xzcopy)(const qor_int *n, const qor_complex16 *x, const qor_int *incx,
                                        qor_complex16 *y, const qor_int *incy) {
  if (*n <= 0) return;
  if (*incx == 1 && *incy == 1) {
    qor_int n2 = 2 * *n, one = 1;
    QOR_BLAS_NAME(xdcopy)(&n2, parts(x), &one, parts(y), &one);
    return;
  }
  copy_pairs(*n, (const uint64_t *)x, *incx, (uint64_t *)y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xsswap)(const qor_int *n, float *x, const qor_int *incx, float *y,
                                        const qor_int *incy) {
  swap_words<uint32_t, 5>(*n, (uint32_t *)x, *incx, (uint32_t *)y, *incy);
}
QOR_KERNEL_API void QOR_BLAS_NAME(xcswap)(const qor_int *n, qor_complex8 *x, const qor_int *incx,
                                        qor_complex8 *y, const qor_int *incy) {
  swap_words<uint64_t, 4>(*n, (uint64_t *)x, *incx, (uint64_t *)y, *incy);
}
