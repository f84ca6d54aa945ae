// The per-processor dispatchers: one per routine of blas/kernels/exports.inc, named
// qor_blas_<name>. Each keeps its own cached pointer, null at load, filled on the first call
// without a lock (racing first calls store the same address), and then passes every call,
// arguments untouched, straight to the chosen set's routine.
#include "blas/kernels/kernel_set.h"
#include "service/serv.h"

// Runs the choice of a first call inside an analysis-tool suppression region, which the caller
// ends after storing its pointer. Null for an unsupported class, after message 1213 and the exit
// hook (which returns only when the host installed a handler that returns).
static const qor_blas_kernel_set *qor_blas_choose_set(void) {
  qor_serv_varnok_suppress();
  int cpu_class = qor_serv_cpu_detect();
  if ((unsigned)cpu_class > 7u) {
    qor_serv_print(QOR_STDOUT, 1213, 1, cpu_class);
    qor_serv_exit(1);
    qor_serv_varnok_unsuppress();
    return nullptr;
  }
  // The branch matters only where a reproducible set can stand in: classes 0 to 2.
  int branch = cpu_class <= 2 ? qor_serv_cbwr_get(1) : 1;
  return &qor_blas_kernel_sets[qor_blas_set_for_class(cpu_class, branch)];
}

#define QOR_KERNEL(ret, name, params, args)                                     \
  static ret(*qor_blas_cache_##name) params;                                    \
  QOR_INTERNAL ret qor_blas_##name params {                                     \
    ret(*f) params = __atomic_load_n(&qor_blas_cache_##name, __ATOMIC_RELAXED); \
    if (__builtin_expect(f == nullptr, 0)) {                                    \
      const qor_blas_kernel_set *set = qor_blas_choose_set();                   \
      if (set == nullptr) return ret();                                         \
      __atomic_store_n(&qor_blas_cache_##name, set->name, __ATOMIC_RELAXED);    \
      qor_serv_varnok_unsuppress();                                             \
      f = __atomic_load_n(&qor_blas_cache_##name, __ATOMIC_RELAXED);            \
      if (f == nullptr) return ret();                                           \
    }                                                                           \
    return f args;                                                              \
  }
#include "blas/kernels/exports.inc"
#undef QOR_KERNEL

// The cache cells in exports.inc order, so tests can see which set a dispatcher chose.
static void *const *const qor_blas_cache_cells[] = {
#define QOR_KERNEL(ret, name, params, args) (void *const *)&qor_blas_cache_##name,
#include "blas/kernels/exports.inc"
#undef QOR_KERNEL
};

QOR_INTERNAL void *qor_blas_dispatch_cached(int index) {
  if (index < 0 || index >= (int)(sizeof qor_blas_cache_cells / sizeof qor_blas_cache_cells[0])) return nullptr;
  return __atomic_load_n(qor_blas_cache_cells[index], __ATOMIC_RELAXED);
}
