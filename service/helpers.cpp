// Scalar, string and work-split helpers shared by the kernel families. Pure functions: no state,
// arguments by address where the Fortran-style callers pass them so.
#include <limits.h>
#include <math.h>
#include <string.h>
#include "service/helpers.h"

// Only the 26 ASCII capitals fold: option letters are compared the way the reference BLAS does,
// whatever the C library's locale says.
static int fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int qor_serv_lsame(const char *a, const char *b, ...)
{
    if (!a || !b)
        return 0;
    return fold(*a) == fold(*b);
}

void qor_serv_strcpy(char *dest, const char *src, int dest_len, int src_len)
{
    int n = dest_len < src_len ? dest_len : src_len;
    int i = 0;
    for (; i < n; i++)
        dest[i] = src[i];
    for (; i < dest_len; i++)
        dest[i] = ' ';
}

void qor_serv_strcat2(char *dest, const char *a, const char *b, int dest_len, int a_len, int b_len)
{
    // A negative length means an empty piece: never index before the destination.
    int64_t la = a_len > 0 ? a_len : 0;
    int64_t lb = b_len > 0 ? b_len : 0;
    int64_t l = dest_len;
    int64_t i = 0;
    for (; i < la && i < l; i++)
        dest[i] = a[i];
    int64_t end = la + lb < l ? la + lb : l;
    for (i = la; i < end; i++)
        dest[i] = b[i - la];
    for (i = la + lb; i < l; i++)
        dest[i] = ' ';
}

// A NaN or a zero a comes back unchanged: only the magnitude test decides a negation.
float qor_serv_s_sign(const float *pa, const float *pb)
{
    float a = *pa, b = *pb;
    if (b >= 0.0f || b != b)
        return a < 0.0f ? -a : a;
    return a > 0.0f ? -a : a;
}

double qor_serv_d_sign(const double *pa, const double *pb)
{
    double a = *pa, b = *pb;
    if (b >= 0.0 || b != b)
        return a < 0.0 ? -a : a;
    return a > 0.0 ? -a : a;
}

// The exponent's magnitude is taken as unsigned, so the most negative int (whose negation does
// not fit an int) is the power 2^31 of 1/x like any other exponent.
float qor_serv_s_powi(const float *px, const int *pn)
{
    float x = *px;
    int n = *pn;
    unsigned m = (unsigned)n;
    if (n < 0) {
        x = 1.0f / x;
        m = 0u - m;
    }
    float r = 1.0f;
    while (m != 0) {
        if (m & 1u) {
            r = r * x;
            m = m - 1;
        } else {
            x = x * x;
            m = m / 2;
        }
    }
    return r;
}

double qor_serv_d_powi(const double *px, const int *pn)
{
    double x = *px;
    int n = *pn;
    unsigned m = (unsigned)n;
    if (n < 0) {
        x = 1.0 / x;
        m = 0u - m;
    }
    double r = 1.0;
    while (m != 0) {
        if (m & 1u) {
            r = r * x;
            m = m - 1;
        } else {
            x = x * x;
            m = m / 2;
        }
    }
    return r;
}

// Truncation as the processor's truncating conversion does it: NaN and anything outside the int
// range give the most negative int.
static int trunc_to_int(double x)
{
    if (x > -2147483649.0 && x < 2147483648.0)
        return (int)x;
    return INT_MIN;
}

int qor_serv_s_int(const float *x)
{
    return trunc_to_int(*x);
}

int qor_serv_d_int(const double *x)
{
    return trunc_to_int(*x);
}

// The sum is rounded to the argument's precision first: the largest float below 0.5 rounds up
// to 1.0 in float and so gives 1.
int qor_serv_s_round(const float *px)
{
    float x = *px;
    float t = x > 0.0f ? x + 0.5f : x - 0.5f;
    return trunc_to_int(t);
}

int qor_serv_d_round(const double *px)
{
    double x = *px;
    double t = x > 0.0 ? x + 0.5 : x - 0.5;
    return trunc_to_int(t);
}

float qor_serv_s_cos(const float *x)
{
    return (float)cos((double)*x);
}

