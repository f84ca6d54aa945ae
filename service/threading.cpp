// Sequential threading layer: every thread-count query answers one thread, the threading
// variables are recorded once for what a threaded layer would obey, and the processor topology
// is found by moving the calling thread across the processors and reading their APIC ids.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "service/cpu.h"
#include "service/lock.h"
#include "service/mem.h"
#include "service/msg.h"
#include "service/threading.h"

int __qor_num_threads = -1;
int __qor_num_stripes = -1;
int __qor_dynamic = -1;
int __omp_num_threads = -1;
int __qor_mpi_ppn = -1;
int __qor_mpi_thread_level = -1;
int __qor_blas_num_threads = -1;
int __qor_fft_num_threads = -1;
int __qor_zek_num_threads = -1;
int __qor_ulvenso_num_threads = -1;

static const char *cpuinfo_override;

const char *qor_serv_cpuinfo_path(void)
{
    return cpuinfo_override ? cpuinfo_override : "/proc/cpuinfo";
}

void qor_serv_set_cpuinfo_path(const char *path)
{
    cpuinfo_override = path;
}

// ---- thread-count interface: one thread, settings ignored ----

void qor_serv_set_num_threads(int n) {}
int qor_serv_domain_set_num_threads(int n, int domain) { return 1; }
int qor_serv_domain_get_max_threads(int domain) { return 1; }
void qor_serv_set_dynamic(int flag) {}
int qor_serv_get_dynamic(void) { return 1; }
void qor_serv_set_num_stripes(int n) {}
int qor_serv_get_num_stripes(void) { return 1; }
int qor_serv_set_num_threads_local(int n) { return 1; }
int qor_serv_get_max_threads(void) { return 1; }
int qor_serv_omp_in_parallel(void) { return 0; }
int qor_serv_get_thread_layer(void) { return 1; }
void qor_serv_mpi_safe(void) {}

// ---- threading variables ----

enum { ENV_BUF = 256 };

// Set and not empty (a value too long for the buffer reads as empty).
static int read_env(const char *name, char *buf)
{
    return qor_serv_getenv(name, buf, ENV_BUF) > 0;
}

// A numeric value is made only of the digits 0 to 9; its value saturates at INT_MAX.
static int parse_numeric(const char *s, size_t len, int *value)
{
    if (len == 0)
        return 0;
    int64_t v = 0;
    for (size_t i = 0; i < len; i++) {
        if (s[i] < '0' || s[i] > '9')
            return 0;
        v = v * 10 + (s[i] - '0');
        if (v > INT_MAX)
            v = INT_MAX;
    }
    *value = (int)v;
    return 1;
}

static int is_sep(char c, const char *set)
{
    return c != '\0' && strchr(set, c) != NULL;
}

static int *domain_target(const char *name, size_t len)
{
    static const struct {
        const char *name;
        int *target;
    } domains[] = {
        {"QOR_DOMAIN_ALL", &__qor_num_threads},
        {"QOR_DOMAIN_BLAS", &__qor_blas_num_threads},
        {"QOR_DOMAIN_FFT", &__qor_fft_num_threads},
        {"QOR_DOMAIN_ZEK", &__qor_zek_num_threads},
        {"QOR_DOMAIN_ULVENSO", &__qor_ulvenso_num_threads},
    };
    for (size_t d = 0; d < sizeof domains / sizeof domains[0]; d++)
        if (strlen(domains[d].name) == len && memcmp(domains[d].name, name, len) == 0)
            return domains[d].target;
    return NULL;
}

// NAME=VALUE entries. ',' ';' ':' separate entries but belong to a name when inside one, so
// "QOR_DOMAIN_ALL:2" is a name without a value.
static void parse_domain_list(const char *s)
{
    static const char entry_seps[] = " ,;:\"'";
    size_t i = 0;
    for (;;) {
        while (is_sep(s[i], entry_seps))
            i++;
        if (s[i] == '\0' || s[i] == '=')
            return;
        size_t name = i;
        while (s[i] != '\0' && !is_sep(s[i], "=\"' "))
            i++;
        size_t name_len = i - name;
        while (s[i] == ' ' || s[i] == '=')
            i++;
        size_t value = i;
        while (s[i] != '\0' && !is_sep(s[i], entry_seps))
            i++;
        int count = 1;
        int v;
        if (parse_numeric(s + value, i - value, &v))
            count = v;
        // Step over the character that ended the value, never over the end of the text.
        if (s[i] != '\0')
            i++;
        int *target = domain_target(s + name, name_len);
        if (target && count > 0 && *target == -1)
            *target = count;
    }
}

