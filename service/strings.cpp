// Bounded string, memory and formatted-output functions. Every refusal goes to a replaceable
// constraint handler (silent by default) and returns a code; nothing is written out of bounds.
#include <emmintrin.h>
#include <stdint.h>
#include <string.h>
#include "service/strings.h"

static qor_constraint_handler str_handler;
static qor_constraint_handler mem_handler;

void qor_serv_ignore_handler_s(const char *msg, void *ptr, int code) {}

qor_constraint_handler qor_serv_set_str_constraint_handler_s(qor_constraint_handler h) {
  qor_constraint_handler previous = str_handler;
  str_handler = h ? h : qor_serv_ignore_handler_s;
  return previous;
}

qor_constraint_handler qor_serv_set_mem_constraint_handler_s(qor_constraint_handler h) {
  qor_constraint_handler previous = mem_handler;
  mem_handler = h ? h : qor_serv_ignore_handler_s;
  return previous;
}

void qor_serv_invoke_safe_str_constraint_handler(const char *msg, void *ptr, int code) {
  (str_handler ? str_handler : qor_serv_ignore_handler_s)(msg, ptr, code);
}

void qor_serv_invoke_safe_mem_constraint_handler(const char *msg, void *ptr, int code) {
  (mem_handler ? mem_handler : qor_serv_ignore_handler_s)(msg, ptr, code);
}

static int str_refuse(const char *msg, int code) {
  qor_serv_invoke_safe_str_constraint_handler(msg, nullptr, code);
  return code;
}

static int mem_refuse(const char *msg, int code) {
  qor_serv_invoke_safe_mem_constraint_handler(msg, nullptr, code);
  return code;
}

size_t qor_serv_strnlen_s(const char *s, size_t dmax) {
  if (!s) return 0;
  if (dmax == 0) {
    str_refuse("strnlen_s: dmax is 0", QOR_ESZEROL);
    return 0;
  }
  if (dmax > QOR_STR_MAX) {
    str_refuse("strnlen_s: dmax exceeds max", QOR_ESLEMAX);
    return 0;
  }
  size_t n = 0;
  while (n < dmax && s[n]) ++n;
  return n;
}

// Copies src (at most slen characters) to d with room bytes left, stopping before the copy
// runs into the other object. The whole of dest is the destination object (its first byte
// is emptied on a refusal); the overlap test compares the moving pointer with the other
// object's start, which catches every overlap that the copy would actually reach.
static int bounded_copy(char *dest, char *d, size_t room, const char *src, size_t slen,
                        const char *no_space, const char *overlap, int *code) {
  const char *s = src;
  while (room > 0) {
    if (dest < src ? d == src : s == dest) {
      dest[0] = '\0';
      *code = str_refuse(overlap, QOR_ESOVRLP);
      return 0;
    }
    if (slen == 0) {
      *d = '\0';
      return 1;
    }
    *d = *s;
    if (*d == '\0') return 1;
    --room;
    --slen;
    ++d;
    ++s;
  }
  // A cut copy is never produced.
  dest[0] = '\0';
  *code = str_refuse(no_space, QOR_ESNOSPC);
  return 0;
}

int qor_serv_strncpy_s(char *dest, size_t dmax, const char *src, size_t slen) {
  if (!dest) return str_refuse("strncpy_s: dest is null", QOR_ESNULLP);
  if (dmax == 0) return str_refuse("strncpy_s: dmax is 0", QOR_ESZEROL);
  if (dmax > QOR_STR_MAX) return str_refuse("strncpy_s: dmax exceeds max", QOR_ESLEMAX);
  if (!src) {
    dest[0] = '\0';
    return str_refuse("strncpy_s: src is null", QOR_ESNULLP);
  }
  if (slen == 0) {
    dest[0] = '\0';
    return str_refuse("strncpy_s: slen is zero", QOR_ESZEROL);
  }
  if (slen > QOR_STR_MAX) {
    dest[0] = '\0';
    return str_refuse("strncpy_s: slen exceeds max", QOR_ESLEMAX);
  }
  if (dest == src) {
    dest[0] = '\0';
    return str_refuse("strncpy_s: overlapping objects", QOR_ESOVRLP);
  }
  int code = QOR_EOK;
  bounded_copy(dest, dest, dmax, src, slen, "strncpy_s: not enough space for src",
               "strncpy_s: overlapping objects", &code);
  return code;
}

