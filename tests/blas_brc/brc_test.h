// Shared pieces of the tests of the Barcelona GEMM paths: the paths' routines of every kernel set
// by their exported names, and scalar models of the packs, micro-kernels and paths, written from
// their stated layouts and order of operations.
#pragma once
#include <string.h>

#include <vector>

#include "blas_gemm/gemm_test.h"
#include "service/mem.h"

template <class T>
using brc_copya_fn = void (*)(const qor_int *, const qor_int *, const T *, const qor_int *, void *, const qor_int *,
                              const T *);
template <class T>
using brc_copyb_fn = void (*)(const qor_int *, const qor_int *, const T *, const qor_int *, void *, const qor_int *,
                              const void *);
template <class T>
using brc_kernel_fn = void (*)(const void *, const void *, const qor_int *, const qor_int *, const qor_int *,
                               const void *, const void *, const qor_int *, const void *, const qor_int *,
                               const void *, T *, const qor_int *, void *);
typedef void (*brc_query_fn)(const qor_int *, const qor_int *, const qor_int *, qor_int *, qor_int *, qor_int *,
                             qor_int *, qor_int *, qor_int *);
typedef void (*brc_bufs_fn)(const qor_int *, const qor_int *, const qor_int *, void **, void **, void **, void **);
typedef void (*brc_free_fn)(void *);

struct brc_parts {
  gemm_fn<double> xdgemm1_brc, xdgemm1_0_brc, dgemm_pst_brc;
  gemm_fn<float> xsgemm1_brc, xsgemm1_0_brc, sgemm_pst_brc;
  gemm_fn<c16> xzgemm_brc, zgemm_pst;
  gemm_fn<c8> xcgemm_brc, cgemm_pst;
  scale_fn<double> dgemm_mscale_brc;
  scale_fn<float> sgemm_mscale_brc;
  scale_fn<c16> zgemm_mscale;
  scale_fn<c8> cgemm_mscale;
  brc_query_fn dgemm_blk_info_1_brc, sgemm_blk_info_1_brc, zgemm_get_blks_size_brc, cgemm_get_blks_size_brc;
  brc_bufs_fn dgemm_getbufs_brc, sgemm_getbufs_brc, zgemm_get_bufs_brc, cgemm_get_bufs_brc;
  brc_free_fn dgemm_freebufs_brc, sgemm_freebufs_brc;
  brc_copya_fn<double> dgemm_copyan_0_brc, dgemm_copyan_1_brc, dgemm_copyat_1_brc;
  brc_copya_fn<float> sgemm_copyan_1_0_brc, sgemm_copyan_1_brc, sgemm_copyat_1_brc;
  brc_copya_fn<c16> zgemm_copyan_brc, zgemm_copyat_brc, zgemm_copyac_brc;
  brc_copya_fn<c8> cgemm_copyan_brc, cgemm_copyat_brc, cgemm_copyac_brc;
  brc_copyb_fn<double> dgemm_copybn_brc, dgemm_copybt_brc;
  brc_copyb_fn<float> sgemm_copybn_brc, sgemm_copybt_brc;
  brc_copyb_fn<c16> zgemm_copybn_brc, zgemm_copybt_brc, zgemm_copybc_brc;
  brc_copyb_fn<c8> cgemm_copybn_brc, cgemm_copybt_brc, cgemm_copybc_brc;
  brc_kernel_fn<double> dgemm_kernel1_0_brc;
  brc_kernel_fn<float> sgemm_kernel1_0_brc;
  brc_kernel_fn<c16> zgemm_kernel_0_brc;
  brc_kernel_fn<c8> cgemm_kernel_0_brc;
};

#define BRC_PARTS(X)                                                                              \
  X(xdgemm1_brc) X(xdgemm1_0_brc) X(dgemm_pst_brc) X(xsgemm1_brc) X(xsgemm1_0_brc) X(sgemm_pst_brc) \
  X(xzgemm_brc) X(zgemm_pst) X(xcgemm_brc) X(cgemm_pst) X(dgemm_mscale_brc) X(sgemm_mscale_brc)   \
  X(zgemm_mscale) X(cgemm_mscale) X(dgemm_blk_info_1_brc) X(sgemm_blk_info_1_brc)                 \
  X(zgemm_get_blks_size_brc) X(cgemm_get_blks_size_brc) X(dgemm_getbufs_brc) X(sgemm_getbufs_brc) \
  X(zgemm_get_bufs_brc) X(cgemm_get_bufs_brc) X(dgemm_freebufs_brc) X(sgemm_freebufs_brc)         \
  X(dgemm_copyan_0_brc) X(dgemm_copyan_1_brc) X(dgemm_copyat_1_brc) X(sgemm_copyan_1_0_brc)       \
  X(sgemm_copyan_1_brc) X(sgemm_copyat_1_brc) X(zgemm_copyan_brc) X(zgemm_copyat_brc)             \
  X(zgemm_copyac_brc) X(cgemm_copyan_brc) X(cgemm_copyat_brc) X(cgemm_copyac_brc)                 \
  X(dgemm_copybn_brc) X(dgemm_copybt_brc) X(sgemm_copybn_brc) X(sgemm_copybt_brc)                 \
  X(zgemm_copybn_brc) X(zgemm_copybt_brc) X(zgemm_copybc_brc) X(cgemm_copybn_brc)                 \
  X(cgemm_copybt_brc) X(cgemm_copybc_brc) X(dgemm_kernel1_0_brc) X(sgemm_kernel1_0_brc)           \
  X(zgemm_kernel_0_brc) X(cgemm_kernel_0_brc)