double qor_serv_z_abs(const double *z)
{
    return qor_serv_hypot(z[0], z[1]);
}

float qor_serv_c_abs(const float *z)
{
    return (float)qor_serv_hypot((double)z[0], (double)z[1]);
}

void qor_serv_z_sqrt(double *r, const double *z)
{
    qor_serv_sqrt(&r[0], &r[1], z[0], z[1]);
}

void qor_serv_c_sqrt(float *r, const float *z)
{
    double re, im;
    qor_serv_sqrt(&re, &im, (double)z[0], (double)z[1]);
    r[0] = (float)re;
    r[1] = (float)im;
}

// Principal root: the larger part comes from sqrt((|z| +- x) / 2) and the other from y / 2
// divided by it, which avoids the cancellation of |z| - x when x > 0.
void qor_serv_sqrt(double *re, double *im, double x, double y)
{
    double h = qor_serv_hypot(x, y);
    if (h == 0.0) {
        *re = 0.0;
        *im = 0.0;
        return;
    }
    if (x > 0.0) {
        double r = sqrt((x + h) * 0.5);
        *re = r;
        *im = (y * 0.5) / r;
    } else {
        double t = sqrt((h - x) * 0.5);
        double i = y < 0.0 ? -t : t;
        *im = i;
        *re = (y * 0.5) / i;
    }
}

static uint64_t bits_of(double v)
{
    uint64_t b;
    memcpy(&b, &v, sizeof b);
    return b;
}

static double from_bits(uint64_t b)
{
    double v;
    memcpy(&v, &b, sizeof v);
    return v;
}

// Upper 32 bits with the sign cleared: sign-free exponent and leading mantissa bits.
static int32_t high_word(double v)
{
    return (int32_t)((bits_of(v) >> 32) & 0x7fffffffu);
}

static const int32_t HYPOT_BIG = 0x55400000;    // about 2^341: squares would overflow
static const int32_t HYPOT_SMALL = 0x2AA00000;  // about 2^-341: squares would underflow
static const int32_t HYPOT_RATIO4 = 0x200000;   // exponents differ by 2: ratio about 4 or more
static const int32_t HYPOT_RATIO55 = 0x3700000; // ratio above 2^55: the smaller part vanishes

// sqrt(1 + r) - 1 for r <= 1/16, split into even and odd powers of F = r^2.
static double hypot_ratio(double big, double small)
{
    static const double P0 = 0.49999999999999756, P1 = -0.12499999999895438,
                        P2 = 0.06249999982708096, P3 = -0.03906248565559298,
                        P4 = 0.02734307994212597, P5 = -0.02048934331153516,
                        P6 = 0.015813828177262422, P7 = -0.010412493633957803;
    double q = small / big;
    double r = q * q;
    double f = r * r;
    double s = r * (P0 + f * (P2 + f * (P4 + f * P6))) + f * (P1 + f * (P3 + f * (P5 + f * P7)));
    return big + big * s;
}

double qor_serv_hypot(double a, double b)
{
    double A = fabs(a), B = fabs(b);
    const int32_t expmask = 0x7ff00000;
    if (high_word(A) >= expmask)
        return isinf(B) ? B : A;
    if (high_word(B) >= expmask)
        return B;
    if (A == 0.0)
        return B;
    if (B == 0.0)
        return A;

    const double down = 0x1p-682;
    const double up = 0x1p682;
    double w = 1.0;
    int32_t ha = high_word(A), hb = high_word(B);
    if (ha > HYPOT_BIG) {
        if (hb < HYPOT_SMALL)
            return A + B;
        A *= down;
        B *= down;
        w = up;
    } else if (hb > HYPOT_BIG) {
        if (ha < HYPOT_SMALL)
            return A + B;
        A *= down;
        B *= down;
        w = up;
    } else if (ha < HYPOT_SMALL || hb < HYPOT_SMALL) {
        A *= up;
        B *= up;
        w = down;
    }

    int32_t d = high_word(A) - high_word(B);
    if (d >= HYPOT_RATIO4) {
        if (d > HYPOT_RATIO55)
            return w * (A + B);
        return w * hypot_ratio(A, B);
    }
    if (-d >= HYPOT_RATIO4) {
        if (-d > HYPOT_RATIO55)
            return w * (A + B);
        return w * hypot_ratio(B, A);
    }
    // Comparable parts: split each into a high half whose square is exact and the rest.
    double ah = from_bits(bits_of(A) & 0xffffffff00000000ull);
    double bh = from_bits(bits_of(B) & 0xffffffff00000000ull);
    double t = (A - ah) * (A + ah) + (B - bh) * (B + bh);
    double u = ah * ah + bh * bh;
    return w * sqrt(t + u);
}

