// Environment access, message catalog, error hook chain.
#pragma once
#include <stdio.h>
#include "service/export.h"

// Message streams of qor_serv_print and qor_serv_format_print.
enum { QOR_STDOUT = 0, QOR_STDERR = 1 };

// The built-in message table: record k holds message id k.
enum { QOR_MSG_COUNT = 1416 };
typedef struct qor_msg_record {
  int id;
  int kind;  // 1 plain text, 2 warning or success note, 4 error
  const char *text;
} qor_msg_record;
QOR_INTERNAL const qor_msg_record qor_msgtab[QOR_MSG_COUNT];

QOR_INTERNAL void qor_serv_set_envmode_variable(int mode);
QOR_INTERNAL int qor_serv_get_envmode_variable(void);
QOR_INTERNAL int qor_serv_getenv(const char *name, char *buffer, int size);

QOR_INTERNAL void qor_serv_print(int stream, int id, int count, ...);
QOR_INTERNAL const char *qor_serv_get_msg(int id, int count, ...);
QOR_INTERNAL void qor_serv_format_print(int stream, const char *format, int count, ...);
QOR_INTERNAL void qor_serv_file_format_print(FILE *file, const char *format, int count, ...);

// Reporter signature shared by every link of the xerbla chain.
typedef void (*qor_xerbla_fn)(const char *name, const int *info, int name_len);

QOR_API void cdecl_xerbla(const char *name, const int *info, int name_len);
QOR_API void xerbla(const char *name, const int *info, int name_len);
QOR_API void xerbla_(const char *name, const int *info, int name_len);
QOR_API void XERBLA_(const char *name, const int *info, int name_len);
QOR_API void XERBLA(const char *name, const int *info, int name_len);

QOR_API qor_xerbla_fn qor_serv_set_xerbla(qor_xerbla_fn reporter);
QOR_INTERNAL void qor_serv_set_xerbla_interface(qor_xerbla_fn reporter);
QOR_INTERNAL void qor_serv_xerbla(const char *name, const int *info, int name_len);
QOR_INTERNAL void qor_serv_default_xerbla(const char *name, const int *info, int name_len);
QOR_INTERNAL int qor_serv_check_ptr(const void *ptr, const char *name);
QOR_INTERNAL int qor_serv_check_ptr_and_warn(const void *ptr, const char *name);
