// Threaders of the sequential build: callbacks and kernels run once, in order, on the caller.
#include <gtest/gtest.h>
#include <pthread.h>
#include <vector>
#include "service/threading.h"

namespace {

struct Call {
    int64_t block;
    int thread, nthreads;
    void *context;
    pthread_t self;
};
std::vector<Call> calls;

void record_block(int64_t block, int thread, int nthreads, void *context)
{
    calls.push_back({block, thread, nthreads, context, pthread_self()});
}

TEST(ThreadersYod, ForRunsBlocksInOrderOnCaller)
{
    int ctx;
    for (auto threader : {qor_yod_serv_threader_for, qor_yod_serv_threader_for_ordered}) {
        calls.clear();
        threader(3, 0, &ctx, record_block);
        ASSERT_EQ(calls.size(), 3u);
        for (int64_t i = 0; i < 3; i++) {
            EXPECT_EQ(calls[i].block, i);
            EXPECT_EQ(calls[i].thread, 0);
            EXPECT_EQ(calls[i].nthreads, 1);
            EXPECT_EQ(calls[i].context, &ctx);
            EXPECT_TRUE(pthread_equal(calls[i].self, pthread_self()));
        }
        calls.clear();
        threader(0, 0, &ctx, record_block);
        threader(-5, 7, &ctx, record_block);
        EXPECT_TRUE(calls.empty());
    }
}

void *seen[6];
int section(int64_t s, int thread, int nthreads, void *context, void *a5, void *a6)
{
    calls.push_back({s, thread, nthreads, context, pthread_self()});
    seen[4] = a5;
    seen[5] = a6;
    return 42;
}

int ordered(void *a, void *b, void *c, void *d)
{
    seen[0] = a, seen[1] = b, seen[2] = c, seen[3] = d;
    return 17;
}

TEST(ThreadersYod, SectionsAndOrderedRunOnceWithTheirArguments)
{
    int ctx, x5, x6;
    calls.clear();
    EXPECT_EQ(qor_yod_serv_threader_sections(9, &ctx, section, 8, &x5, &x6), 42);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].block, 0);
    EXPECT_EQ(calls[0].thread, 0);
    EXPECT_EQ(calls[0].nthreads, 1);
    EXPECT_EQ(calls[0].context, &ctx);
    EXPECT_EQ(seen[4], &x5);
    EXPECT_EQ(seen[5], &x6);

    int a, b, c, d;
    EXPECT_EQ(qor_yod_serv_threader_ordered(&a, &b, &c, &d, ordered), 17);
    EXPECT_EQ(seen[0], &a);
    EXPECT_EQ(seen[1], &b);
    EXPECT_EQ(seen[2], &c);
    EXPECT_EQ(seen[3], &d);
}

TEST(ThreadersYod, LimitIsOneAndTableInSlotOrder)
{
    EXPECT_EQ(qor_yod_serv_threader_get_num_threads_limit(), 1);
    EXPECT_EQ(qor_yod_serv_threader_get_num_threads_limit(64, 1000L, (void *)0), 1);
    const void *const *slots = (const void *const *)&_yod_threadfuncs;
    EXPECT_EQ(sizeof _yod_threadfuncs, 5 * sizeof(void *));
    EXPECT_EQ(slots[0], (const void *)qor_yod_serv_threader_for);
    EXPECT_EQ(slots[1], (const void *)qor_yod_serv_threader_for_ordered);
    EXPECT_EQ(slots[2], (const void *)qor_yod_serv_threader_sections);
    EXPECT_EQ(slots[3], (const void *)qor_yod_serv_threader_ordered);
    EXPECT_EQ(slots[4], (const void *)qor_yod_serv_threader_get_num_threads_limit);
}

// ---- vector math: one kernel call with n and the shape's arguments ----

struct KernelCall {
    int times;
    int n;
    const void *p[3];
    double s[4];
};
KernelCall kc;

void reset()
{
    kc = KernelCall();
}

template <typename A, typename R>
void k3(int n, A a, R r)
{
    kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = r;
}

