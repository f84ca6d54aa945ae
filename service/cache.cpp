// Data-cache sizes for the blocking of the GEMM kernels: measured once, or fixed under a
// reproducibility branch so that blocking (and the order of operations) is the same everywhere.
#include "service/cpu.h"
#include "service/lock.h"

// Entry 0: number of recorded caches (0-4); entries 1-4: their sizes in bytes, in CPUID order.
static int64_t qor_cache_sizes[5];
static int qor_cache_sizes_read = 0;
static int detect_data_caches_lock = 0;

// A processor answers leaf 4 with a type-0 entry after its last cache; this bound only guards
// against one that never does.
enum { MAX_CACHE_SUBLEAVES = 64 };

static void measure_caches(void)
{
    uint32_t r[4];
    int n = 0;
    qor_serv_cpuid(0, 0, r);
    if (r[0] >= 4) {
        for (uint32_t sub = 0; sub < MAX_CACHE_SUBLEAVES && n < 4; sub++) {
            qor_serv_cpuid(4, sub, r);
            uint32_t type = r[0] & 0x1F;
            if (type == 0)
                break;
            if (type == 2)
                continue;
            int64_t ways = (int64_t)(r[1] >> 22) + 1;
            int64_t partitions = (int64_t)((r[1] >> 12) & 0x3FF) + 1;
            int64_t line = (int64_t)(r[1] & 0xFFF) + 1;
            int64_t sets = (int64_t)r[2] + 1;
            __atomic_store_n(&qor_cache_sizes[++n], ways * partitions * line * sets, __ATOMIC_RELAXED);
        }
    }
    __atomic_store_n(&qor_cache_sizes[0], (int64_t)n, __ATOMIC_RELAXED);
}

static void fill_cache_sizes(void)
{
    if (__atomic_load_n(&qor_cache_sizes_read, __ATOMIC_ACQUIRE))
        return;
    int branch = qor_serv_cbwr_get(1);
    if (branch == 1) {
        qor_serv_lock(&detect_data_caches_lock);
        if (!__atomic_load_n(&qor_cache_sizes_read, __ATOMIC_RELAXED)) {
            measure_caches();
            __atomic_store_n(&qor_cache_sizes_read, 1, __ATOMIC_RELEASE);
        }
        qor_serv_unlock(&detect_data_caches_lock);
        return;
    }
    int levels = branch >= 8 || (branch == 2 && qor_serv_cpu_detect() >= 3) ? 3 : 2;
    const int64_t fixed[5] = {levels, 32768, 262144, levels == 3 ? 4194304 : 0, 0};
    for (int i = 0; i < 5; i++)
        __atomic_store_n(&qor_cache_sizes[i], fixed[i], __ATOMIC_RELAXED);
    __atomic_store_n(&qor_cache_sizes_read, 1, __ATOMIC_RELEASE);
}

void qor_serv_cache_info(int64_t sizes[5])
{
    fill_cache_sizes();
    for (int i = 0; i < 5; i++)
        sizes[i] = __atomic_load_n(&qor_cache_sizes[i], __ATOMIC_RELAXED);
}

int64_t qor_serv_get_cache_size(int level)
{
    fill_cache_sizes();
    int64_t n = __atomic_load_n(&qor_cache_sizes[0], __ATOMIC_RELAXED);
    if (level < 0 || level > n)
        return -1;
    return __atomic_load_n(&qor_cache_sizes[level == 0 ? n : level], __ATOMIC_RELAXED);
}
