// Index of the first element of largest or smallest magnitude, for vectors without NaN.
//
// Element 1 sets the running extreme M. The bulk then runs in L lanes (2 for double and double
// complex, 4 for single and single complex), element g of each group of L going to lane g; a
// lane takes an element only when its magnitude is strictly beyond the lane's extreme, and
// records its index (the lanes start from M and a sentinel index). The lanes are merged once:
// the extreme of the lanes, and the smallest index among the lanes that hold it, unless no lane
// moved. Elements outside the lanes are compared one by one in index order. Ties therefore go
// to the first index whatever the cut, so for NaN-free data the result is the first extreme.
//
// Every comparison that decides a replacement is a signalling one (it raises the
// invalid-operation flag for any NaN operand), and with n >= 2 every magnitude, the first one
// included, takes part in one, so a NaN anywhere raises the flag for the calling search.
//
// Unit stride: the lanes begin at the first element from element 2 on that lies on a 16-byte
// boundary; the elements before it are compared one by one first. A vector whose element 2 is
// not aligned to the element's natural boundary has no lanes. Other strides: elements 2 to
// 1 + L*floor((n-1)/L) go to the lanes.
#include "blas/kernels/common/iamax_nonan.h"
#include "blas/kernels/common/level1_lanes.h"

QOR_CLASS_BEGIN
using namespace level1;

// Lanes not moved keep this index.
static const qor_int iamax_sentinel = INT64_MAX;

// Magnitudes in the element's precision, the sign bits cleared.
template <class T> static inline real_t<T> magnitude(const T *p) {
  T v = ldu(p);
  if constexpr (is_complex_v<T>)
    return rabs(v.re) + rabs(v.im);
  else
    return rabs(v);
}

// Signalling strict comparisons (comiss/comisd raise invalid on a quiet NaN too).
static inline bool beyond(bool max, float v, float m) {
  return max ? _mm_comigt_ss(_mm_set_ss(v), _mm_set_ss(m)) : _mm_comilt_ss(_mm_set_ss(v), _mm_set_ss(m));
}
static inline bool beyond(bool max, double v, double m) {
  return max ? _mm_comigt_sd(_mm_set_sd(v), _mm_set_sd(m)) : _mm_comilt_sd(_mm_set_sd(v), _mm_set_sd(m));
}

// The vector operations of the lanes of each element type: magnitudes of L elements (aligned
// and contiguous, or strided), the signalling lane comparison, and the lane masks widened to
// the 64-bit index lanes.
template <class T> struct iamax_lanes;

