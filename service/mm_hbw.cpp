// High-bandwidth memory through the optional "libtarmek.so" (within a budget), executable
// mappings for generated code, and the memory manager's load-time constructor.
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include "service/cpu.h"
#include "service/life.h"
#include "service/lock.h"
#include "service/mem.h"
#include "service/mm_internal.h"
#include "service/msg.h"
#include "service/strings.h"
#include "service/verbose.h"

typedef int (*tarmek_version_fn)(void);
typedef int (*hbw_malloc_psize_fn)(void **region, size_t alignment, size_t size, int page_kind);
typedef void (*hbw_free_fn)(void *region);

// AVX-512 F, ER, PF and CD: the processors that carry high-bandwidth memory.
#define MM_HBW_FEATURES ((uint64_t)0x708000000)
enum { TARMEK_MIN_VERSION = 1001000, HBW_PAGES_2M = 2, HBW_PAGES_4K = 1 };
static const uint64_t HBW_PAGE_2M = 2097152, HBW_PAGE_4K = 4096;
static const uint64_t JIT_PAGE = 4096;

static const char dll_tarmek_name[] = "libtarmek.so";
static hbw_malloc_psize_fn qor_hbw_malloc_psize;
static hbw_free_fn qor_hbw_free;
static volatile int mm_fast_memory_update_limit_lock;
static volatile int qor_set_memory_limit_lock;
static char DispLibCWD[4096];

static int64_t load_limit(void) { return __atomic_load_n(&mm_fast_memory_limit, __ATOMIC_RELAXED); }
static void store_limit(int64_t v) { __atomic_store_n(&mm_fast_memory_limit, v, __ATOMIC_RELAXED); }

// Runs once, inside set-up, after the settings were read. The library is never closed.
void mm_hbw_probe(void) {
  if (!qor_serv_has_features(MM_HBW_FEATURES)) return;
  if (qor_serv_libc_is_static() == 1) return;
  void *lib = dlopen(dll_tarmek_name, RTLD_LAZY | RTLD_GLOBAL);
  if (!lib) {
    dlerror();
    return;
  }
  tarmek_version_fn version = (tarmek_version_fn)dlsym(lib, "tarmek_get_version");
  if (!version || version() < TARMEK_MIN_VERSION) {
    if (*qor_serv_verbose_mode() == 1)
      qor_serv_format_print(QOR_STDOUT, "%s\n", 1, "Minimal supported version of the tarmek library is 1.1.0");
    return;
  }
  qor_hbw_malloc_psize = (hbw_malloc_psize_fn)dlsym(lib, "hbw_posix_memalign_psize");
  qor_hbw_free = (hbw_free_fn)dlsym(lib, "hbw_free");
  if (qor_hbw_malloc_psize && qor_hbw_free) __atomic_store_n(&mm_fast_memory_initialized, 1, __ATOMIC_RELAXED);
}

// A region of s bytes (header included): high-bandwidth memory on 2 MB pages, then on 4 KB
// pages, else malloc. A positive budget is compared, drawn on and released within one hold.
void *mm_hbw_region_alloc(uint64_t size, int *hbw, uint64_t *page_size) {
  int64_t budget = load_limit();
  int locked = 0, try_hbw;
  if (budget == -1) {
    try_hbw = 1;
  } else if (budget > 0) {
    qor_serv_lock(&mm_fast_memory_update_limit_lock);
    locked = 1;
    budget = load_limit();
    try_hbw = budget > 0 && size < (uint64_t)budget;
  } else {
    try_hbw = 0;
  }
  void *region = NULL;
  *hbw = 0;
  *page_size = 4096;
  if (try_hbw) {
    if (qor_hbw_malloc_psize(&region, HBW_PAGE_2M, size, HBW_PAGES_2M) == 0 && region) {
      *hbw = 1;
      *page_size = HBW_PAGE_2M;
    } else {
      region = NULL;
      if (qor_hbw_malloc_psize(&region, HBW_PAGE_4K, size, HBW_PAGES_4K) == 0 && region) {
        *hbw = 1;
        *page_size = HBW_PAGE_4K;
      } else {
        region = NULL;
      }
    }
  }
  if (!region) region = malloc(size);
  if (locked) {
    if (*hbw) store_limit(load_limit() - (int64_t)size);
    qor_serv_unlock(&mm_fast_memory_update_limit_lock);
  }
  return region;
}