// The routines of set i (0..7, the dispatchers' order).
const brc_parts &brc_of(int set);

namespace bt {
using namespace gg;

// Bytes the memory manager holds for what fn allocates (the pool is emptied first).
template <class F> int64_t held_by(F fn) {
  qor_serv_free_buffers();
  int blocks;
  const int64_t before = qor_serv_mem_stat(&blocks);
  fn();
  return qor_serv_mem_stat(&blocks) - before;
}

// Per precision: the register block of the packs (rows MR, columns NR), the B values per k step
// of a full strip (Dup copies each), the path entry, unbuffered GEMM and scaling, and when the
// path blocks.
template <class T> struct path;
template <> struct path<double> {
  static constexpr qor_int MR = 4, NR = 4, Dup = 1;
  static gemm_fn<double> entry(const brc_parts &p) { return p.xdgemm1_brc; }
  static gemm_fn<double> pst(const brc_parts &p) { return p.dgemm_pst_brc; }
  static scale_fn<double> scale(const brc_parts &p) { return p.dgemm_mscale_brc; }
  static brc_kernel_fn<double> kernel(const brc_parts &p) { return p.dgemm_kernel1_0_brc; }
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m > 2 && n > 4 && k > 4; }
};
template <> struct path<float> {
  static constexpr qor_int MR = 8, NR = 4, Dup = 2;
  static gemm_fn<float> entry(const brc_parts &p) { return p.xsgemm1_brc; }
  static gemm_fn<float> pst(const brc_parts &p) { return p.sgemm_pst_brc; }
  static scale_fn<float> scale(const brc_parts &p) { return p.sgemm_mscale_brc; }
  static brc_kernel_fn<float> kernel(const brc_parts &p) { return p.sgemm_kernel1_0_brc; }
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m > 4 && n > 2 && k > 2; }
};
template <> struct path<c16> {
  static constexpr qor_int MR = 2, NR = 2, Dup = 1;
  static gemm_fn<c16> entry(const brc_parts &p) { return p.xzgemm_brc; }
  static gemm_fn<c16> pst(const brc_parts &p) { return p.zgemm_pst; }
  static scale_fn<c16> scale(const brc_parts &p) { return p.zgemm_mscale; }
  static brc_kernel_fn<c16> kernel(const brc_parts &p) { return p.zgemm_kernel_0_brc; }
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m > 2 && n > 2 && k > 4; }
};
template <> struct path<c8> {
  static constexpr qor_int MR = 4, NR = 2, Dup = 2;
  static gemm_fn<c8> entry(const brc_parts &p) { return p.xcgemm_brc; }
  static gemm_fn<c8> pst(const brc_parts &p) { return p.cgemm_pst; }
  static scale_fn<c8> scale(const brc_parts &p) { return p.cgemm_mscale; }
  static brc_kernel_fn<c8> kernel(const brc_parts &p) { return p.cgemm_kernel_0_brc; }
  static bool blocked(qor_int m, qor_int n, qor_int k) { return m > 4 && n > 2 && k > 4; }
};

inline qor_int up4(qor_int k) { return (k + 3) / 4 * 4; }

// The k block of a path: real, k < 256: max(up4(k), 128); 257..511: up4(k/2); else 256.
// Complex: 256 from 256 on, else max(up4(k), 128).
template <class T> qor_int kblock(qor_int k) {
  if (!is_cplx<T>) {
    if (k < 256) return up4(k) < 128 ? 128 : up4(k);
    if (k <= 511 && k != 256) return up4(k / 2);
    return 256;
  }
  if (k >= 256) return 256;
  return up4(k) < 128 ? 128 : up4(k);
}

// alpha*x as the A packs round it, x being op(A)(i, l) before any conjugation; the conjugating
// copies form alpha*conj(x) as (xr*ar + xi*ai, xr*ai - xi*ar).
template <class T> T pack_a(T alpha, T x, op_kind op) {
  if constexpr (is_cplx<T>) {
    typedef real_of<T> R;
    R rr = x.re * alpha.re, ii = x.im * alpha.im, ri = x.re * alpha.im, ir = x.im * alpha.re;
    return op == OP_C ? T{rr + ii, ri - ir} : T{rr - ii, ri + ir};
  } else {
    return alpha * x;
  }
}
template <class T> T pack_a_at(T alpha, const T *a, qor_int lda, op_kind op, qor_int i, qor_int l) {
  return pack_a(alpha, op_get(a, lda, op == OP_C ? OP_T : op, i, l), op);
}