int qor_serv_strncat_s(char *dest, size_t dmax, const char *src, size_t slen) {
  if (!dest) return str_refuse("strncat_s: dest is null", QOR_ESNULLP);
  if (!src) return str_refuse("strncat_s: src is null", QOR_ESNULLP);
  if (slen > QOR_STR_MAX) return str_refuse("strncat_s: slen exceeds max", QOR_ESLEMAX);
  if (dmax == 0) return str_refuse("strncat_s: dmax is 0", QOR_ESZEROL);
  if (dmax > QOR_STR_MAX) return str_refuse("strncat_s: dmax exceeds max", QOR_ESLEMAX);
  char *d = dest;
  size_t room = dmax;
  while (*d != '\0') {
    if (dest < src && d == src) {
      dest[0] = '\0';
      return str_refuse("strncat_s: overlapping objects", QOR_ESOVRLP);
    }
    ++d;
    if (--room == 0) {
      dest[0] = '\0';
      return str_refuse("strncat_s: dest unterminated", QOR_ESUNTERM);
    }
  }
  int code = QOR_EOK;
  bounded_copy(dest, d, room, src, slen, "strncat_s: not enough space for src",
               "strncat_s: overlapping objects", &code);
  return code;
}

void qor_serv_mem_prim_set(void *dest, uint32_t len, uint8_t value) {
  unsigned char *d = (unsigned char *)dest;
  while (len > 0 && ((uintptr_t)d & 3) != 0) {
    *d++ = value;
    --len;
  }
  uint32_t word = value * 0x01010101u;
  for (; len >= 4; len -= 4, d += 4) memcpy(d, &word, 4);
  while (len > 0) {
    *d++ = value;
    --len;
  }
}

// Short or close areas move in byte pairs (each pair is read whole before it is written, so
// any distance is safe in the right direction); far areas in 16-byte blocks to an aligned
// destination. "Close" means nearer than the length, so the wide path never sees overlap.
void qor_serv_mem_prim_move(void *dest, const void *src, uint32_t len) {
  unsigned char *d = (unsigned char *)dest;
  const unsigned char *s = (const unsigned char *)src;
  if (len == 0 || d == s) return;
  uintptr_t distance = d > s ? (uintptr_t)(d - s) : (uintptr_t)(s - d);
  if (len < 7 || distance < len) {
    uint16_t pair;
    if (d < s) {
      for (; len >= 2; len -= 2, d += 2, s += 2) {
        memcpy(&pair, s, 2);
        memcpy(d, &pair, 2);
      }
      if (len) *d = *s;
    } else {
      d += len;
      s += len;
      for (; len >= 2; len -= 2) {
        d -= 2;
        s -= 2;
        memcpy(&pair, s, 2);
        memcpy(d, &pair, 2);
      }
      if (len) d[-1] = s[-1];
    }
    return;
  }
  while (len > 0 && ((uintptr_t)d & 15) != 0) {
    *d++ = *s++;
    --len;
  }
  for (; len >= 16; len -= 16, d += 16, s += 16)
    _mm_store_si128((__m128i *)d, _mm_loadu_si128((const __m128i *)s));
  while (len > 0) {
    *d++ = *s++;
    --len;
  }
}

// Checks shared by the two memcpy forms, in their order; returns 0 when the copy may go on.
static int memcpy_checks(void *dest, size_t dmax, const void *src, size_t smax, int bounded) {
  if (!dest) return mem_refuse("memcpy_s: dest is NULL", QOR_ESNULLP);
  if (dmax == 0) return mem_refuse("memcpy_s: dmax is 0", QOR_ESZEROL);
  if (bounded && dmax > QOR_MEM_MAX) return mem_refuse("memcpy_s: dmax exceeds max", QOR_ESLEMAX);
  const char *msg = nullptr;
  int code = QOR_EOK;
  const char *dp = (const char *)dest, *sp = (const char *)src;
  if (smax == 0) {
    msg = "memcpy_s: smax is 0";
    code = QOR_ESZEROL;
  } else if (smax > dmax) {
    msg = "memcpy_s: smax exceeds dmax";
    code = QOR_ESLEMAX;
  } else if (!src) {
    msg = "memcpy_s: src is NULL";
    code = QOR_ESNULLP;
  } else if ((dp > sp && dp < sp + smax) || (sp > dp && sp < dp + dmax)) {
    msg = "memcpy_s: overlap undefined";
    code = QOR_ESOVRLP;
  }
  if (code == QOR_EOK) return QOR_EOK;
  if (bounded) memset(dest, 0, dmax);
  return mem_refuse(msg, code);
}

