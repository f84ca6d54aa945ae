// Environment reader used by every service, with the restricted mode that leaves only the
// loader and catalog variables readable.
#include <stdlib.h>
#include <string.h>
#include "service/msg.h"
#include "service/strings.h"

static int qor_disable_env_variables;

void qor_serv_set_envmode_variable(int mode) { __atomic_store_n(&qor_disable_env_variables, mode, __ATOMIC_RELAXED); }

int qor_serv_get_envmode_variable(void) { return __atomic_load_n(&qor_disable_env_variables, __ATOMIC_RELAXED); }

static int readable_when_restricted(const char *name) {
  return strcmp(name, "DYR_LD_LIBRARY_PATH") == 0 || strcmp(name, "LD_LIBRARY_PATH") == 0 ||
         strcmp(name, "QORROOT") == 0 || strcmp(name, "LANG") == 0;
}

int qor_serv_getenv(const char *name, char *buffer, int size) {
  const char *value = nullptr;
  if (name && (qor_serv_get_envmode_variable() <= 0 || readable_when_restricted(name))) value = getenv(name);
  if (!value || value[0] == '\0') {
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
  int n = (int)qor_serv_strnlen_s(value, QOR_STR_MAX);
  if (n < size) {
    // The bounded copy takes at most 4096 bytes of room; a value shorter than that fits.
    size_t room = (size_t)size < (size_t)QOR_STR_MAX ? (size_t)size : (size_t)QOR_STR_MAX;
    if (qor_serv_strncpy_s(buffer, room, value, room) == QOR_EOK) return n;
  }
  if (size > 0) buffer[0] = '\0';
  return -n;
}