void mm_hbw_region_free(mm_internal_header *header) {
  if (load_limit() > 0) {
    qor_serv_lock(&mm_fast_memory_update_limit_lock);
    // A region taken while no budget was set may come back after one was installed: the budget
    // then grows past its starting value, and must not wrap.
    int64_t budget = load_limit();
    uint64_t room = (uint64_t)(INT64_MAX - budget);
    store_limit(header->size > room ? INT64_MAX : budget + (int64_t)header->size);
    qor_serv_unlock(&mm_fast_memory_update_limit_lock);
  }
  qor_hbw_free(header->self);
}

int qor_serv_set_memory_limit(int type, uint64_t limit_mb) {
  mm_setup();
  if (type != 1 || __atomic_load_n(&mm_fast_memory_initialized, __ATOMIC_RELAXED) == 0) return 0;
  if (load_limit() != -1) return 1;
  qor_serv_lock(&qor_set_memory_limit_lock);
  if (load_limit() == -1) store_limit(limit_mb > (uint64_t)(INT64_MAX >> 20) ? INT64_MAX : (int64_t)(limit_mb << 20));
  qor_serv_unlock(&qor_set_memory_limit_lock);
  return 1;
}

int64_t qor_serv_check_fast_memory_size(void) { return load_limit(); }

// Whole pages; a size within one page of the 64-bit limit has no page count and gets nothing.
static int jit_length(uint64_t size, uint64_t *length) {
  if (size > UINT64_MAX - (JIT_PAGE - 1)) return 0;
  *length = (size + JIT_PAGE - 1) & ~(JIT_PAGE - 1);
  return 1;
}

void *qor_serv_jit_alloc(uint64_t size) {
  if (size == 0) return NULL;
  mm_setup();
  uint64_t len;
  if (!jit_length(size, &len)) return NULL;
  void *mapping = mmap(NULL, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return NULL;
  mm_stat_thread((int64_t)len, 1);
  mm_stat_process((int64_t)len, 1);
  return mapping;
}

// Never writable and executable at once.
int qor_serv_jit_set_exec(void *mapping, uint64_t length, int flag) {
  int prot = flag ? PROT_READ | PROT_EXEC : PROT_READ | PROT_WRITE;
  return mprotect(mapping, length, prot) == 0 ? 1 : 0;
}

void qor_serv_jit_free(void *mapping, uint64_t size) {
  if (!mapping) return;
  mm_setup();
  uint64_t len;
  if (!jit_length(size, &len)) return;
  mm_stat_thread(-(int64_t)len, -1);
  mm_stat_process(-(int64_t)len, -1);
  munmap(mapping, len);
}

void qor_serv_dyr_register_memory(void) {}

// Load-time constructor: records the working directory (with a trailing "/"); a process whose
// working directory cannot be read cannot use the library.
__attribute__((constructor)) static void _Init_QOR_Loader(void) {
  Dl_info info;
  memset(&info, 0, sizeof info);
  dladdr((void *)&_Init_QOR_Loader, &info);
  if (!getcwd(DispLibCWD, sizeof DispLibCWD)) {
    qor_serv_print(QOR_STDERR, 1, 1, info.dli_fname ? info.dli_fname : "");
    qor_serv_exit(2);
    return;
  }
  if (qor_serv_strnlen_s(DispLibCWD, QOR_STR_MAX) < QOR_STR_MAX - 1)
    qor_serv_strncat_s(DispLibCWD, QOR_STR_MAX - 1, "/", QOR_STR_MAX);
}