int qor_serv_memcpy_s(void *dest, size_t dmax, const void *src, size_t smax) {
  int code = memcpy_checks(dest, dmax, src, smax, 1);
  if (code != QOR_EOK) return code;
  qor_serv_mem_prim_move(dest, src, (uint32_t)smax);
  return QOR_EOK;
}

int qor_serv_memcpy_unbounded_s(void *dest, size_t dmax, const void *src, size_t smax) {
  int code = memcpy_checks(dest, dmax, src, smax, 0);
  if (code != QOR_EOK) return code;
  memcpy(dest, src, smax);
  return QOR_EOK;
}

int qor_serv_memmove_unbounded_s(void *dest, size_t dmax, const void *src, size_t smax) {
  if (!dest) return mem_refuse("memmove_s: dest is null", QOR_ESNULLP);
  if (dmax == 0) return mem_refuse("memmove_s: dmax is 0", QOR_ESZEROL);
  if (smax == 0) return mem_refuse("memmove_s: smax is 0", QOR_ESZEROL);
  if (smax > dmax) return mem_refuse("memmove_s: smax exceeds max", QOR_ESLEMAX);
  if (!src) return mem_refuse("memmove_s: src is null", QOR_ESNULLP);
  memmove(dest, src, smax);
  return QOR_EOK;
}

int qor_serv_vfprintf_s(FILE *file, const char *format, va_list ap) { return vfprintf(file, format, ap); }

int qor_serv_vfprintf_stdout_s(const char *format, va_list ap) { return vfprintf(stdout, format, ap); }

int qor_serv_vfprintf_stderr_s(const char *format, va_list ap) { return vfprintf(stderr, format, ap); }

int qor_serv_printf_s(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vfprintf(stdout, format, ap);
  va_end(ap);
  return n;
}

int qor_serv_fprintf_stdout_s(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vfprintf(stdout, format, ap);
  va_end(ap);
  return n;
}

int qor_serv_fprintf_stderr_s(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vfprintf(stderr, format, ap);
  va_end(ap);
  return n;
}

int qor_serv_fprintf_s(FILE *file, const char *format, ...) {
  char buffer[1024];
  buffer[0] = '\0';
  va_list ap;
  va_start(ap, format);
  int n = qor_serv_vsprintf_s(buffer, sizeof buffer, format, ap);
  va_end(ap);
  if (n < 0 || !file) return -1;
  return fputs(buffer, file) < 0 ? -1 : n;
}

// The C formatter takes an int-sized bound.
static size_t format_bound(size_t n) { return n > ((size_t)1 << 31) ? ((size_t)1 << 31) : n; }

int qor_serv_vsprintf_s(char *buffer, size_t size, const char *format, va_list ap) {
  if (!format || !buffer || size == 0) return -1;
  size_t bound = format_bound(size);
  int n = vsnprintf(buffer, bound, format, ap);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  buffer[bound - 1] = '\0';
  if ((size_t)n < bound) return n;
  buffer[0] = '\0';
  return -1;
}

int qor_serv_sprintf_s(char *buffer, size_t size, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = qor_serv_vsprintf_s(buffer, size, format, ap);
  va_end(ap);
  return n;
}

int qor_serv_vsnprintf_s(char *buffer, size_t size, size_t count, const char *format, va_list ap) {
  if (!format || !buffer || size == 0) return -1;
  size_t bound = format_bound(count < size ? count + 1 : size);
  int n = vsnprintf(buffer, bound, format, ap);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  buffer[bound - 1] = '\0';
  // A count below the size asks for a cut but usable text.
  if (count < size && (size_t)n > count) return -1;
  if ((size_t)n < bound) return n;
  if (count != SIZE_MAX) buffer[0] = '\0';
  return -1;
}

int qor_serv_snprintf_s(char *buffer, size_t size, size_t count, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = qor_serv_vsnprintf_s(buffer, size, count, format, ap);
  va_end(ap);
  return n;
}

int qor_serv_sscanf_s(const char *str, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vsscanf(str, format, ap);
  va_end(ap);
  return n;
}

int qor_serv_fscanf_s(FILE *file, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vfscanf(file, format, ap);
  va_end(ap);
  return n;
}

FILE *qor_serv_fopen(const char *path, const char *mode) { return fopen(path, mode); }

int qor_serv_fclose(FILE *file) { return fclose(file); }
