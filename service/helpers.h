// Scalar, string and work-split helpers.
#pragma once
#include <stdint.h>
#include "service/export.h"

QOR_INTERNAL int qor_serv_lsame(const char *a, const char *b, ...);
QOR_INTERNAL void qor_serv_strcpy(char *dest, const char *src, int dest_len, int src_len);
QOR_INTERNAL void qor_serv_strcat2(char *dest, const char *a, const char *b, int dest_len, int a_len, int b_len);
QOR_INTERNAL float qor_serv_s_sign(const float *a, const float *b);
QOR_INTERNAL double qor_serv_d_sign(const double *a, const double *b);
QOR_INTERNAL float qor_serv_s_powi(const float *x, const int *n);
QOR_INTERNAL double qor_serv_d_powi(const double *x, const int *n);
QOR_INTERNAL int qor_serv_s_int(const float *x);
QOR_INTERNAL int qor_serv_d_int(const double *x);
QOR_INTERNAL int qor_serv_s_round(const float *x);
QOR_INTERNAL int qor_serv_d_round(const double *x);
QOR_INTERNAL float qor_serv_s_cos(const float *x);
QOR_INTERNAL double qor_serv_z_abs(const double *z);
QOR_INTERNAL float qor_serv_c_abs(const float *z);
QOR_INTERNAL void qor_serv_z_sqrt(double *r, const double *z);
QOR_INTERNAL void qor_serv_c_sqrt(float *r, const float *z);
QOR_INTERNAL void qor_serv_sqrt(double *re, double *im, double x, double y);
QOR_INTERNAL double qor_serv_hypot(double a, double b);
QOR_INTERNAL float qor_serv_int2f_ceil(const int64_t *n);
QOR_INTERNAL double qor_serv_int2d_ceil(const int64_t *n);
QOR_INTERNAL int64_t qor_serv_divbythreads(const int64_t *ithr, const int64_t *nthr, const int64_t *n, int64_t *count);
QOR_INTERNAL int64_t qor_serv_divbythreadsnb(const int64_t *ithr, const int64_t *nthr, const int64_t *n, const int64_t *nb, int64_t *count);
QOR_INTERNAL int64_t qor_serv_divbythreadstr(const int64_t *ithr, const int64_t *nthr, const int64_t *n, const char *uplo, int64_t *count);