// One element's block sum, added into c: real, one chain from +0 in increasing l; complex, four
// chains (Re a Re b, Im a Re b, Re a Im b, Im a Im b), then (P1 - Q2, P2 + Q1), then C.
template <class T> struct chain {
  real_of<T> p1 = 0, p2 = 0, q1 = 0, q2 = 0;
  void add(T a, T b) {
    if constexpr (is_cplx<T>) {
      p1 = p1 + a.re * b.re;
      p2 = p2 + a.im * b.re;
      q1 = q1 + a.re * b.im;
      q2 = q2 + a.im * b.im;
    } else {
      p1 = p1 + a * b;
    }
  }
  T into(T c) const {
    if constexpr (is_cplx<T>) return T{(p1 - q2) + c.re, (p2 + q1) + c.im};
    else return p1 + c;
  }
};

// The whole path: beta scaling (zeros for a zero beta), alpha 0 ends it, small shapes (or
// unbuffered) through the set's unbuffered GEMM with beta one, else the k blocks in increasing
// order, each element's block sum added into C.
template <class T>
void model_path(const brc_parts &p, bool buffered, char ta, char tb, qor_int m, qor_int n, qor_int k, T alpha,
                const T *a, qor_int lda, const T *b, qor_int ldb, T beta, T *c, qor_int ldc) {
  if (m <= 0 || n <= 0) return;
  if (!is_one(beta))
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) c[i + j * ldc] = is_zero(beta) ? mk<T>(0, 0) : mul(c[i + j * ldc], beta);
  if (is_zero(alpha)) return;
  if (!path<T>::blocked(m, n, k) || !buffered) {
    const T one = mk<T>(1, 0);
    path<T>::pst(p)(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &one, c, &ldc, 1, 1);
    return;
  }
  op_kind oa = op_of(ta), ob = op_of(tb);
  if (!is_cplx<T>) {
    if (oa == OP_C) oa = OP_T;
    if (ob == OP_C) ob = OP_T;
  }
  const qor_int kb = kblock<T>(k);
  for (qor_int l0 = 0; l0 < k; l0 += kb) {
    const qor_int kc = k - l0 < kb ? k - l0 : kb;
    for (qor_int j = 0; j < n; j++)
      for (qor_int i = 0; i < m; i++) {
        chain<T> s;
        for (qor_int l = l0; l < l0 + kc; l++) s.add(pack_a_at(alpha, a, lda, oa, i, l), op_get(b, ldb, ob, l, j));
        c[i + j * ldc] = s.into(c[i + j * ldc]);
      }
  }
}

// The operands of one GEMM with odd leading dimensions at the given offsets, random data.
template <class T> struct operands {
  qor_int m, n, k;
  char ta, tb;
  size_t off;
  mat<T> A, B, C;
  operands(qor_int m_, qor_int n_, qor_int k_, char ta_, char tb_, size_t off_, uint64_t seed)
      : m(m_), n(n_), k(k_), ta(ta_), tb(tb_), off(off_),
        A(op_of(ta_) == OP_N ? m_ : k_, op_of(ta_) == OP_N ? k_ : m_, odd_ld(op_of(ta_) == OP_N ? m_ : k_), off_),
        B(op_of(tb_) == OP_N ? k_ : n_, op_of(tb_) == OP_N ? n_ : k_, odd_ld(op_of(tb_) == OP_N ? k_ : n_), off_),
        C(m_, n_, odd_ld(m_), off_) {
    A.buf.fill_random(seed);
    B.buf.fill_random(seed + 1);
    C.buf.fill_random(seed + 2);
  }
  void run(gemm_fn<T> f, T alpha, T beta) {
    f(&ta, &tb, &m, &n, &k, &alpha, A.p(), &A.ld, B.p(), &B.ld, &beta, C.p(), &C.ld, 1, 1);
  }
  // The model works on a copy of C at C's own offset from a 16-byte boundary, since the complex
  // single unbuffered GEMM's last bits may depend on it.
  std::vector<T> model(const brc_parts &p, bool buffered, T alpha, T beta, const std::vector<T> &c0) {
    buffer<T> c(c0.size(), off);
    memcpy((void *)c.data, c0.data(), c0.size() * sizeof(T));
    model_path<T>(p, buffered, ta, tb, m, n, k, alpha, A.p(), A.ld, B.p(), B.ld, beta, c.data, C.ld);
    return snapshot(c);
  }
};

}  // namespace bt
