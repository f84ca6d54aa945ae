// The error hook chain. Each public spelling hands the report to the next one by its exported
// name: the calls go through the dynamic linker (default visibility, interposable under
// -fPIC), so a host's definition of any link receives every report that reaches it.
#include "service/msg.h"
#include "service/strings.h"

static qor_xerbla_fn qor_xerbla_address;

void cdecl_xerbla(const char *name, const int *info, int name_len) { xerbla(name, info, name_len); }

void xerbla(const char *name, const int *info, int name_len) { xerbla_(name, info, name_len); }

void xerbla_(const char *name, const int *info, int name_len) { XERBLA_(name, info, name_len); }

void XERBLA_(const char *name, const int *info, int name_len) { XERBLA(name, info, name_len); }

void XERBLA(const char *name, const int *info, int name_len) { qor_serv_default_xerbla(name, info, name_len); }

void qor_serv_default_xerbla(const char *name, const int *info, int name_len) {
  if (!name || !info || name_len < 0) return;
  // Fortran names arrive blank-padded and unterminated: keep at most 20 characters, as given.
  char routine[22];
  int len = name_len > 20 ? 20 : name_len;
  int i = 0;
  for (; i < len && name[i] != '\0'; ++i) routine[i] = name[i];
  routine[i] = '\0';
  qor_serv_print(QOR_STDOUT, 0, 0);
  int code = *info;
  switch (code) {
    case 1000: qor_serv_print(QOR_STDOUT, 8, 1, routine); break;
    case 1001: qor_serv_print(QOR_STDOUT, 9, 1, routine); break;
    case 1089: qor_serv_print(QOR_STDOUT, 1089, 1, routine); break;
    case 1212: qor_serv_print(QOR_STDOUT, 1212, 1, routine); break;
    default:
      if (code > 0)
        qor_serv_print(QOR_STDOUT, 6, 2, code, routine);
      else
        qor_serv_print(QOR_STDOUT, 7, 2, (int)(0u - (unsigned)code), routine);  // no overflow at INT_MIN
      break;
  }
}

qor_xerbla_fn qor_serv_set_xerbla(qor_xerbla_fn reporter) {
  qor_xerbla_fn previous = __atomic_exchange_n(&qor_xerbla_address, reporter, __ATOMIC_RELAXED);
  return previous ? previous : qor_serv_default_xerbla;
}

void qor_serv_set_xerbla_interface(qor_xerbla_fn reporter) {
  // Racing first calls all store cdecl_xerbla, so the unlocked test-and-store is harmless.
  if (!__atomic_load_n(&qor_xerbla_address, __ATOMIC_RELAXED))
    __atomic_store_n(&qor_xerbla_address, reporter, __ATOMIC_RELAXED);
}

void qor_serv_xerbla(const char *name, const int *info, int name_len) {
  if (!name || !info) return;
  qor_xerbla_fn reporter = __atomic_load_n(&qor_xerbla_address, __ATOMIC_RELAXED);
  (reporter ? reporter : qor_serv_default_xerbla)(name, info, name_len);
}

int qor_serv_check_ptr(const void *ptr, const char *name) {
  if (ptr) return 0;
  int code = 1089;
  qor_serv_xerbla(name, &code, (int)qor_serv_strnlen_s(name, QOR_STR_MAX));
  return 1;
}

int qor_serv_check_ptr_and_warn(const void *ptr, const char *name) { return ptr ? 0 : 1; }
