#include "recorded_cpus.h"

#include <atomic>

namespace {

// CPUID leaf 1 ECX.
const uint32_t SSE3 = 1u << 0, PCLMULQDQ = 1u << 1, MONITOR = 1u << 3, SSSE3 = 1u << 9, FMA = 1u << 12,
               CX16 = 1u << 13, SSE41 = 1u << 19, SSE42 = 1u << 20, MOVBE = 1u << 22, POPCNT = 1u << 23,
               AES = 1u << 25, XSAVE = 1u << 26, OSXSAVE = 1u << 27, AVX = 1u << 28, F16C = 1u << 29,
               RDRAND = 1u << 30;
// CPUID leaf 1 EDX.
const uint32_t FPU = 1u << 0, TSC = 1u << 4, CMOV = 1u << 15, MMX = 1u << 23, FXSR = 1u << 24, SSE = 1u << 25,
               SSE2 = 1u << 26;
const uint32_t BASE_EDX = FPU | TSC | CMOV | MMX | FXSR | SSE | SSE2;
// CPUID leaf 7 sub-leaf 0 EBX.
const uint32_t FSGSBASE = 1u << 0, SGX = 1u << 2, BMI1 = 1u << 3, HLE = 1u << 4, AVX2 = 1u << 5, SMEP = 1u << 7,
               BMI2 = 1u << 8, ERMS = 1u << 9, RTM = 1u << 11, MPX = 1u << 14, AVX512F = 1u << 16,
               AVX512DQ = 1u << 17, RDSEED = 1u << 18, ADX = 1u << 19, AVX512IFMA = 1u << 21,
               CLFLUSHOPT = 1u << 23, CLWB = 1u << 24, AVX512PF = 1u << 26, AVX512ER = 1u << 27,
               AVX512CD = 1u << 28, SHA = 1u << 29, AVX512BW = 1u << 30, AVX512VL = 1u << 31;
// CPUID leaf 7 sub-leaf 0 ECX.
const uint32_t VBMI = 1u << 1, VBMI2 = 1u << 6, CET_SS = 1u << 7, GFNI = 1u << 8, VAES = 1u << 9,
               VPCLMULQDQ = 1u << 10, VNNI = 1u << 11, BITALG = 1u << 12, VPOPCNTDQ = 1u << 14, RDPID = 1u << 22;
// CPUID leaf 7 sub-leaf 0 EDX.
const uint32_t AVX512_4VNNIW = 1u << 2, AVX512_4FMAPS = 1u << 3, PCONFIG = 1u << 18, CET_IBT = 1u << 20;
// CPUID leaf 0x80000001 ECX.
const uint32_t LAHF = 1u << 0, LZCNT = 1u << 5, SSE4A = 1u << 6, PREFETCHW = 1u << 8, XOP = 1u << 11,
               FMA4 = 1u << 16;

const uint32_t ANY_SUBLEAF = 0xFFFFFFFFu;

constexpr uint32_t vendor_word(const char *s)
{
    return (uint32_t)(unsigned char)s[0] | (uint32_t)(unsigned char)s[1] << 8 | (uint32_t)(unsigned char)s[2] << 16 |
           (uint32_t)(unsigned char)s[3] << 24;
}
// Leaf 0: highest basic leaf, then the vendor string in EBX, EDX, ECX.
constexpr cpuid_row vendor(uint32_t max_leaf, const char *v) { return {0, 0, max_leaf, vendor_word(v), vendor_word(v + 8), vendor_word(v + 4)}; }
constexpr cpuid_row oskri(uint32_t max_leaf) { return vendor(max_leaf, "GenuineOskri"); }
constexpr cpuid_row amd(uint32_t max_leaf) { return vendor(max_leaf, "AuthenticAMD"); }

// Leaf 4 descriptors: EAX type (1 data, 2 instruction, 3 unified) and level; EBX ways-1 (22-31),
// partitions-1 (12-21), line-1 (0-11); ECX sets-1.
#define CACHES_L1_L2_L3                                                                 \
    {4, 0, 0x1C004121, 0x01C0003F, 63, 0},   /* L1 data: 8 ways x 64 sets x 64 B */     \
    {4, 1, 0x1C004122, 0x01C0003F, 63, 0},   /* L1 instruction */                       \
    {4, 2, 0x1C004143, 0x01C0003F, 511, 0},  /* L2: 8 ways x 512 sets x 64 B */         \
    {4, 3, 0x1C03C163, 0x03C0003F, 8191, 0}, /* L3: 16 ways x 8192 sets x 64 B */       \
    {4, 4, 0, 0, 0, 0}

const uint32_t HASWELL_ECX = SSE3 | PCLMULQDQ | SSSE3 | FMA | CX16 | SSE41 | SSE42 | MOVBE | POPCNT | AES | XSAVE |
                             OSXSAVE | AVX | F16C | RDRAND;
const uint32_t HASWELL_L7_EBX = FSGSBASE | BMI1 | HLE | AVX2 | SMEP | BMI2 | ERMS | RTM;
const uint32_t SKX_L7_EBX = HASWELL_L7_EBX | MPX | AVX512F | AVX512DQ | RDSEED | ADX | CLFLUSHOPT | CLWB |
                            AVX512CD | AVX512BW | AVX512VL;
const uint32_t KNL_L7_EBX = FSGSBASE | BMI1 | AVX2 | BMI2 | ERMS | AVX512F | RDSEED | ADX | AVX512PF | AVX512ER |
                            AVX512CD;

const cpuid_row sse2_rows[] = {
    oskri(2),
    {1, 0, 0x00000F29, 0x00010800, 0, BASE_EDX},
    {2, 0, 0x665B5001, 0, 0, 0x007B7040},
    {0x80000000, 0, 0x80000004, 0, 0, 0},
};
const cpuid_row ssse3_rows[] = {
    oskri(0xA),
    {1, 0, 0x000006FB, 0x00020800, SSE3 | MONITOR | SSSE3 | CX16, BASE_EDX},
    CACHES_L1_L2_L3,
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF, 0},
};
const cpuid_row sse41_rows[] = {
    oskri(0xD),
    {1, 0, 0x00010676, 0x00040800, SSE3 | SSSE3 | CX16 | SSE41, BASE_EDX},
    CACHES_L1_L2_L3,
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF, 0},
};
const cpuid_row sse42_rows[] = {
    oskri(0xB),
    {1, 0, 0x000206C2, 0x00200800, SSE3 | PCLMULQDQ | SSSE3 | CX16 | SSE41 | SSE42 | POPCNT | AES, BASE_EDX},
    CACHES_L1_L2_L3,
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF, 0},
};
const cpuid_row avx_rows[] = {
    oskri(0xD),
    {1, 0, 0x000206A7, 0x00100800,
     SSE3 | PCLMULQDQ | SSSE3 | CX16 | SSE41 | SSE42 | POPCNT | AES | XSAVE | OSXSAVE | AVX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, 0, 0, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF, 0},
};
const cpuid_row avx2_rows[] = {
    oskri(0xD),
    {1, 0, 0x000306C3, 0x00100800, HASWELL_ECX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, HASWELL_L7_EBX, 0, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
};
const cpuid_row mpx_rows[] = {
    oskri(0x16),
    {1, 0, 0x000506E3, 0x00100800, HASWELL_ECX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, HASWELL_L7_EBX | SGX | MPX | RDSEED | ADX | CLFLUSHOPT, 0, 0},
    {0x14, 0, 1, 0x0000000F, 7, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
};
const cpuid_row avx512_rows[] = {
    oskri(0x16),
    {1, 0, 0x00050654, 0x00100800, HASWELL_ECX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, SKX_L7_EBX, 0, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
};
const cpuid_row avx512_vnni_rows[] = {
    oskri(0x16),
    {1, 0, 0x00050657, 0x00100800, HASWELL_ECX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, SKX_L7_EBX, VNNI, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
};
const cpuid_row avx512_full_rows[] = {
    oskri(0x1B),
    {1, 0, 0x000606A6, 0x00100800, HASWELL_ECX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0,
     HASWELL_L7_EBX | SGX | AVX512F | AVX512DQ | RDSEED | ADX | AVX512IFMA | CLWB | AVX512CD | SHA | AVX512BW |
         AVX512VL,
     VBMI | VBMI2 | CET_SS | GFNI | VAES | VPCLMULQDQ | VNNI | BITALG | VPOPCNTDQ | RDPID, PCONFIG | CET_IBT},
    {0x14, 0, 1, 0x0000001F, 7, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
    {0x80000008, 0, 0x00003030, 1u << 9, 0, 0},
};
const cpuid_row dyr_rows[] = {
    oskri(0xD),
    {1, 0, 0x00050671, 0x00100800, HASWELL_ECX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, KNL_L7_EBX, 0, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
};
const cpuid_row dyr_e1_rows[] = {
    oskri(0xD),
    {1, 0, 0x00080650, 0x00100800, HASWELL_ECX, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, KNL_L7_EBX, VPOPCNTDQ, AVX512_4VNNIW | AVX512_4FMAPS},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
};
const cpuid_row low_power_ssse3_rows[] = {
    oskri(0xA),
    {1, 0, 0x000106C2, 0x00010800, SSE3 | MONITOR | SSSE3 | CX16 | MOVBE, BASE_EDX},
    CACHES_L1_L2_L3,
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF, 0},
};
const cpuid_row low_power_sse42_rows[] = {
    oskri(0xB),
    {1, 0, 0x00030678, 0x00040800,
     SSE3 | PCLMULQDQ | MONITOR | SSSE3 | CX16 | SSE41 | SSE42 | MOVBE | POPCNT | AES | RDRAND, BASE_EDX},
    CACHES_L1_L2_L3,
    {7, 0, 0, ERMS, 0, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | PREFETCHW, 0},
};
const cpuid_row no_fxsr_rows[] = {
    oskri(1),
    {1, 0, 0x00000673, 0, SSE3, FPU | TSC | CMOV | MMX | SSE | SSE2},
};
const cpuid_row leaf0_only_rows[] = {
    oskri(0),
};
const cpuid_row five_caches_rows[] = {
    oskri(0x16),
    {1, 0, 0x000906EA, 0x00100800, HASWELL_ECX, BASE_EDX},
    {4, 0, 0x1C004121, 0x02C0003F, 63, 0},    // L1 data: 12 ways x 64 sets x 64 B = 48 KiB
    {4, 1, 0x1C004122, 0x01C0003F, 63, 0},    // L1 instruction
    {4, 2, 0x1C004143, 0x04C0003F, 1023, 0},  // L2: 20 ways x 1024 sets x 64 B = 1.25 MiB
    {4, 3, 0x1C03C163, 0x02C0103F, 16383, 0}, // L3: 12 ways x 2 partitions x 16384 sets x 64 B = 24 MiB
    {4, 4, 0x1C03C183, 0x03C0003F, 131071, 0}, // L4: 16 ways x 131072 sets x 64 B = 128 MiB
    {4, 5, 0x1C03C183, 0x00C0003F, 4095, 0},  // a fifth data cache, beyond what is recorded
    {7, 0, 0, HASWELL_L7_EBX, 0, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
    {0x80000001, 0, 0, 0, LAHF | LZCNT | PREFETCHW, 0},
};
const cpuid_row endless_leaf4_rows[] = {
    oskri(0xB),
    {1, 0, 0x000206C2, 0x00200800, SSE3 | PCLMULQDQ | SSSE3 | CX16 | SSE41 | SSE42 | POPCNT | AES, BASE_EDX},
    {4, ANY_SUBLEAF, 0x1C004122, 0x01C0003F, 63, 0},
    {0x80000000, 0, 0x80000008, 0, 0, 0},
};
const cpuid_row amd_avx512_rows[] = {
    amd(0x10),
    {1, 0, 0x00A10F11, 0x00200800, HASWELL_ECX, BASE_EDX},
    {7, 0, 0,
     FSGSBASE | BMI1 | AVX2 | SMEP | BMI2 | ERMS | AVX512F | AVX512DQ | RDSEED | ADX | AVX512IFMA | CLFLUSHOPT | CLWB |
         AVX512CD | SHA | AVX512BW | AVX512VL,
     VBMI | VBMI2 | GFNI | VAES | VPCLMULQDQ | VNNI | BITALG | VPOPCNTDQ | RDPID, 0},
    {0x80000000, 0, 0x80000028, 0, 0, 0},
    {0x80000001, 0, 0x00A10F11, 0, LAHF | LZCNT | SSE4A | PREFETCHW, 0},
    {0x80000008, 0, 0x00003030, 1u << 9, 0, 0},
};
const cpuid_row amd_bulldozer_rows[] = {
    amd(0xD),
    {1, 0, 0x00600F12, 0x00020800,
     SSE3 | PCLMULQDQ | SSSE3 | CX16 | SSE41 | SSE42 | POPCNT | AES | XSAVE | OSXSAVE | AVX, BASE_EDX},
    {7, 0, 0, 0, 0, 0},
    {0x80000000, 0, 0x8000001E, 0, 0, 0},
    {0x80000001, 0, 0x00600F12, 0, LAHF | LZCNT | SSE4A | PREFETCHW | XOP | FMA4, 0},
};
const cpuid_row amd_barcelona_rows[] = {
    amd(5),
    {1, 0, 0x00100F22, 0x00040800, SSE3 | MONITOR | CX16 | POPCNT, BASE_EDX},
    {0x80000000, 0, 0x8000001A, 0, 0, 0},
    {0x80000001, 0, 0x00100F22, 0, 0x000007FF, 0},
};

#define RECORDED(name, rows, xcr0) {name, rows, sizeof rows / sizeof rows[0], xcr0}

} // namespace

const recorded_cpu kOskriSse2 = RECORDED("oskri_sse2", sse2_rows, 0);
const recorded_cpu kOskriSsse3 = RECORDED("oskri_ssse3", ssse3_rows, 0);
const recorded_cpu kOskriSse41 = RECORDED("oskri_sse41", sse41_rows, 0);
const recorded_cpu kOskriSse42 = RECORDED("oskri_sse42", sse42_rows, 0);
const recorded_cpu kOskriAvx = RECORDED("oskri_avx", avx_rows, 0x7);
const recorded_cpu kOskriAvx2 = RECORDED("oskri_avx2", avx2_rows, 0x7);
const recorded_cpu kOskriMpx = RECORDED("oskri_mpx", mpx_rows, 0x1F);
const recorded_cpu kOskriAvx512 = RECORDED("oskri_avx512", avx512_rows, 0xFF);
const recorded_cpu kOskriAvx512Vnni = RECORDED("oskri_avx512_vnni", avx512_vnni_rows, 0xFF);
const recorded_cpu kOskriAvx512Full = RECORDED("oskri_avx512_full", avx512_full_rows, 0x2E7);
const recorded_cpu kOskriDyr = RECORDED("oskri_dyr", dyr_rows, 0xE7);
const recorded_cpu kOskriDyrE1 = RECORDED("oskri_dyr_e1", dyr_e1_rows, 0xE7);
const recorded_cpu kOskriLowPowerSsse3 = RECORDED("oskri_low_power_ssse3", low_power_ssse3_rows, 0);
const recorded_cpu kOskriLowPowerSse42 = RECORDED("oskri_low_power_sse42", low_power_sse42_rows, 0);
const recorded_cpu kOskriNoFxsr = RECORDED("oskri_no_fxsr", no_fxsr_rows, 0);
const recorded_cpu kOskriLeaf0Only = RECORDED("oskri_leaf0_only", leaf0_only_rows, 0);
const recorded_cpu kOskriFiveCaches = RECORDED("oskri_five_caches", five_caches_rows, 0x7);
const recorded_cpu kOskriEndlessLeaf4 = RECORDED("oskri_endless_leaf4", endless_leaf4_rows, 0);
const recorded_cpu kAmdAvx512 = RECORDED("amd_avx512", amd_avx512_rows, 0x2E7);
const recorded_cpu kAmdBulldozer = RECORDED("amd_bulldozer", amd_bulldozer_rows, 0x7);
const recorded_cpu kAmdBarcelona = RECORDED("amd_barcelona", amd_barcelona_rows, 0);

namespace {

const recorded_cpu *current;
uint64_t current_xcr0;
std::atomic<int> leaf_calls[0x80];
std::atomic<int> total_calls;

int leaf_index(uint32_t leaf) { return leaf < 0x80000000u ? (int)(leaf & 0x3F) : 0x40 + (int)(leaf & 0x3F); }

bool subleaf_matters(uint32_t leaf) { return leaf == 4 || leaf == 7 || leaf == 0xB || leaf == 0xD || leaf == 0x14; }

void answer(uint32_t leaf, uint32_t subleaf, uint32_t out[4])
{
    for (size_t i = 0; i < current->count; i++) {
        const cpuid_row &r = current->rows[i];
        if (r.leaf == leaf && (r.subleaf == ANY_SUBLEAF || !subleaf_matters(leaf) || r.subleaf == subleaf)) {
            out[0] = r.eax;
            out[1] = r.ebx;
            out[2] = r.ecx;
            out[3] = r.edx;
            return;
        }
    }
    out[0] = out[1] = out[2] = out[3] = 0;
}

void recorded_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4])
{
    leaf_calls[leaf_index(leaf)]++;
    total_calls++;
    uint32_t basic[4], extended[4];
    answer(0, 0, basic);
    answer(0x80000000u, 0, extended);
    uint32_t highest = leaf < 0x80000000u ? basic[0] : extended[0];
    answer(leaf > highest ? basic[0] : leaf, subleaf, out);
}

uint64_t recorded_xgetbv(uint32_t xcr) { return xcr == 0 ? current_xcr0 : 0; }

} // namespace

void use_cpu(const recorded_cpu &cpu) { use_cpu(cpu, cpu.xcr0); }

void use_cpu(const recorded_cpu &cpu, uint64_t xcr0)
{
    current = &cpu;
    current_xcr0 = xcr0;
    for (auto &c : leaf_calls)
        c = 0;
    total_calls = 0;
    qor_serv_set_cpuid_source(recorded_cpuid, recorded_xgetbv);
}

int cpuid_calls(uint32_t leaf) { return leaf_calls[leaf_index(leaf)]; }

int cpuid_calls_total(void) { return total_calls; }

void clear_cpu_environment(void)
{
    unsetenv("QOR_CPU_CLASS");
    unsetenv("QOR_CBWR");
    unsetenv("QOR_ENABLE_INSTRUCTIONS");
}