template <> struct iamax_lanes<float> {
  static constexpr int L = 4;
  typedef __m128 V;
  static V set1(float a) { return _mm_set1_ps(a); }
  static V abs(V v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
  static V unit(const float *p) { return abs(_mm_load_ps(p)); }
  static V strided(const float *p, qor_int inc) {
    return _mm_set_ps(magnitude(p + 3 * inc), magnitude(p + 2 * inc), magnitude(p + inc), magnitude(p));
  }
  static V cmp(bool max, V v, V e) { return max ? _mm_cmpgt_ps(v, e) : _mm_cmplt_ps(v, e); }
  static V pick(bool max, V e, V v) { return max ? _mm_max_ps(e, v) : _mm_min_ps(e, v); }
  static __m128i mask64(V m, int half) {
    __m128i b = _mm_castps_si128(m);
    return half == 0 ? _mm_unpacklo_epi32(b, b) : _mm_unpackhi_epi32(b, b);
  }
  static void store(float *out, V v) { _mm_storeu_ps(out, v); }
};

template <> struct iamax_lanes<qor_complex8> : iamax_lanes<float> {
  // (r0 i0 r1 i1) and (r2 i2 r3 i3) to |r| + |i| of the four elements.
  static V unit(const qor_complex8 *p) {
    V a = abs(_mm_load_ps(parts(p))), b = abs(_mm_load_ps(parts(p + 2)));
    return _mm_add_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  static V strided(const qor_complex8 *p, qor_int inc) {
    return _mm_set_ps(magnitude(p + 3 * inc), magnitude(p + 2 * inc), magnitude(p + inc), magnitude(p));
  }
};

template <> struct iamax_lanes<double> {
  static constexpr int L = 2;
  typedef __m128d V;
  static V set1(double a) { return _mm_set1_pd(a); }
  static V abs(V v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
  static V unit(const double *p) { return abs(_mm_load_pd(p)); }
  static V strided(const double *p, qor_int inc) { return _mm_set_pd(magnitude(p + inc), magnitude(p)); }
  static V cmp(bool max, V v, V e) { return max ? _mm_cmpgt_pd(v, e) : _mm_cmplt_pd(v, e); }
  static V pick(bool max, V e, V v) { return max ? _mm_max_pd(e, v) : _mm_min_pd(e, v); }
  static __m128i mask64(V m, int) { return _mm_castpd_si128(m); }
  static void store(double *out, V v) { _mm_storeu_pd(out, v); }
};

template <> struct iamax_lanes<qor_complex16> : iamax_lanes<double> {
  static V unit(const qor_complex16 *p) {
    V a = abs(_mm_load_pd(parts(p))), b = abs(_mm_load_pd(parts(p + 1)));
    return _mm_add_pd(_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b));
  }
  static V strided(const qor_complex16 *p, qor_int inc) { return _mm_set_pd(magnitude(p + inc), magnitude(p)); }
};

template <bool Max, class T> static qor_int iamax_nonan(qor_int n, const T *x, qor_int incx) {
  typedef real_t<T> R;
  typedef iamax_lanes<T> W;
  constexpr int L = W::L;
  if (n <= 0 || incx <= 0) return 0;
  if (n == 1) return 1;
  R m = magnitude(x);
  qor_int at = 1;
  // Elements first .. first + count - 1 (1-based) go to the lanes.
  qor_int first = 2, count = 0;
  if (incx > 1) {
    count = (n - 1) / L * L;
  } else {
    unsigned o = off16(x + 1);
    // Element 2 on its natural boundary (its own size: 4, 8, 8 or 16 bytes).
    if (o % sizeof(T) == 0) {
      qor_int peel = (qor_int)((16 - o) % 16 / sizeof(T));
      if (n - 1 >= peel + L) {
        first = 2 + peel;
        count = (n - 1 - peel) / L * L;
      }
    }
  }
  auto one_by_one = [&](qor_int lo, qor_int hi) {
    const T *p = x + (lo - 1) * incx;
    for (qor_int k = lo; k <= hi; k++, p += incx) {
      R v = magnitude(p);
      if (beyond(Max, v, m)) {
        m = v;
        at = k;
      }
    }
  };
  if (count == 0) {
    one_by_one(2, n);
    return at;
  }
  one_by_one(2, first - 1);
  typename W::V ext = W::set1(m);
  __m128i idx[2] = {_mm_set1_epi64x(iamax_sentinel), _mm_set1_epi64x(iamax_sentinel)};
  __m128i cur[2] = {_mm_set_epi64x(first + 1, first), _mm_set_epi64x(first + 3, first + 2)};
  const __m128i step = _mm_set1_epi64x(L);
  const T *p = x + (first - 1) * incx;
  for (qor_int g = 0; g < count; g += L, p += L * incx) {
    typename W::V v = incx == 1 ? W::unit(p) : W::strided(p, incx);
    typename W::V mask = W::cmp(Max, v, ext);
    ext = W::pick(Max, ext, v);
    for (int h = 0; h < L / 2; h++) {
      __m128i mk = W::mask64(mask, h);
      idx[h] = _mm_or_si128(_mm_and_si128(mk, cur[h]), _mm_andnot_si128(mk, idx[h]));
      cur[h] = _mm_add_epi64(cur[h], step);
    }
  }
  R lane_ext[L];
  qor_int lane_idx[4];
  W::store(lane_ext, ext);
  _mm_storeu_si128((__m128i *)lane_idx, idx[0]);
  _mm_storeu_si128((__m128i *)(lane_idx + 2), idx[1]);
  bool moved = false;
  R best = lane_ext[0];
  for (int l = 0; l < L; l++) {
    moved = moved || lane_idx[l] != iamax_sentinel;
    if (Max ? lane_ext[l] > best : lane_ext[l] < best) best = lane_ext[l];
  }
  // A NaN in the lanes can leave no lane equal to the merged extreme: then the index found
  // before the lanes stays, so that the result is still an index of the vector.
  qor_int cand = iamax_sentinel;
  if (moved)
    for (int l = 0; l < L; l++)
      if (lane_ext[l] == best && lane_idx[l] < cand) cand = lane_idx[l];
  if (cand != iamax_sentinel) {
    m = best;
    at = cand;
  }
  one_by_one(first + count, n);
  return at;
}

QOR_CLASS_END

using namespace qor::QOR_CLASS;

#define QOR_IAMAX_NONAN_DEF(max_name, min_name, T)                                              \
  QOR_IAMAX_NONAN(max_name, T) { return iamax_nonan<true, T>(*n, x, *incx); }                   \
  QOR_IAMAX_NONAN(min_name, T) { return iamax_nonan<false, T>(*n, x, *incx); }
QOR_IAMAX_NONAN_DEF(xisamax_nonan, xisamin_nonan, float)
QOR_IAMAX_NONAN_DEF(xidamax_nonan, xidamin_nonan, double)
QOR_IAMAX_NONAN_DEF(xicamax_nonan, xicamin_nonan, qor_complex8)
QOR_IAMAX_NONAN_DEF(xizamax_nonan, xizamin_nonan, qor_complex16)
