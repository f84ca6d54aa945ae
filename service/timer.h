// Timers and clock frequency.
#pragma once
#include <stdint.h>
#include "service/export.h"

QOR_API uint64_t qor_serv_get_cpu_clocks(uint64_t *out);
QOR_API double qor_serv_get_clocks_frequency(void);
QOR_API double qor_serv_dsecnd(void);
QOR_API float qor_serv_second(void);
QOR_API double qor_serv_get_max_cpu_frequency(void);
QOR_API double qor_serv_get_cpu_frequency(void);

// Time-stamp counter's rate in GHz; -1.0 until calibrated.
QOR_INTERNAL double qor_clocks_freq;

// Test seam: replaces the time-stamp counter read by qor_serv_get_cpu_clocks (null restores
// the instruction), so a counter that never moves can be simulated (internal).
typedef uint64_t (*qor_clock_source_fn)(void);
QOR_INTERNAL void qor_serv_set_clock_source(qor_clock_source_fn source);
