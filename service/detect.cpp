// Processor class detection (which kernel set runs) and the host's instruction-set caps.
#include <string.h>
#include "service/cpu.h"
#include "service/life.h"
#include "service/lock.h"
#include "service/msg.h"
#include "service/strings.h"

// Serialises class detection and every change of the reproducibility branch.
QOR_VISIBLE int QOR_Detect_Cpu_Global_Lock = 0;

// Class 0-7 and vector slot 0-9; -1 until detected, written together under the lock.
static int qor_cpu_type = -1;
static int qor_zek_cpu_type = -1;

// Processor-class override: read flag (-1 unread, then 0 or 1) and value.
static int override_read = -1;
static int override_value = -1;

static int mei_was_called = 0;
static int cached_mei = -1;

// Instruction sets detection may choose; a cap clears the ones above it.
static int _ENABLED_SSE4_2 = 1;
static int _ENABLED_AVX = 1;
static int _ENABLED_AVX2 = 1;
static int _ENABLED_AVX512 = 1;
static int _ENABLED_AVX512_E1 = 1;
static int _ENABLED_AVX512_DYR_E1 = 1;
static int _ENABLED_AVX512_DYR = 1;

static int avx512_vnni = -1;

enum : uint64_t {
    MASK_SSSE3 = (uint64_t)1 << 8,
    MASK_SSE2 = (uint64_t)1 << 6,
    MASK_SSE4_2 = 0x400,
    MASK_AVX = 0x10000,
    MASK_AVX2 = 0x9C2000,
    MASK_AVX512_DYR = 0x708000000,
    MASK_AVX512 = 0x6009000000,
    MASK_AVX512_DYR_E1 = 0x30000000000,
};

