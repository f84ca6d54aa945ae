// Load-time check, finalisation, cleanup registries, exit and progress hooks.
#pragma once
#include "service/export.h"

typedef int (*qor_cleanup_fn)(void *);
typedef int (*qor_exit_handler)(int);
typedef int (*qor_progress_fn)(int *thread, int *step, char *stage, int stage_len);

QOR_API void qor_serv_finalize(void);
// Registration returns 0; a full registry calls qor_serv_exit(3) and, should a host exit handler
// return, drops the registration and returns -1.
QOR_INTERNAL int qor_serv_zide_register_cleanup(qor_cleanup_fn fn, void *arg);
QOR_INTERNAL void qor_serv_zide_cleanup(void);
QOR_INTERNAL int qor_serv_thr_register_cleanup(qor_cleanup_fn fn, void *arg);
QOR_INTERNAL void qor_serv_thr_cleanup(void);
QOR_INTERNAL int qor_serv_exit(int code);
QOR_API void qor_serv_set_exit_handler(qor_exit_handler handler);
QOR_INTERNAL int qor_serv_progress(int *thread, int *step, char *stage, int stage_len);
QOR_API qor_progress_fn qor_serv_set_progress(qor_progress_fn hook);
QOR_INTERNAL void qor_serv_set_progress_interface(qor_progress_fn hook);
QOR_INTERNAL int qor_serv_default_progress(void);
QOR_INTERNAL int qor_serv_libc_is_static(void);
