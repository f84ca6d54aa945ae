/* Stand-in for the high-bandwidth memory library: ordinary aligned memory, with counters the
 * tests read back and switches (environment variables read at each call) that make it old or
 * make its page kinds fail. */
#include <errno.h>
#include <stdlib.h>

#define VISIBLE __attribute__((visibility("default")))

VISIBLE int tarmek_standin_allocs_2m;
VISIBLE int tarmek_standin_allocs_4k;
VISIBLE int tarmek_standin_frees;

VISIBLE int tarmek_get_version(void) {
  const char *v = getenv("TARMEK_STANDIN_VERSION");
  return v ? atoi(v) : 1001000;
}

/* page_kind 2: 2 MB pages, 1: 4 KB pages. */
VISIBLE int hbw_posix_memalign_psize(void **region, size_t alignment, size_t size, int page_kind) {
  if (getenv("TARMEK_STANDIN_NO_HBW")) return ENOMEM;
  if (page_kind == 2 && getenv("TARMEK_STANDIN_NO_2M")) return ENOMEM;
  if (page_kind != 1 && page_kind != 2) return EINVAL;
  int rc = posix_memalign(region, alignment, size);
  if (rc == 0) __atomic_fetch_add(page_kind == 2 ? &tarmek_standin_allocs_2m : &tarmek_standin_allocs_4k, 1, __ATOMIC_SEQ_CST);
  return rc;
}

VISIBLE void hbw_free(void *region) {
  __atomic_fetch_add(&tarmek_standin_frees, 1, __ATOMIC_SEQ_CST);
  free(region);
}