template <typename A, typename B, typename R>
void k4(int n, A a, B b, R r)
{
    kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = b, kc.p[2] = r;
}

#define EXPECT_ONE_CALL(n_, a_, b_, c_)  \
    do {                                 \
        EXPECT_EQ(kc.times, 1);          \
        EXPECT_EQ(kc.n, n_);             \
        EXPECT_EQ(kc.p[0], (const void *)(a_)); \
        EXPECT_EQ(kc.p[1], (const void *)(b_)); \
        EXPECT_EQ(kc.p[2], (const void *)(c_)); \
    } while (0)

// Array-only shapes: the entries append (0, table, cost) or (0, cost); neither reaches the kernel.
TEST(ThreadersZek, ArrayShapesCallTheKernelOnce)
{
    float fa[10] = {}, fb[10] = {}, fr[10], fr2[10];
    double da[10] = {}, db[10] = {}, dr[10], dr2[10];
    float ca[20] = {}, cb[20] = {}, cr[20], cr2[20];
    double za[20] = {}, zb[20] = {}, zr[20], zr2[20];
    const int table = 0;

    reset(); qor_zek_serv_threader_s_1i_1o(k3, 10, fa, fr, 0L, &table, 2.5f);
    EXPECT_ONE_CALL(10, fa, fr, nullptr);
    reset(); qor_zek_serv_threader_d_1i_1o(k3, 10, da, dr, 0L, &table, 2.5f);
    EXPECT_ONE_CALL(10, da, dr, nullptr);
    reset(); qor_zek_serv_threader_c_1i_1o(k3, 10, ca, cr, 0, 1.0f);
    EXPECT_ONE_CALL(10, ca, cr, nullptr);
    reset(); qor_zek_serv_threader_z_1i_1o(k3, 10, za, zr, 0, 1.0f);
    EXPECT_ONE_CALL(10, za, zr, nullptr);

    reset(); qor_zek_serv_threader_s_2i_1o(k4, 10, fa, fb, fr, 0, 1.0f);
    EXPECT_ONE_CALL(10, fa, fb, fr);
    reset(); qor_zek_serv_threader_d_2i_1o(k4, 10, da, db, dr, 0, 1.0f);
    EXPECT_ONE_CALL(10, da, db, dr);
    reset(); qor_zek_serv_threader_c_2i_1o(k4, 10, ca, cb, cr, 0, 1.0f);
    EXPECT_ONE_CALL(10, ca, cb, cr);
    reset(); qor_zek_serv_threader_z_2i_1o(k4, 10, za, zb, zr, 0, 1.0f);
    EXPECT_ONE_CALL(10, za, zb, zr);

    reset(); qor_zek_serv_threader_s_1i_2o(k4, 10, fa, fr, fr2, 0, 1.0f);
    EXPECT_ONE_CALL(10, fa, fr, fr2);
    reset(); qor_zek_serv_threader_d_1i_2o(k4, 10, da, dr, dr2, 0, 1.0f);
    EXPECT_ONE_CALL(10, da, dr, dr2);
    reset(); qor_zek_serv_threader_c_1i_2o(k4, 10, ca, cr, cr2, 0, 1.0f);
    EXPECT_ONE_CALL(10, ca, cr, cr2);
    reset(); qor_zek_serv_threader_z_1i_2o(k4, 10, za, zr, zr2, 0, 1.0f);
    EXPECT_ONE_CALL(10, za, zr, zr2);

    reset(); qor_zek_serv_threader_c_1i_s_1o(k3, 10, ca, fr, 0, 1.0f);
    EXPECT_ONE_CALL(10, ca, fr, nullptr);
    reset(); qor_zek_serv_threader_z_1i_d_1o(k3, 10, za, dr, 0, 1.0f);
    EXPECT_ONE_CALL(10, za, dr, nullptr);
    reset(); qor_zek_serv_threader_s_1i_c_1o(k3, 10, fa, cr, 0, 1.0f);
    EXPECT_ONE_CALL(10, fa, cr, nullptr);
    reset(); qor_zek_serv_threader_d_1i_z_1o(k3, 10, da, zr, 0, 1.0f);
    EXPECT_ONE_CALL(10, da, zr, nullptr);
}