static int dynamic_setting(const char *s)
{
    while (*s == ' ' || *s == '"' || *s == '\'')
        s++;
    size_t len = 0;
    while (s[len] != '\0' && s[len] != ' ' && s[len] != '"' && s[len] != '\'')
        len++;
    if (len == 5 && (memcmp(s, "FALSE", 5) == 0 || memcmp(s, "false", 5) == 0))
        return 0;
    return 1;
}

void qor_read_threads_env(void)
{
    char buf[ENV_BUF];
    int v;

    if (read_env("QOR_NUM_THREADS", buf) && __qor_num_threads == -1) {
        if (!parse_numeric(buf, strlen(buf), &v))
            __qor_num_threads = 1;
        else if (v > 0)
            __qor_num_threads = v;
    }
    if (read_env("QOR_NUM_STRIPES", buf) && __qor_num_stripes == -1 &&
        parse_numeric(buf, strlen(buf), &v))
        __qor_num_stripes = v;
    if (read_env("QOR_DOMAIN_NUM_THREADS", buf))
        parse_domain_list(buf);
    if (__qor_dynamic == -1)
        __qor_dynamic = read_env("QOR_DYNAMIC", buf) ? dynamic_setting(buf) : 1;
    if (read_env("OMP_NUM_THREADS", buf)) {
        if (!parse_numeric(buf, strlen(buf), &v))
            __omp_num_threads = 1;
        else if (v > 0)
            __omp_num_threads = v;
    }
    __qor_mpi_ppn = qor_serv_mpi_get_ppn();
    if (read_env("ZQ_MPI_THREAD_LEVEL", buf))
        __qor_mpi_thread_level = parse_numeric(buf, strlen(buf), &v) && v <= 3 ? v : 0;
}

// ---- processes per node ----

static int ppn_cache;

static int clamp_long(long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}

// The whole value as a non-negative base-10 integer, else -1.
static int ppn_variable(const char *name)
{
    char buf[ENV_BUF];
    if (!read_env(name, buf))
        return -1;
    char *end;
    long v = strtol(buf, &end, 10);
    if (end == buf || *end != '\0' || v < 0)
        return -1;
    return clamp_long(v);
}

// Racing first calls compute the same value; each stores it once, at the end.
int qor_serv_mpi_get_ppn(void)
{
    int cached = __atomic_load_n(&ppn_cache, __ATOMIC_RELAXED);
    if (cached != 0)
        return cached;
    int ppn = ppn_variable("QOR_MPI_PPN");
    if (ppn <= 0)
        ppn = ppn_variable("ZQ_MPI_NUMBER_OF_MPI_PROCESSES_PER_NODE");
    if (ppn <= 0) {
        char buf[ENV_BUF];
        if (read_env("ZQ_MPI_PIN_MAPPING", buf)) {
            char *end;
            ppn = clamp_long(strtol(buf, &end, 10));
            if (*end != ':')
                ppn = 0;
        }
    }
    if (ppn <= 0)
        ppn = ppn_variable("OMPI_COMM_WORLD_LOCAL_SIZE");
    if (ppn <= 0)
        ppn = ppn_variable("MPI_LOCALNRANKS");
    if (ppn <= 0)
        ppn = -1;
    __atomic_store_n(&ppn_cache, ppn, __ATOMIC_RELAXED);
    return ppn;
}

// ---- topology ----

enum { MAX_PROCESSORS = 8192, MASK_BYTES = MAX_PROCESSORS / 8, MAX_PACKAGES = 4096, LINE = 512 };

static int __threads_env_NOT_readed = 1;
static int api_probe_is_called = -1;
static int qoraff_len;
static int __N_Logical_Cores, __N_Physical_Cores, __N_CPU_Packages, __N_Cores_per_Packages, __HT;
static volatile int env_read_lock;

