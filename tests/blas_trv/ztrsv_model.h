// Scalar model of the complex double triangular-solve leaves' order of operations.
#pragma once
#include <algorithm>

#include "trv_test.h"

namespace tv {

const char *const leaf_names[12] = {"unu", "unn", "utu", "utn", "ucu", "ucn", "lnu", "lnn", "ltu", "ltn", "lcu", "lcn"};

struct kind {
  std::string name;
  bool upper, unit, conj;
  char op;
  bool standard() const { return upper && op != 'N'; }
};
inline kind kind_of(int k) {
  std::string s = leaf_names[k];
  return kind{s, s[0] == 'u', s[2] == 'u', s[1] == 'c', (char)(s[1] == 'n' ? 'N' : s[1] == 't' ? 'T' : 'C')};
}

// The leaves' order of operations on element-1 addressing (element i at x1 + (i-1)*inc).
inline void model_leaf(const kind &k, qor_int n, const z *a, qor_int lda, z *x1, qor_int inc) {
  if (n <= 0) return;
  bool contig = inc == 1;
  auto A = [&](qor_int i, qor_int j) { return a[(i - 1) + (j - 1) * lda]; };
  auto X = [&](qor_int i) -> z & { return x1[(i - 1) * inc]; };
  auto finish = [&](z s, qor_int c) { return k.unit ? s : mdiv(s, A(c, c), k.conj); };
  qor_int r = n % 4;
  if (k.op == 'N') {
    // In-group order with the first-solved entry's product last, else in solve order.
    bool fsl = (k.name == "unn" && !contig) || k.name == "lnn" || (k.name == "lnu" && contig);
    std::vector<std::vector<qor_int>> groups;
    std::vector<qor_int> shorts;
    if (k.upper) {
      for (qor_int c3 = n; c3 - 3 > r; c3 -= 4) groups.push_back({c3, c3 - 1, c3 - 2, c3 - 3});
      for (qor_int c = r; c >= 1; c--) shorts.push_back(c);
    } else {
      for (qor_int c0 = 1; c0 + 3 <= n - r; c0 += 4) groups.push_back({c0, c0 + 1, c0 + 2, c0 + 3});
      for (qor_int c = n - r + 1; c <= n; c++) shorts.push_back(c);
    }
    for (auto &e : groups) {
      for (int q = 0; q < 4; q++) {
        z s = X(e[q]);
        std::vector<int> order;
        for (int j = fsl ? 1 : 0; j < q; j++) order.push_back(j);
        if (fsl && q > 0) order.push_back(0);
        for (int j : order) msub(s, A(e[q], e[j]), X(e[j]), false);
        X(e[q]) = finish(s, e[q]);
      }
      qor_int lo = k.upper ? 1 : e[3] + 1, hi = k.upper ? e[3] - 1 : n;
      std::vector<qor_int> cols = e;
      if (k.upper) cols = {e[3], e[2], e[1], e[0]};
      for (qor_int i = lo; i <= hi; i++)
        for (qor_int c : cols) msub(X(i), A(i, c), X(c), false);
    }
    for (qor_int c : shorts) {
      X(c) = finish(X(c), c);
      qor_int lo = k.upper ? 1 : c + 1, hi = k.upper ? c - 1 : n;
      for (qor_int i = lo; i <= hi; i++) msub(X(i), A(i, c), X(c), false);
    }
    return;
  }
  // Row form: already solved entries, in the order of the long sums.
  bool desc = !k.upper && !contig;
  auto solved_after = [&](qor_int last) {  // lower: entries last+1 .. n
    std::vector<qor_int> v;
    for (qor_int i = last + 1; i <= n; i++) v.push_back(i);
    if (desc) std::reverse(v.begin(), v.end());
    return v;
  };
  auto solved_before = [&](qor_int first) {  // upper: entries 1 .. first-1
    std::vector<qor_int> v;
    for (qor_int i = 1; i < first; i++) v.push_back(i);
    return v;
  };
  std::vector<qor_int> shorts;
  std::vector<std::vector<qor_int>> groups;
  if (k.upper) {
    for (qor_int c = 1; c <= r; c++) shorts.push_back(c);
    for (qor_int c0 = r + 1; c0 <= n; c0 += 4) groups.push_back({c0, c0 + 1, c0 + 2, c0 + 3});
  } else {
    for (qor_int c = n; c > n - r; c--) shorts.push_back(c);
    for (qor_int c3 = n - r; c3 >= 4; c3 -= 4) groups.push_back({c3, c3 - 1, c3 - 2, c3 - 3});
  }
  for (qor_int c : shorts) {
    z s = X(c);
    for (qor_int i : k.upper ? solved_before(c) : solved_after(c)) msub(s, A(i, c), X(i), k.conj);
    X(c) = finish(s, c);
  }
  for (auto &e : groups) {
    z s[4];
    for (int q = 0; q < 4; q++) s[q] = X(e[q]);
    for (qor_int i : k.upper ? solved_before(e[0]) : solved_after(e[0]))
      for (int q = 0; q < 4; q++) msub(s[q], A(i, e[q]), X(i), k.conj);
    for (int q = 0; q < 4; q++) {
      for (int j = 0; j < q; j++) msub(s[q], A(e[j], e[q]), X(e[j]), k.conj);
      X(e[q]) = finish(s[q], e[q]);
    }
  }
}

}  // namespace tv
