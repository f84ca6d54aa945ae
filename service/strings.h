// Bounded string, memory and formatted-output functions.
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include "service/export.h"

// Result codes of the bounded functions.
enum {
  QOR_EOK = 0,
  QOR_ESNULLP = 400,   // null pointer
  QOR_ESZEROL = 401,   // zero size
  QOR_ESLEMAX = 403,   // size too large
  QOR_ESOVRLP = 404,   // overlap
  QOR_ESNOSPC = 406,   // no room
  QOR_ESUNTERM = 407,  // unterminated
};
enum { QOR_STR_MAX = 4096 };
#define QOR_MEM_MAX ((size_t)256 << 20)

typedef void (*qor_constraint_handler)(const char *msg, void *ptr, int code);

QOR_INTERNAL void qor_serv_ignore_handler_s(const char *msg, void *ptr, int code);
QOR_INTERNAL qor_constraint_handler qor_serv_set_str_constraint_handler_s(qor_constraint_handler h);
QOR_INTERNAL qor_constraint_handler qor_serv_set_mem_constraint_handler_s(qor_constraint_handler h);
QOR_INTERNAL void qor_serv_invoke_safe_str_constraint_handler(const char *msg, void *ptr, int code);
QOR_INTERNAL void qor_serv_invoke_safe_mem_constraint_handler(const char *msg, void *ptr, int code);

QOR_INTERNAL size_t qor_serv_strnlen_s(const char *s, size_t dmax);
QOR_INTERNAL int qor_serv_strncpy_s(char *dest, size_t dmax, const char *src, size_t slen);
QOR_INTERNAL int qor_serv_strncat_s(char *dest, size_t dmax, const char *src, size_t slen);

QOR_INTERNAL int qor_serv_memcpy_s(void *dest, size_t dmax, const void *src, size_t smax);
QOR_INTERNAL int qor_serv_memcpy_unbounded_s(void *dest, size_t dmax, const void *src, size_t smax);
QOR_INTERNAL int qor_serv_memmove_unbounded_s(void *dest, size_t dmax, const void *src, size_t smax);
QOR_INTERNAL void qor_serv_mem_prim_set(void *dest, uint32_t len, uint8_t value);
QOR_INTERNAL void qor_serv_mem_prim_move(void *dest, const void *src, uint32_t len);

QOR_INTERNAL int qor_serv_printf_s(const char *format, ...);
QOR_INTERNAL int qor_serv_fprintf_stdout_s(const char *format, ...);
QOR_INTERNAL int qor_serv_fprintf_stderr_s(const char *format, ...);
QOR_INTERNAL int qor_serv_vfprintf_s(FILE *file, const char *format, va_list ap);
QOR_INTERNAL int qor_serv_vfprintf_stdout_s(const char *format, va_list ap);
QOR_INTERNAL int qor_serv_vfprintf_stderr_s(const char *format, va_list ap);
QOR_INTERNAL int qor_serv_fprintf_s(FILE *file, const char *format, ...);
QOR_INTERNAL int qor_serv_sprintf_s(char *buffer, size_t size, const char *format, ...);
QOR_INTERNAL int qor_serv_vsprintf_s(char *buffer, size_t size, const char *format, va_list ap);
QOR_INTERNAL int qor_serv_snprintf_s(char *buffer, size_t size, size_t count, const char *format, ...);
QOR_INTERNAL int qor_serv_vsnprintf_s(char *buffer, size_t size, size_t count, const char *format, va_list ap);
QOR_INTERNAL int qor_serv_sscanf_s(const char *str, const char *format, ...);
QOR_INTERNAL int qor_serv_fscanf_s(FILE *file, const char *format, ...);
QOR_INTERNAL FILE *qor_serv_fopen(const char *path, const char *mode);
QOR_INTERNAL int qor_serv_fclose(FILE *file);
