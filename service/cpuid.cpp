// The one place that executes CPUID and XGETBV. Every processor fact of the library comes
// through here, so tests can answer with the recorded registers of any processor.
#include "service/cpu.h"

static qor_cpuid_fn cpuid_source;
static qor_xgetbv_fn xgetbv_source;

void qor_serv_set_cpuid_source(qor_cpuid_fn cpuid, qor_xgetbv_fn xgetbv)
{
    cpuid_source = cpuid;
    xgetbv_source = xgetbv;
}

void qor_serv_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4])
{
    if (cpuid_source) {
        cpuid_source(leaf, subleaf, out);
        return;
    }
    uint32_t a, b, c, d;
    __asm__ __volatile__("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(leaf), "c"(subleaf));
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

// Only valid when CPUID reports OSXSAVE; callers test that first.
uint64_t qor_serv_xgetbv(uint32_t xcr)
{
    if (xgetbv_source)
        return xgetbv_source(xcr);
    uint32_t lo, hi;
    __asm__ __volatile__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(xcr));
    return ((uint64_t)hi << 32) | lo;
}
