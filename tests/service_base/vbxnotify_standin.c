/* Records the suppression calls the library makes, for the tests to read back. */
#define VISIBLE __attribute__((visibility("default")))

VISIBLE int vbx_standin_pushes;
VISIBLE int vbx_standin_pops;
VISIBLE int vbx_standin_last_push = -1;

VISIBLE void __vbx_suppress_push(int what) {
  __atomic_fetch_add(&vbx_standin_pushes, 1, __ATOMIC_SEQ_CST);
  __atomic_store_n(&vbx_standin_last_push, what, __ATOMIC_SEQ_CST);
}

VISIBLE void __vbx_suppress_pop(void) { __atomic_fetch_add(&vbx_standin_pops, 1, __ATOMIC_SEQ_CST); }