// Scalars travel in the floating-point registers untouched, whatever the cost figure after them.
void ks(int n, const float *a, float b, float *r) { kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = r, kc.s[0] = b; }
void kd(int n, const double *a, double b, double *r) { kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = r, kc.s[0] = b; }
void kc8(int n, const void *a, _Complex float b, void *r)
{
    kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = r, kc.s[0] = __real__ b, kc.s[1] = __imag__ b;
}
void kz16(int n, const void *a, _Complex double b, void *r)
{
    kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = r, kc.s[0] = __real__ b, kc.s[1] = __imag__ b;
}
void ks6(int n, const float *a, const float *b, float s0, float s1, float s2, float s3, float *r)
{
    kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = b, kc.p[2] = r;
    kc.s[0] = s0, kc.s[1] = s1, kc.s[2] = s2, kc.s[3] = s3;
}
void kd6(int n, const double *a, const double *b, double s0, double s1, double s2, double s3, double *r)
{
    kc.times++, kc.n = n, kc.p[0] = a, kc.p[1] = b, kc.p[2] = r;
    kc.s[0] = s0, kc.s[1] = s1, kc.s[2] = s2, kc.s[3] = s3;
}

TEST(ThreadersZek, ScalarShapesPassScalarsUnchanged)
{
    float fa[10] = {}, fb[10] = {}, fr[10];
    double da[10] = {}, db[10] = {}, dr[10];
    float ca[20] = {}, cr[20];
    double za[20] = {}, zr[20];

    reset(); qor_zek_serv_threader_s_cs_2i_s_1o(ks, 10, fa, 1.25f, fr, 0, 9.0f);
    EXPECT_ONE_CALL(10, fa, fr, nullptr);
    EXPECT_EQ(kc.s[0], 1.25);
    reset(); qor_zek_serv_threader_d_cd_2i_d_1o(kd, 7, da, -3.5, dr, 0, 9.0f);
    EXPECT_ONE_CALL(7, da, dr, nullptr);
    EXPECT_EQ(kc.s[0], -3.5);

    _Complex float cb;
    __real__ cb = 0.5f;
    __imag__ cb = -2.0f;
    reset(); qor_zek_serv_threader_c_cc_2i_c_1o(kc8, 10, ca, cb, cr, 0, 9.0f);
    EXPECT_ONE_CALL(10, ca, cr, nullptr);
    EXPECT_EQ(kc.s[0], 0.5);
    EXPECT_EQ(kc.s[1], -2.0);
    _Complex double zb;
    __real__ zb = 4.0;
    __imag__ zb = 0.125;
    reset(); qor_zek_serv_threader_z_cz_2i_z_1o(kz16, 10, za, zb, zr, 0, 9.0f);
    EXPECT_ONE_CALL(10, za, zr, nullptr);
    EXPECT_EQ(kc.s[0], 4.0);
    EXPECT_EQ(kc.s[1], 0.125);

    reset(); qor_zek_serv_threader_s_6i_1o(ks6, 10, fa, fb, 1.0f, 2.0f, 3.0f, 4.0f, fr, 0, 9.0f);
    EXPECT_ONE_CALL(10, fa, fb, fr);
    EXPECT_EQ(kc.s[0], 1.0);
    EXPECT_EQ(kc.s[1], 2.0);
    EXPECT_EQ(kc.s[2], 3.0);
    EXPECT_EQ(kc.s[3], 4.0);
    reset(); qor_zek_serv_threader_d_6i_1o(kd6, 10, da, db, -1.0, -2.0, -3.0, -4.0, dr, 0, 9.0f);
    EXPECT_ONE_CALL(10, da, db, dr);
    EXPECT_EQ(kc.s[0], -1.0);
    EXPECT_EQ(kc.s[3], -4.0);
}

}  // namespace