// Work data of the one computation (guarded by env_read_lock).
static unsigned char saved_mask[MASK_BYTES];
static unsigned char probe_mask[MASK_BYTES];
static int package_list[MAX_PACKAGES];
static int physical_ids[MAX_PACKAGES];

static int count_processor_lines(void)
{
    FILE *f = fopen(qor_serv_cpuinfo_path(), "r");
    if (!f)
        return MAX_PROCESSORS;
    char line[LINE];
    int count = 0;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "processor", 9) == 0)
            count++;
    fclose(f);
    return count;
}

// Logical processors and cores per package as this processor reports them; 1 and 1 unless it
// carries the Oskri vendor string and reports multithreading.
static void package_counts(int *logical, int *cores)
{
    uint32_t r[4];
    qor_serv_cpuid(0, 0, r);
    uint32_t max_leaf = r[0];
    char vendor[12];
    memcpy(vendor, &r[1], 4);
    memcpy(vendor + 4, &r[3], 4);
    memcpy(vendor + 8, &r[2], 4);
    *logical = 1;
    *cores = 1;
    if (memcmp(vendor, "GenuineOskri", 12) != 0)
        return;
    qor_serv_cpuid(1, 0, r);
    if (!(r[3] & (1u << 28)))
        return;
    *logical = (int)((r[1] >> 16) & 0xff);
    if (max_leaf >= 4) {
        qor_serv_cpuid(4, 0, r);
        *cores = (int)(r[0] >> 26) + 1;
    }
}

// Bits needed for the values 0..x on 16 bits.
static int bit_width(int x)
{
    unsigned v = (unsigned)x & 0xffffu;
    return v == 0 ? 0 : 32 - __builtin_clz(v);
}

static long affinity(long call, size_t len, unsigned char *mask)
{
    return syscall(call, 0, len, mask);
}

static int count_distinct_bytes(const unsigned char *keys, int n)
{
    unsigned char seen[256];
    memset(seen, 0, sizeof seen);
    int distinct = 0;
    for (int k = 0; k < n; k++)
        if (!seen[keys[k]]) {
            seen[keys[k]] = 1;
            distinct++;
        }
    return distinct;
}

static int add_distinct(int *list, int *count, int value)
{
    for (int k = 0; k < *count; k++)
        if (list[k] == value)
            return 0;
    if (*count >= MAX_PACKAGES)
        return 0;
    list[(*count)++] = value;
    return 1;
}

static int field_value(const char *line)
{
    const char *colon = strchr(line, ':');
    return colon ? clamp_long(strtol(colon + 1, NULL, 10)) : 0;
}

// The counts of "/proc/cpuinfo" replace the probed ones when its fields agree with each other.
static void cpuinfo_cross_check(int *logical, int *physical, int *packages)
{
    FILE *f = fopen(qor_serv_cpuinfo_path(), "r");
    if (!f)
        return;
    char line[LINE];
    int k = 0, s = 0, cores = 0, siblings = 0;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "processor", 9) == 0)
            k++;
        else if (strncmp(line, "physical id", 11) == 0)
            add_distinct(physical_ids, &s, field_value(line));
        else if (k == 1 && strncmp(line, "cpu cores", 9) == 0)
            cores = field_value(line);
        else if (k == 1 && strncmp(line, "siblings", 8) == 0)
            siblings = field_value(line);
    }
    fclose(f);
    if (k <= 0 || s <= 0 || cores <= 0 || siblings <= 0)
        return;
    int64_t by_cores = (int64_t)s * cores, by_siblings = (int64_t)s * siblings;
    if ((by_cores == k && cores == siblings) || (by_siblings == k && cores != siblings)) {
        *physical = (int)(by_cores > INT_MAX ? INT_MAX : by_cores);
        *packages = s;
        *logical = k;
    }
}