static int load_int(const int *p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
static void store_int(int *p, int v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }

// The variable's name is assembled here rather than kept as one string in the library.
static void override_name(char *name)
{
    static const char *const parts[] = {"QOR", "CPU", "CLASS"};
    int n = 0;
    for (int i = 0; i < 3; i++) {
        if (i > 0)
            name[n++] = '_';
        for (const char *p = parts[i]; *p; p++)
            name[n++] = *p;
    }
    name[n] = '\0';
}

static int override_set(void)
{
    int read = load_int(&override_read);
    if (read >= 0)
        return read;
    char name[16];
    override_name(name);
    char value[30];
    int set = 0, v = 0;
    if (qor_serv_getenv(name, value, (int)sizeof value) > 0 && qor_serv_sscanf_s(value, "%i", &v) == 1) {
        set = 1;
        store_int(&override_value, v);
    }
    store_int(&override_read, set);
    return set;
}

static int processor_has_vnni(void)
{
    int v = load_int(&avx512_vnni);
    if (v < 0) {
        uint32_t r[4];
        qor_serv_cpuid(0, 0, r);
        v = 0;
        if (r[0] >= 7) {
            qor_serv_cpuid(7, 0, r);
            v = (int)(r[2] & 0x800);
        }
        store_int(&avx512_vnni, v);
    }
    return v != 0;
}

// Does the processor have what cap code `code` (0-6) asks for?
static int cap_supported(int code)
{
    static const uint64_t masks[6] = {MASK_SSE4_2, MASK_AVX, MASK_AVX2, MASK_AVX512_DYR, MASK_AVX512, MASK_AVX512_DYR_E1};
    if (code == 6)
        return processor_has_vnni();
    return qor_serv_has_features(masks[code]);
}

static void read_cap_from_environment(void)
{
    static const struct {
        const char *keyword;
        int code;
    } keywords[] = {{"AVX512_E1", 6}, {"AVX512_DYR_E1", 5}, {"AVX512_DYR", 3}, {"AVX512", 4},
                    {"AVX2", 2},      {"AVX", 1},           {"SSE4_2", 0}};
    char value[30];
    qor_serv_getenv("QOR_ENABLE_INSTRUCTIONS", value, (int)sizeof value);
    if (value[0] != '\0') {
        int code = -1;
        for (const auto &k : keywords)
            if (strcmp(value, k.keyword) == 0) {
                code = k.code;
                break;
            }
        store_int(&cached_mei, code);
    }
    qor_serv_enable_instructions(load_int(&cached_mei));
}

int qor_serv_enable_instructions(int code)
{
    // Enable flags per cap code: SSE4_2, AVX, AVX2, AVX512_DYR, AVX512, AVX512_DYR_E1, AVX512_E1.
    static const uint8_t rows[7][7] = {
        {1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0},
        {1, 1, 1, 0, 1, 0, 0}, {1, 1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 1, 0, 1},
    };
    store_int(&mei_was_called, 1);
    if (!qor_serv_oskri_cpu_true() || override_set())
        return 0;
    if (code < 0 || code > 6)
        return 0;
    if (!cap_supported(code))
        return 0;
    const uint8_t *row = rows[code];
    store_int(&_ENABLED_SSE4_2, row[0]);
    store_int(&_ENABLED_AVX, row[1]);
    store_int(&_ENABLED_AVX2, row[2]);
    store_int(&_ENABLED_AVX512_DYR, row[3]);
    store_int(&_ENABLED_AVX512, row[4]);
    store_int(&_ENABLED_AVX512_DYR_E1, row[5]);
    store_int(&_ENABLED_AVX512_E1, row[6]);
    return 1;
}

static int enabled(int *flag)
{
    if (!load_int(&mei_was_called))
        read_cap_from_environment();
    return load_int(flag);
}

int qor_serv_is_sse4_2_enabled(void) { return enabled(&_ENABLED_SSE4_2); }
int qor_serv_is_avx_enabled(void) { return enabled(&_ENABLED_AVX); }
int qor_serv_is_avx2_enabled(void) { return enabled(&_ENABLED_AVX2); }
int qor_serv_is_avx512_enabled(void) { return enabled(&_ENABLED_AVX512); }
int qor_serv_is_avx512_dyr_enabled(void) { return enabled(&_ENABLED_AVX512_DYR); }

int qor_serv_sngl_was_called(void) { return 0; }

// Detector level 0-9 of this processor under the current caps (or the override's value).
static int __detect_real_cpu(int *status)
{
    if (override_set())
        return load_int(&override_value);
    if (!load_int(&mei_was_called))
        read_cap_from_environment();
    if (!qor_serv_oskri_cpu_true())
        return 0;
    if (qor_serv_has_features(MASK_AVX)) {
        if (qor_serv_has_features(MASK_AVX2)) {
            if (load_int(&_ENABLED_AVX512) && qor_serv_has_features(MASK_AVX512))
                return load_int(&_ENABLED_AVX512_E1) && processor_has_vnni() ? 9 : 7;
            if (load_int(&_ENABLED_AVX512_DYR) && qor_serv_has_features(MASK_AVX512_DYR))
                return load_int(&_ENABLED_AVX512_DYR_E1) && qor_serv_has_features(MASK_AVX512_DYR_E1) ? 8 : 6;
            if (load_int(&_ENABLED_AVX2))
                return 5;
        }
        if (load_int(&_ENABLED_AVX))
            return 4;
    }
    if (load_int(&_ENABLED_SSE4_2) && qor_serv_has_features(MASK_SSE4_2))
        return 3;
    if (qor_serv_has_features(MASK_SSSE3))
        return 2;
    if (qor_serv_has_features(MASK_SSE2))
        return 0;
    qor_serv_print(QOR_STDOUT, 1210, 0);
    qor_serv_print(QOR_STDOUT, 1211, 0);
    *status = 1;
    return -1;
}

int qor_serv_get_cpu_type(int fresh)
{
    if (fresh == 0)
        return load_int(&qor_cpu_type);
    int status = 0;
    int level = __detect_real_cpu(&status);
    if (status) {
        qor_serv_exit(1);
        return -1;
    }
    return level;
}

// The two AVX-512 variants with extra instructions run the kernels of their base class.
static int level_class(int level)
{
    if (level == 8)
        return 6;
    if (level == 9)
        return 7;
    return level;
}

// Detector level that a fixed branch (3-14) stands for.
static int branch_level(int branch)
{
    static const int levels[15] = {-1, -1, -1, 1, 0, 0, 2, 2, 3, 4, 5, 6, 7, 8, 9};
    return levels[branch];
}

static int detect_class(int want_slot)
{
    int stored = load_int(want_slot ? &qor_zek_cpu_type : &qor_cpu_type);
    if (stored >= 0)
        return stored;
    qor_serv_lock(&QOR_Detect_Cpu_Global_Lock);
    if (load_int(&qor_cpu_type) >= 0) {
        stored = load_int(want_slot ? &qor_zek_cpu_type : &qor_cpu_type);
        qor_serv_unlock(&QOR_Detect_Cpu_Global_Lock);
        return stored;
    }

    int branch = qor_serv_cbwr_get_nolock(1);
    int cls;
    if (override_set()) {
        int value = load_int(&override_value);
        if (value < 0 || value > 9) {
            qor_serv_print(QOR_STDOUT, 1213, 1, value);
            qor_serv_unlock(&QOR_Detect_Cpu_Global_Lock);
            qor_serv_exit(1);
            return -1;
        }
        cls = level_class(value);
    } else {
        int status = 0;
        int level;
        if (branch < 3 || branch > 14) {
            level = __detect_real_cpu(&status);
        } else {
            level = branch_level(branch);
            if (!load_int(&mei_was_called))
                read_cap_from_environment();
            // A cap from the environment below the branch's instruction set lowers it.
            int cap = load_int(&cached_mei);
            if (cap >= 0 && level > cap + 3 && cap_supported(cap))
                level = __detect_real_cpu(&status);
        }
        if (status) {
            qor_serv_unlock(&QOR_Detect_Cpu_Global_Lock);
            qor_serv_exit(1);
            return -1;
        }
        cls = level_class(level);
    }

    int slot = cls + (cls > 1) + (cls > 2);
    store_int(&qor_zek_cpu_type, slot);
    __atomic_store_n(&qor_cpu_type, cls, __ATOMIC_RELEASE);
    qor_serv_unlock(&QOR_Detect_Cpu_Global_Lock);
    return want_slot ? slot : cls;
}

int qor_serv_cpu_detect(void) { return detect_class(0); }

int qor_serv_zek_cpu_detect(void) { return detect_class(1); }