// A workspace size handed back in a floating-point argument must never read smaller than the
// true size, so a conversion that rounded down moves one step up. The ceiling is the largest
// value below 2^63, which still converts back to a 64-bit integer.
float qor_serv_int2f_ceil(const int64_t *pn)
{
    const float top = 0x1.fffffep62f;  // 2^63 - 2^39
    int64_t n = *pn;
    float f = (float)n;
    if (f > top)
        return top;
    if ((int64_t)f < n)
        f = nextafterf(f, INFINITY);
    return f < top ? f : top;
}

double qor_serv_int2d_ceil(const int64_t *pn)
{
    const double top = 0x1.fffffffffffffp62;  // 2^63 - 2^10
    int64_t n = *pn;
    double f = (double)n;
    if (f > top)
        return top;
    if ((int64_t)f < n)
        f = nextafter(f, INFINITY);
    return f < top ? f : top;
}

static int64_t min64(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

// Even split: the first n mod p threads take one item more.
int64_t qor_serv_divbythreads(const int64_t *ithr, const int64_t *nthr, const int64_t *n, int64_t *count)
{
    int64_t i = *ithr, p = *nthr;
    if (p <= 1) {
        *count = i == 0 ? *n : 0;
        return 0;
    }
    if (i < 0 || i >= p) {
        *count = 0;
        return 0;
    }
    int64_t q = *n / p, r = *n % p;
    *count = i < r ? q + 1 : q;
    return i * q + min64(i, r);
}

// Whole blocks go round-robin in runs; the partial block always goes to the last thread.
int64_t qor_serv_divbythreadsnb(const int64_t *ithr, const int64_t *nthr, const int64_t *n, const int64_t *nb, int64_t *count)
{
    int64_t i = *ithr, p = *nthr, b = *nb;
    if (p <= 1 || b <= 0) {
        *count = i == 0 ? *n : 0;
        return 0;
    }
    if (i < 0 || i >= p) {
        *count = 0;
        return 0;
    }
    int64_t q = *n / (p * b), m = *n % (p * b), k = m / b;
    int64_t c = b * q;
    if (i < k)
        c += b;
    if (i == p - 1)
        c += m % b;
    *count = c;
    return b * (i * q + min64(i, k));
}

// Rows 0..R(k) of an upper triangle hold about k * P elements: R inverts r (r + 1) / 2 = k P.
static int64_t tri_rows(int64_t k, int64_t per_thread)
{
    return (int64_t)((sqrt(8.0 * (double)k * (double)per_thread + 1.0) - 1.0) * 0.5);
}

int64_t qor_serv_divbythreadstr(const int64_t *ithr, const int64_t *nthr, const int64_t *n, const char *uplo, int64_t *count)
{
    int64_t i = *ithr, p = *nthr, order = *n;
    if (p <= 1) {
        *count = i == 0 ? order : 0;
        return 0;
    }
    if (i < 0 || i >= p) {
        *count = 0;
        return 0;
    }
    int64_t total = order * (order + 1) / 2;
    int64_t per = total / p;
    int64_t start, end;
    if (*uplo == 'U' || *uplo == 'u') {
        start = tri_rows(i, per);
        end = tri_rows(i + 1, per);
    } else {
        start = order - tri_rows(p - i, per);
        end = order - tri_rows(p - i - 1, per);
    }
    if (i == 0)
        start = 0;
    if (i == p - 1)
        end = order;
    *count = end - start;
    return start;
}