// Moves the thread to each processor in turn and classifies its initial APIC id into package
// and core bits. Returns 0 (start values stand) when the thread may not move or memory fails.
static int probe_processors(int processors, int *logical, int *physical, int *packages)
{
    long len = affinity(SYS_sched_getaffinity, MASK_BYTES, saved_mask);
    if (len < 0 || affinity(SYS_sched_setaffinity, len ? (size_t)len : (size_t)MASK_BYTES, saved_mask) != 0)
        return 0;
    qoraff_len = (int)len;
    api_probe_is_called = 1;
    affinity(SYS_sched_getaffinity, (size_t)qoraff_len, saved_mask);

    int l0, c0;
    package_counts(&l0, &c0);
    int threads_per_core = l0 / c0;

    int n = processors < MAX_PROCESSORS ? processors : MAX_PROCESSORS;
    unsigned char *package_key = (unsigned char *)qor_serv_malloc((uint64_t)n, 64);
    unsigned char *core_key = (unsigned char *)qor_serv_malloc((uint64_t)n, 64);
    unsigned char *combined_key = (unsigned char *)qor_serv_malloc((uint64_t)n, 64);
    if (!package_key || !core_key || !combined_key) {
        if (package_key)
            qor_serv_free(package_key);
        if (core_key)
            qor_serv_free(core_key);
        if (combined_key)
            qor_serv_free(combined_key);
        return 0;
    }

    int probed = 0, npackages = 0;
    for (int k = 0; k < n; k++) {
        // A processor beyond the mask length accepted by the system cannot be named.
        if (k / 8 >= qoraff_len)
            continue;
        memset(probe_mask, 0, (size_t)qoraff_len);
        probe_mask[k / 8] = (unsigned char)(1u << (k % 8));
        if (affinity(SYS_sched_setaffinity, (size_t)qoraff_len, probe_mask) != 0)
            continue;
        sleep(0);
        uint32_t r[4];
        qor_serv_cpuid(1, 0, r);
        uint32_t apic = r[1] >> 24;
        int lp, cp;
        package_counts(&lp, &cp);
        int s = bit_width(threads_per_core - 1), w = bit_width(cp - 1), p = bit_width(lp - 1);
        uint64_t core_bits = (255ull << s) ^ (255ull << (s + w));
        unsigned char core = (unsigned char)(apic & core_bits);
        unsigned char package = (unsigned char)(apic & (255ull << p));
        package_key[probed] = package;
        core_key[probed] = core;
        combined_key[probed] = (unsigned char)(package | core);
        probed++;
        add_distinct(package_list, &npackages, package);
    }
    affinity(SYS_sched_setaffinity, (size_t)qoraff_len, saved_mask);
    sleep(0);

    *logical = probed;
    if (probed > 1)
        *physical = count_distinct_bytes(combined_key, probed);
    qor_serv_free(package_key);
    qor_serv_free(core_key);
    qor_serv_free(combined_key);
    *packages = npackages;
    return 1;
}

static void compute_topology(void)
{
    qor_read_threads_env();
    int processors = count_processor_lines();
    int logical = 1, physical = 1, packages = 1;
    if (probe_processors(processors, &logical, &physical, &packages))
        cpuinfo_cross_check(&logical, &physical, &packages);
    __N_Logical_Cores = logical;
    __N_Physical_Cores = physical;
    __N_CPU_Packages = packages > 0 ? packages : physical;
    __N_Cores_per_Packages = physical / __N_CPU_Packages;
    __HT = physical != logical;
}

static void topology(void)
{
    if (!__atomic_load_n(&__threads_env_NOT_readed, __ATOMIC_ACQUIRE))
        return;
    qor_serv_lock(&env_read_lock);
    if (__atomic_load_n(&__threads_env_NOT_readed, __ATOMIC_ACQUIRE)) {
        compute_topology();
        __atomic_store_n(&__threads_env_NOT_readed, 0, __ATOMIC_RELEASE);
    }
    qor_serv_unlock(&env_read_lock);
}

int qor_serv_get_ncpus(void)
{
    topology();
    return __N_CPU_Packages;
}

int qor_serv_get_ncorespercpu(void)
{
    topology();
    return __N_Cores_per_Packages;
}

int qor_serv_get_nlogicalcores(void)
{
    topology();
    return __N_Logical_Cores;
}

int qor_serv_get_ht(void)
{
    topology();
    return __HT;
}
