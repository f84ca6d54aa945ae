// Scalar, string and work-split helpers.
#include <gtest/gtest.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>
#include <random>
#include <vector>
#include "service/helpers.h"

namespace {

TEST(Lsame, FoldsOnlyAsciiCapitals)
{
    struct Case { const char *a, *b; int expect; };
    const Case cases[] = {
        {"n", "N", 1}, {"N", "n", 1}, {"T", "t", 1}, {"u", "u", 1}, {"L", "U", 0},
        {"[", "{", 0}, {"@", "`", 0}, {"Z", "z", 1}, {"\xc4", "\xe4", 0}, {"NO", "nX", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qor_serv_lsame(c.a, c.b), c.expect) << c.a << " " << c.b;
    EXPECT_EQ(qor_serv_lsame(nullptr, "n"), 0);
    EXPECT_EQ(qor_serv_lsame("n", nullptr), 0);
    EXPECT_EQ(qor_serv_lsame("n", "N", 1, 1), 1);  // the hidden lengths are not read
}

TEST(Strcpy, CopiesThenPadsWithBlanks)
{
    char d[8];
    memset(d, '#', sizeof d);
    qor_serv_strcpy(d, "abc", 5, 3);
    EXPECT_EQ(std::string(d, 6), "abc  #");
    memset(d, '#', sizeof d);
    qor_serv_strcpy(d, "abc", 2, 3);
    EXPECT_EQ(std::string(d, 3), "ab#");
    memset(d, '#', sizeof d);
    qor_serv_strcpy(d, "abc", 3, -1);
    EXPECT_EQ(std::string(d, 4), "   #");
    memset(d, '#', sizeof d);
    qor_serv_strcpy(d, "abc", 0, 3);
    EXPECT_EQ(std::string(d, 1), "#");
}

TEST(Strcat2, JoinsCutsAndPads)
{
    struct Case { int l, a, b; const char *expect; };
    const Case cases[] = {
        {8, 3, 2, "abcxy   "}, {4, 3, 2, "abcx"}, {2, 3, 2, "ab"}, {5, 3, 2, "abcxy"},
        {6, 0, 2, "xy    "}, {4, 3, 0, "abc "},
    };
    for (const Case &c : cases) {
        char d[16];
        memset(d, '#', sizeof d);
        qor_serv_strcat2(d, "abc", "xyz", c.l, c.a, c.b);
        std::string want = std::string(c.expect) + "#";
        EXPECT_EQ(std::string(d, c.l + 1), want) << c.l << " " << c.a << " " << c.b;
    }
}

// A negative piece length must not move the writes before the destination.
TEST(Strcat2, NegativeLengthsNeverWriteOutside)
{
    char buf[16];
    memset(buf, '#', sizeof buf);
    char *d = buf + 4;
    qor_serv_strcat2(d, "abc", "xyz", 6, -2, 3);
    EXPECT_EQ(std::string(buf, 4), "####");
    EXPECT_EQ(std::string(d, 7), "xyz   #");
    memset(buf, '#', sizeof buf);
    qor_serv_strcat2(d, "abc", "xyz", 4, 2, -5);
    EXPECT_EQ(std::string(buf, 4), "####");
    EXPECT_EQ(std::string(d, 5), "ab  #");
}

TEST(Sign, TransfersSignOfSecond)
{
    const double nan = NAN;
    struct Case { double a, b, expect; };
    const Case cases[] = {
        {3, -0.0, 3}, {3, -1, -3}, {-3, 2, 3}, {-3, -2, -3}, {3, nan, 3}, {-3, -nan, 3},
        {0.0, -1, 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qor_serv_d_sign(&c.a, &c.b), c.expect) << c.a << " " << c.b;
        float fa = (float)c.a, fb = (float)c.b;
        EXPECT_EQ(qor_serv_s_sign(&fa, &fb), (float)c.expect) << c.a << " " << c.b;
    }
    // Zero and NaN come back unchanged, sign bit included.
    double z = -0.0, m1 = -1.0, p1 = 1.0;
    EXPECT_TRUE(signbit(qor_serv_d_sign(&z, &p1)));
    double n = NAN;
    EXPECT_TRUE(isnan(qor_serv_d_sign(&n, &m1)));
}

TEST(Powi, SmallExponents)
{
    struct Case { double x; int n; double expect; float fexpect; };
    const Case cases[] = {
        {2, -3, 0.125, 0.125f}, {0, 0, 1, 1}, {NAN, 0, 1, 1}, {3, 5, 243, 243}, {-2, 3, -8, -8},
        {-2, 4, 16, 16}, {0, -1, INFINITY, INFINITY}, {2, 1023, 0x1p1023, INFINITY},
        // The reciprocal is taken first and then squared: 0.1 * 0.1, not 1 / 100.
        {10, -2, 0.1 * 0.1, 0.1f * 0.1f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qor_serv_d_powi(&c.x, &c.n), c.expect) << c.x << "^" << c.n;
        float fx = (float)c.x;
        EXPECT_EQ(qor_serv_s_powi(&fx, &c.n), c.fexpect) << c.x << "^" << c.n;
    }
}

// The most negative exponent: its negation does not fit an int, and x^-2147483648 is
// (1/x)^2147483648.
TEST(Powi, MostNegativeExponent)
{
    struct Case { double x; int n; double expect; };
    const Case cases[] = {
        {2, INT_MIN, 0.0}, {0.5, INT_MIN, INFINITY}, {-1, INT_MIN, 1}, {1, INT_MIN, 1},
        {-1, INT_MIN + 1, -1}, {-2, INT_MIN, 0.0}, {1, INT_MAX, 1}, {-1, INT_MAX, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qor_serv_d_powi(&c.x, &c.n), c.expect) << c.x << "^" << c.n;
        float fx = (float)c.x;
        EXPECT_EQ(qor_serv_s_powi(&fx, &c.n), (float)c.expect) << c.x << "^" << c.n;
    }
    // 1 + 2^-30 to the power -2^31 is exp(-2) to within rounding (the reciprocal is rounded
    // first, so compare loosely).
    double x = 1.0 + 0x1p-30;
    int n = INT_MIN;
    EXPECT_NEAR(qor_serv_d_powi(&x, &n), exp(-2.0), 1e-6);
}

TEST(Int, TruncatesOrGivesMostNegative)
{
    struct Case { double x; int expect; };
    const Case cases[] = {
        {2.9, 2}, {-2.9, -2}, {-0.9, 0}, {2147483647.9, INT_MAX}, {-2147483648.9, INT_MIN},
        {2147483648.0, INT_MIN}, {-2147483649.0, INT_MIN}, {NAN, INT_MIN}, {INFINITY, INT_MIN},
        {-INFINITY, INT_MIN}, {1e300, INT_MIN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qor_serv_d_int(&c.x), c.expect) << c.x;
    struct FCase { float x; int expect; };
    const FCase fcases[] = {
        {2.9f, 2}, {-2.9f, -2}, {2147483520.0f, 2147483520}, {2147483648.0f, INT_MIN},
        {-2147483648.0f, INT_MIN}, {NAN, INT_MIN}, {-1e20f, INT_MIN},
    };
    for (const FCase &c : fcases)
        EXPECT_EQ(qor_serv_s_int(&c.x), c.expect) << c.x;
}

TEST(Round, HalvesAwayFromZeroAfterRoundingTheSum)
{
    struct FCase { float x; int expect; };
    const FCase fcases[] = {
        {2.5f, 3}, {-2.5f, -3}, {0.49999997f, 1}, {-0.49999997f, -1}, {0.25f, 0}, {1.4f, 1},
        {0.0f, 0}, {NAN, INT_MIN}, {3e9f, INT_MIN},
    };
    for (const FCase &c : fcases)
        EXPECT_EQ(qor_serv_s_round(&c.x), c.expect) << c.x;
    struct Case { double x; int expect; };
    const Case cases[] = {
        {2.5, 3}, {-2.5, -3}, {0.49999997, 0}, {0.49999999999999994, 1}, {-1.5, -2},
        {2147483647.4, INT_MAX}, {2147483647.6, INT_MIN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qor_serv_d_round(&c.x), c.expect) << c.x;
}

TEST(Cos, DoubleCosineNarrowed)
{
    const float xs[] = {0.0f, 1.0f, -3.0f, 1e6f, 0.7853982f};
    for (float x : xs)
        EXPECT_EQ(qor_serv_s_cos(&x), (float)cos((double)x)) << x;
}

static int64_t ulp_distance(double a, double b)
{
    int64_t ia, ib;
    memcpy(&ia, &a, 8);
    memcpy(&ib, &b, 8);
    if (ia < 0)
        ia = INT64_MIN - ia;
    if (ib < 0)
        ib = INT64_MIN - ib;
    return ia > ib ? ia - ib : ib - ia;
}

TEST(Hypot, SpecialValues)
{
    EXPECT_EQ(qor_serv_hypot(3, 4), 5.0);
    EXPECT_EQ(qor_serv_hypot(-3, 4), 5.0);
    EXPECT_EQ(qor_serv_hypot(0, -2), 2.0);
    EXPECT_EQ(qor_serv_hypot(-2, 0), 2.0);
    EXPECT_EQ(qor_serv_hypot(NAN, INFINITY), INFINITY);
    EXPECT_EQ(qor_serv_hypot(INFINITY, NAN), INFINITY);
    EXPECT_EQ(qor_serv_hypot(-INFINITY, 1), INFINITY);
    EXPECT_TRUE(isnan(qor_serv_hypot(NAN, 1)));
    EXPECT_TRUE(isnan(qor_serv_hypot(1, NAN)));
    EXPECT_EQ(qor_serv_hypot(0, 0), 0.0);
    double big = qor_serv_hypot(1e300, 1e300);
    EXPECT_TRUE(isfinite(big));
    EXPECT_LE(ulp_distance(big, (double)(sqrtl(2.0L) * 1e300L)), 1);
    EXPECT_EQ(qor_serv_hypot(1e300, 1e-300), 1e300);
    EXPECT_EQ(qor_serv_hypot(DBL_MAX, 0), DBL_MAX);
    EXPECT_EQ(qor_serv_hypot(DBL_MAX, DBL_MAX), INFINITY);
}

// Against the long double square root of the exact-range sum of squares, over every scale.
TEST(Hypot, WithinOneUlpAcrossScales)
{
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mant(1.0, 2.0);
    std::uniform_int_distribution<int> expo(-1070, 1020);
    std::uniform_int_distribution<int> gap(-70, 70);
    for (int k = 0; k < 20000; k++) {
        int e = expo(rng);
        double a = ldexp(mant(rng), e);
        double b = ldexp(mant(rng), e + (k % 3 == 0 ? gap(rng) : gap(rng) / 20));
        if (k & 1)
            a = -a;
        long double ra = a, rb = b;
        double ref = (double)sqrtl(ra * ra + rb * rb);
        double got = qor_serv_hypot(a, b);
        ASSERT_LE(ulp_distance(got, ref), 1) << a << " " << b;
    }
}

TEST(ComplexAbsAndSqrt, PrincipalRoot)
{
    struct Case { double x, y, re, im; };
    const Case cases[] = {
        {-4, 0, 0, 2}, {-4, -0.0, 0, 2}, {3, 4, 2, 1}, {3, -4, 2, -1}, {-3, 4, 1, 2},
        {-3, -4, 1, -2}, {0, 2, 1, 1}, {0, 0, 0, 0}, {4, 0, 2, 0},
    };
    for (const Case &c : cases) {
        double re = 99, im = 99;
        qor_serv_sqrt(&re, &im, c.x, c.y);
        EXPECT_EQ(re, c.re) << c.x << " " << c.y;
        EXPECT_EQ(im, c.im) << c.x << " " << c.y;
        double z[2] = {c.x, c.y}, r[2];
        qor_serv_z_sqrt(r, z);
        EXPECT_EQ(r[0], c.re);
        EXPECT_EQ(r[1], c.im);
        float fz[2] = {(float)c.x, (float)c.y}, fr[2];
        qor_serv_c_sqrt(fr, fz);
        EXPECT_EQ(fr[0], (float)c.re);
        EXPECT_EQ(fr[1], (float)c.im);
    }
    double z[2] = {-5, 12};
    EXPECT_EQ(qor_serv_z_abs(z), 13.0);
    float fz[2] = {3e30f, 4e30f};  // the squares overflow in float, not in the double path
    EXPECT_EQ(qor_serv_c_abs(fz), (float)sqrt((double)fz[0] * fz[0] + (double)fz[1] * fz[1]));
}

TEST(CeilConversion, NeverBelowTheSize)
{
    struct Case { int64_t n; double d; float f; };
    const Case cases[] = {
        {0, 0, 0},
        {7, 7, 7},
        {(1LL << 53) + 1, 9007199254740994.0, 0x1.000002p53f},
        {(1LL << 24) + 1, 16777217.0, 16777218.0f},
        {INT64_MAX, 9223372036854774784.0, 0x1.fffffep62f},
        {(1LL << 62) + 1, 0x1p62 + 1024, 0x1.000002p62f},
        // Negative sizes round to the value below and then step toward zero, not away from it.
        {-((1LL << 53) + 3), -9007199254740994.0, -0x1p53f},
        {-((1LL << 24) + 3), -16777219.0, -16777218.0f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qor_serv_int2d_ceil(&c.n), c.d) << c.n;
        EXPECT_EQ(qor_serv_int2f_ceil(&c.n), c.f) << c.n;
    }
    std::mt19937_64 rng(7);
    for (int k = 0; k < 10000; k++) {
        int64_t n = (int64_t)(rng() >> (1 + k % 63));
        double d = qor_serv_int2d_ceil(&n);
        float f = qor_serv_int2f_ceil(&n);
        ASSERT_GE((long double)d, (long double)n) << n;
        ASSERT_GE((long double)f, (long double)n) << n;
        ASSERT_LT((long double)d, 0x1p63L);
        ASSERT_LT((long double)f, 0x1p63L);
    }
}

// Rebuilds the index range from every thread's share: each item exactly once, in thread order.
TEST(Divbythreads, EvenSplit)
{
    int64_t n = 10, p = 4, count;
    const int64_t starts[] = {0, 3, 6, 8}, counts[] = {3, 3, 2, 2};
    for (int64_t i = 0; i < p; i++) {
        EXPECT_EQ(qor_serv_divbythreads(&i, &p, &n, &count), starts[i]);
        EXPECT_EQ(count, counts[i]);
    }
    for (int64_t nn : {0, 1, 5, 64, 1001}) {
        for (int64_t pp : {2, 3, 7, 16}) {
            int64_t next = 0;
            for (int64_t i = 0; i < pp; i++) {
                ASSERT_EQ(qor_serv_divbythreads(&i, &pp, &nn, &count), next);
                ASSERT_GE(count, nn / pp);
                ASSERT_LE(count, nn / pp + 1);
                next += count;
            }
            ASSERT_EQ(next, nn);
        }
    }
}

TEST(Divbythreads, OneThreadAndOutOfRange)
{
    int64_t n = 10, count = -7;
    for (int64_t p : {1, 0, -3}) {
        int64_t i = 0;
        EXPECT_EQ(qor_serv_divbythreads(&i, &p, &n, &count), 0);
        EXPECT_EQ(count, 10);
        EXPECT_EQ(qor_serv_divbythreadsnb(&i, &p, &n, &n, &count), 0);
        EXPECT_EQ(count, 10);
        EXPECT_EQ(qor_serv_divbythreadstr(&i, &p, &n, "U", &count), 0);
        EXPECT_EQ(count, 10);
        i = 1;
        count = -7;
        EXPECT_EQ(qor_serv_divbythreads(&i, &p, &n, &count), 0);
        EXPECT_EQ(count, 0);
    }
    int64_t p = 4, b = 3;
    for (int64_t i : {-1, 4, 100}) {
        count = -7;
        EXPECT_EQ(qor_serv_divbythreads(&i, &p, &n, &count), 0);
        EXPECT_EQ(count, 0);
        count = -7;
        EXPECT_EQ(qor_serv_divbythreadsnb(&i, &p, &n, &b, &count), 0);
        EXPECT_EQ(count, 0);
        count = -7;
        EXPECT_EQ(qor_serv_divbythreadstr(&i, &p, &n, "L", &count), 0);
        EXPECT_EQ(count, 0);
    }
    // A block size that is not positive gives everything to thread 0.
    int64_t zero = 0, i0 = 0;
    EXPECT_EQ(qor_serv_divbythreadsnb(&i0, &p, &n, &zero, &count), 0);
    EXPECT_EQ(count, 10);
}

TEST(Divbythreadsnb, WholeBlocksRoundRobinPartialToLast)
{
    int64_t n = 10, b = 4, p = 2, count, i;
    i = 0;
    EXPECT_EQ(qor_serv_divbythreadsnb(&i, &p, &n, &b, &count), 0);
    EXPECT_EQ(count, 4);
    i = 1;
    EXPECT_EQ(qor_serv_divbythreadsnb(&i, &p, &n, &b, &count), 4);
    EXPECT_EQ(count, 6);
    // n = 23, b = 2, p = 3: q = 3, m = 5, k = 2: counts 8, 8, 7.
    n = 23, b = 2, p = 3;
    const int64_t starts[] = {0, 8, 16}, counts[] = {8, 8, 7};
    for (i = 0; i < p; i++) {
        EXPECT_EQ(qor_serv_divbythreadsnb(&i, &p, &n, &b, &count), starts[i]);
        EXPECT_EQ(count, counts[i]);
    }
    for (int64_t nn : {0, 3, 17, 100, 257}) {
        for (int64_t pp : {2, 3, 5}) {
            for (int64_t bb : {1, 4, 8}) {
                int64_t next = 0;
                for (i = 0; i < pp; i++) {
                    ASSERT_EQ(qor_serv_divbythreadsnb(&i, &pp, &nn, &bb, &count), next);
                    ASSERT_EQ(next % bb, 0);
                    if (i < pp - 1) {
                        ASSERT_EQ(count % bb, 0);
                    }
                    next += count;
                }
                ASSERT_EQ(next, nn) << nn << " " << pp << " " << bb;
            }
        }
    }
}

TEST(Divbythreadstr, RowsBalanceTriangleElements)
{
    struct Case { int64_t n, p; const char *uplo; std::vector<int64_t> starts, counts; };
    const Case cases[] = {
        {4, 2, "U", {0, 2}, {2, 2}},
        {4, 2, "l", {0, 2}, {2, 2}},
        {10, 3, "u", {0, 5, 8}, {5, 3, 2}},
        {10, 3, "L", {0, 2, 5}, {2, 3, 5}},
    };
    for (const Case &c : cases) {
        for (int64_t i = 0; i < c.p; i++) {
            int64_t count;
            EXPECT_EQ(qor_serv_divbythreadstr(&i, &c.p, &c.n, c.uplo, &count), c.starts[i])
                << c.n << c.uplo << i;
            EXPECT_EQ(count, c.counts[i]) << c.n << c.uplo << i;
        }
    }
    for (int64_t n : {1, 2, 50, 1000}) {
        for (int64_t p : {2, 3, 8}) {
            for (const char *uplo : {"U", "L"}) {
                int64_t next = 0, count;
                for (int64_t i = 0; i < p; i++) {
                    ASSERT_EQ(qor_serv_divbythreadstr(&i, &p, &n, uplo, &count), next);
                    ASSERT_GE(count, 0);
                    next += count;
                }
                ASSERT_EQ(next, n);
            }
        }
    }
}

}  // namespace
