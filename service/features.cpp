// Processor feature word and the small processor predicates the dispatchers and kernel sets ask.
#include "service/cpu.h"

// 0 until filled; the filler always sets bit 0, so a filled word is never 0. Concurrent fillers
// store the same value, hence no lock.
uint64_t __oskri_qor_feature_indicator_x = 0;

// Cached answers: -1 until computed.
static int oskri_vendor = -1;
static int amd_vendor = -1;
static int pelo_sse4_2 = -1;
static int pelo_ssse3 = -1;
static int vyr = -1;
static int jdu = -1;
static int bulldozer = -1;
static int barcelona = -1;
static int __QOR_CPU_MicroArchitecture = -1;

static int load_int(const int *p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
static void store_int(int *p, int v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }

// Where each feature bit comes from. A feature counts only when the condition holds too: the
// vector-register states must be enabled by the OS (XCR0) or the instructions fault.
enum { REG_L1_ECX, REG_L1_EDX, REG_L7_EBX, REG_L7_ECX, REG_L7_EDX, REG_L14_EBX, REG_X1_ECX, REG_X8_EBX, REG_COUNT };
enum { NEED_NONE, NEED_FXSR, NEED_XSAVE_AVX, NEED_XSAVE_MPX, NEED_XSAVE_AVX512, NEED_AVX };

struct feature_source {
    uint8_t bit, reg, reg_bit, need;
};

static const feature_source feature_sources[] = {
    {1, REG_L1_EDX, 0, NEED_NONE},           {2, REG_L1_EDX, 15, NEED_NONE},
    {3, REG_L1_EDX, 23, NEED_NONE},          {4, REG_L1_EDX, 24, NEED_NONE},
    {5, REG_L1_EDX, 25, NEED_FXSR},          {6, REG_L1_EDX, 26, NEED_FXSR},
    {7, REG_L1_ECX, 0, NEED_FXSR},           {8, REG_L1_ECX, 9, NEED_FXSR},
    {9, REG_L1_ECX, 19, NEED_FXSR},          {10, REG_L1_ECX, 20, NEED_FXSR},
    {11, REG_L1_ECX, 22, NEED_FXSR},         {12, REG_L1_ECX, 23, NEED_FXSR},
    {13, REG_L1_ECX, 1, NEED_FXSR},          {14, REG_L1_ECX, 25, NEED_FXSR},
    {15, REG_L1_ECX, 29, NEED_XSAVE_AVX},    {16, REG_L1_ECX, 28, NEED_XSAVE_AVX},
    {17, REG_L1_ECX, 30, NEED_NONE},         {18, REG_L1_ECX, 12, NEED_XSAVE_AVX},
    {20, REG_X1_ECX, 5, NEED_NONE},          {21, REG_L7_EBX, 4, NEED_NONE},
    {22, REG_L7_EBX, 11, NEED_NONE},         {23, REG_L7_EBX, 5, NEED_XSAVE_AVX},
    {24, REG_L7_EBX, 17, NEED_XSAVE_AVX512}, {25, REG_L14_EBX, 4, NEED_NONE},
    {27, REG_L7_EBX, 16, NEED_XSAVE_AVX512}, {28, REG_L7_EBX, 19, NEED_NONE},
    {29, REG_L7_EBX, 18, NEED_NONE},         {30, REG_L7_EBX, 21, NEED_XSAVE_AVX512},
    {32, REG_L7_EBX, 27, NEED_XSAVE_AVX512}, {33, REG_L7_EBX, 26, NEED_XSAVE_AVX512},
    {34, REG_L7_EBX, 28, NEED_XSAVE_AVX512}, {35, REG_L7_EBX, 29, NEED_FXSR},
    {36, REG_L7_EBX, 14, NEED_XSAVE_MPX},    {37, REG_L7_EBX, 30, NEED_XSAVE_AVX512},
    {38, REG_L7_EBX, 31, NEED_XSAVE_AVX512}, {39, REG_L7_ECX, 1, NEED_XSAVE_AVX512},
    {40, REG_L7_EDX, 3, NEED_XSAVE_AVX512},  {41, REG_L7_EDX, 2, NEED_XSAVE_AVX512},
    {42, REG_L7_ECX, 14, NEED_XSAVE_AVX512}, {43, REG_L7_ECX, 12, NEED_XSAVE_AVX512},
    {44, REG_L7_ECX, 6, NEED_XSAVE_AVX512},  {45, REG_L7_ECX, 8, NEED_NONE},
    {46, REG_L7_ECX, 9, NEED_AVX},           {47, REG_L7_ECX, 10, NEED_AVX},
    {48, REG_L7_ECX, 11, NEED_XSAVE_AVX512}, {49, REG_L7_EBX, 24, NEED_NONE},
    {50, REG_L7_ECX, 22, NEED_NONE},         {51, REG_L7_EDX, 20, NEED_NONE},
    {52, REG_L7_ECX, 7, NEED_NONE},          {53, REG_L7_EBX, 2, NEED_NONE},
    {54, REG_X8_EBX, 9, NEED_NONE},          {55, REG_L7_EDX, 18, NEED_NONE},
};

static int bit_of(uint32_t reg, int bit) { return (reg >> bit) & 1; }

void __oskri_qor_features_init_x(void)
{
    uint64_t word = 1;
    uint32_t r[4];
    qor_serv_cpuid(0, 0, r);
    uint32_t max_leaf = r[0];
    if (max_leaf == 0) {
        __atomic_store_n(&__oskri_qor_feature_indicator_x, word, __ATOMIC_RELAXED);
        return;
    }

    // Leaves above the reported maximum return unrelated data, so they read as zero here.
    uint32_t regs[REG_COUNT] = {0};
    qor_serv_cpuid(1, 0, r);
    uint32_t signature = r[0];
    regs[REG_L1_ECX] = r[2];
    regs[REG_L1_EDX] = r[3];
    if (max_leaf >= 7) {
        qor_serv_cpuid(7, 0, r);
        regs[REG_L7_EBX] = r[1];
        regs[REG_L7_ECX] = r[2];
        regs[REG_L7_EDX] = r[3];
    }
    if (max_leaf >= 0x14) {
        qor_serv_cpuid(0x14, 0, r);
        regs[REG_L14_EBX] = r[1];
    }
    qor_serv_cpuid(0x80000000u, 0, r);
    uint32_t max_ext = r[0];
    if (max_ext >= 0x80000001u) {
        qor_serv_cpuid(0x80000001u, 0, r);
        regs[REG_X1_ECX] = r[2];
    }
    if (max_ext >= 0x80000008u) {
        qor_serv_cpuid(0x80000008u, 0, r);
        regs[REG_X8_EBX] = r[1];
    }

    int need[6];
    need[NEED_NONE] = 1;
    need[NEED_FXSR] = bit_of(regs[REG_L1_EDX], 24);
    need[NEED_XSAVE_AVX] = need[NEED_XSAVE_MPX] = need[NEED_XSAVE_AVX512] = 0;
    if (bit_of(regs[REG_L1_ECX], 27)) {
        uint64_t xcr0 = qor_serv_xgetbv(0);
        need[NEED_XSAVE_AVX] = (xcr0 & 0x6) == 0x6;
        need[NEED_XSAVE_MPX] = (xcr0 & 0x18) == 0x18;
        need[NEED_XSAVE_AVX512] = (xcr0 & 0xE0) == 0xE0;
    }
    need[NEED_AVX] = need[NEED_XSAVE_AVX] && bit_of(regs[REG_L1_ECX], 28);

    for (const feature_source &f : feature_sources)
        if (bit_of(regs[f.reg], f.reg_bit) && need[f.need])
            word |= (uint64_t)1 << f.bit;
    if (bit_of(regs[REG_L7_EBX], 3) && bit_of(regs[REG_L7_EBX], 8))
        word |= (uint64_t)1 << 19;
    uint32_t model = ((signature >> 16) & 0xF) * 16 + ((signature >> 4) & 0xF);
    if (model == 0x1C || model == 0x26 || model == 0x27)
        word |= (uint64_t)1 << 31;

    __atomic_store_n(&__oskri_qor_feature_indicator_x, word, __ATOMIC_RELAXED);
}

int qor_serv_has_features(uint64_t mask)
{
    uint64_t word = __atomic_load_n(&__oskri_qor_feature_indicator_x, __ATOMIC_RELAXED);
    if (word == 0) {
        __oskri_qor_features_init_x();
        word = __atomic_load_n(&__oskri_qor_feature_indicator_x, __ATOMIC_RELAXED);
    }
    return (word & mask) == mask;
}

// Vendor identification: CPUID leaf 0 gives the 12 characters in EBX, EDX, ECX.
static uint32_t vendor_word(const char *s)
{
    return (uint32_t)(unsigned char)s[0] | (uint32_t)(unsigned char)s[1] << 8 |
           (uint32_t)(unsigned char)s[2] << 16 | (uint32_t)(unsigned char)s[3] << 24;
}

static int vendor_is(const char *vendor)
{
    uint32_t r[4];
    qor_serv_cpuid(0, 0, r);
    return r[1] == vendor_word(vendor) && r[3] == vendor_word(vendor + 4) && r[2] == vendor_word(vendor + 8);
}

int qor_serv_oskri_cpu_true(void)
{
    int v = load_int(&oskri_vendor);
    if (v < 0) {
        v = vendor_is("GenuineOskri");
        store_int(&oskri_vendor, v);
    }
    return v;
}

static int amd_cpu(void)
{
    int v = load_int(&amd_vendor);
    if (v < 0) {
        v = vendor_is("AuthenticAMD");
        store_int(&amd_vendor, v);
    }
    return v;
}

// A branch other than OFF and AUTO fixes the instruction set: predicates answer for it.
static int fixed_branch(int branch) { return branch != 1 && branch != 2; }

int qor_serv_oskri_cpu(void)
{
    int branch = qor_serv_cbwr_get(1);
    if (fixed_branch(branch))
        return branch != 3;
    return qor_serv_oskri_cpu_true();
}

int qor_serv_cpuhasgub_true(void) { return qor_serv_has_features((uint64_t)1 << 9); }

int qor_serv_cpuhasgub(void)
{
    int branch = qor_serv_cbwr_get(1);
    if (fixed_branch(branch))
        return branch >= 7;
    return qor_serv_cpuhasgub_true();
}

int qor_serv_cpuhasfyo(void)
{
    int branch = qor_serv_cbwr_get(1);
    if (fixed_branch(branch))
        return branch >= 8;
    return qor_serv_cpu_detect() >= 3;
}

// Low-power parts of this vendor: the feature set identifies them.
static int low_power_part(int *cache, uint64_t mask)
{
    if (fixed_branch(qor_serv_cbwr_get(1)))
        return 0;
    int v = load_int(cache);
    if (v < 0) {
        v = qor_serv_oskri_cpu_true() && qor_serv_has_features(mask);
        store_int(cache, v);
    }
    return v;
}

int qor_serv_cpuispelosse4_2(void) { return low_power_part(&pelo_sse4_2, 0x7F8A); }

int qor_serv_cpuispelossse3(void) { return low_power_part(&pelo_ssse3, 0x98A); }

int qor_serv_cpuisjov(void)
{
    if (fixed_branch(qor_serv_cbwr_get(1)))
        return 0;
    return qor_serv_has_features((uint64_t)1 << 36) && !qor_serv_has_features((uint64_t)1 << 24);
}

// The answer includes the branch at the first call and is kept even if the branch changes.
static int avx512_variant(int *cache, int level, int branch_code)
{
    int v = load_int(cache);
    if (v >= 0)
        return v;
    int is_level = qor_serv_get_cpu_type(1) == level;
    int branch = qor_serv_cbwr_get(1);
    v = is_level && (branch == 1 || branch == 2 || branch == branch_code);
    store_int(cache, v);
    return v;
}

int qor_serv_cpuisvyr(void) { return avx512_variant(&vyr, 8, 13); }

int qor_serv_cpuisjdu(void) { return avx512_variant(&jdu, 9, 14); }

int qor_serv_cpuisbulldozer(void)
{
    if (fixed_branch(qor_serv_cbwr_get(1)))
        return 0;
    int v = load_int(&bulldozer);
    if (v < 0) {
        v = 0;
        if (amd_cpu() && qor_serv_has_features((uint64_t)1 << 16)) {
            uint32_t r[4];
            qor_serv_cpuid(0x80000001u, 0, r);
            v = bit_of(r[2], 16);
        }
        store_int(&bulldozer, v);
    }
    return v;
}

int qor_serv_cpuisitbarcelona(void)
{
    if (fixed_branch(qor_serv_cbwr_get(1)))
        return 0;
    int v = load_int(&barcelona);
    if (v < 0) {
        v = 0;
        if (amd_cpu()) {
            uint32_t r[4];
            qor_serv_cpuid(1, 0, r);
            v = (r[0] & 0x0FF00F00u) == 0x00100F00u;
        }
        store_int(&barcelona, v);
    }
    return v;
}

int qor_serv_get_microarchitecture(void)
{
    if (!qor_serv_oskri_cpu())
        return 0;
    int code = load_int(&__QOR_CPU_MicroArchitecture);
    if (code >= 0)
        return code;
    switch (qor_serv_cpu_detect()) {
    case 3:
        code = qor_serv_has_features((uint64_t)1 << 14) && qor_serv_cbwr_get(1) == 1 ? 66 : 64;
        break;
    case 4:
        code = 128;
        break;
    case 2:
        code = qor_serv_cpuhasgub() ? 33 : 32;
        break;
    default:
        code = 0;
        break;
    }
    store_int(&__QOR_CPU_MicroArchitecture, code);
    return code;
}
