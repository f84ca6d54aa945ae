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
