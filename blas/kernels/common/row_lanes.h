// Dot sums of the symmetric and band matrix-vector products kept in 16-byte register lanes,
// written as scalar code that gives the same bits. A row loop splits into a head of rows taken
// one at a time until one operand reaches a 16-byte boundary, a body of whole steps whose rows
// are spread over R registers of L lanes, and a tail taken one at a time again. The running sum
// of the head seeds lane 0 of the first register (every other lane starts at +0); after the
// body the registers are added lane by lane and the lanes folded, and the tail continues from
// that value. The head length follows the operand's address, so these sums (unlike the
// element-wise updates of y) may round differently for different alignments.
#pragma once
#include <stdint.h>

#include "blas/kernels/common/ref_common.h"

QOR_CLASS_BEGIN
namespace rowl {

// Lanes of one 16-byte register.
template <class T> constexpr int lanes16 = (int)(16 / sizeof(T));

// Rows [0, head) one at a time, [head, head + body) in lanes, [head + body, len) one at a time.
// Without lanes (operand off its element boundary, or fewer than head + step rows) the whole
// loop runs one row at a time: head = len, body = 0.
struct row_split {
  qor_int head, body;
  bool lanes;
};

// first: the operand's element in the loop's first row (never dereferenced here).
template <class T> inline row_split split_rows(const T *first, qor_int len, qor_int step) {
  uintptr_t a = (uintptr_t)first;
  qor_int h = (qor_int)(((16 - (a & 15)) & 15) / sizeof(T));
  if (a % sizeof(T) != 0 || len < h + step) return row_split{len, 0, false};
  return row_split{h, (len - h) / step * step, true};
}

// R registers of L lanes; body row q goes to register (q / L) mod R, lane q mod L.
template <class T, int R, int L = lanes16<T>> struct lane_acc {
  T v[R][L];
};

template <class T, int R, int L> inline void lane_seed(lane_acc<T, R, L> &a, T s) {
  for (int r = 0; r < R; r++)
    for (int l = 0; l < L; l++) a.v[r][l] = 0;
  a.v[0][0] = s;
}

template <class T, int R, int L> inline void lane_add(lane_acc<T, R, L> &a, qor_int q, T p) {
  T &d = a.v[(q / L) % R][q % L];
  d = d + p;
}

// Registers added lane by lane (r0 + r1, or (r0 + r1) + (r2 + r3)), then the lanes folded:
// (l0 + l2) + (l1 + l3) for four lanes, l0 + l1 for two.
template <class T, int R, int L> inline T lane_fold(const lane_acc<T, R, L> &a) {
  static_assert(R == 1 || R == 2 || R == 4, "one, two or four registers");
  static_assert(L == 2 || L == 4, "two or four lanes");
  T w[L];
  for (int l = 0; l < L; l++) {
    if (R == 1)
      w[l] = a.v[0][l];
    else if (R == 2)
      w[l] = a.v[0][l] + a.v[R - 1][l];
    else
      w[l] = (a.v[0][l] + a.v[1 % R][l]) + (a.v[2 % R][l] + a.v[3 % R][l]);
  }
  if (L == 4) return (w[0] + w[2 % L]) + (w[1] + w[3 % L]);
  return w[0] + w[1];
}

}  // namespace rowl
QOR_CLASS_END
