// Spin locks and analysis-tool suppression.
#pragma once
#include <stdint.h>
#include "service/export.h"

QOR_INTERNAL int qor_serv_trylock(volatile int *lock);
QOR_INTERNAL void qor_serv_lock(volatile int *lock);
QOR_INTERNAL void qor_serv_unlock(volatile int *lock);
QOR_INTERNAL void qor_serv_thread_yield(void);
QOR_INTERNAL int64_t qor_serv_cmpxchg(volatile int64_t *word, const int64_t *expected, const int64_t *desired);
QOR_INTERNAL void qor_serv_varnok_suppress(void);
QOR_INTERNAL void qor_serv_varnok_unsuppress(void);
