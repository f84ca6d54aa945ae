// Verbose mode: the process-wide trace flag, the output file, and the header and per-call lines.
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>
#include "service/serv.h"

namespace {

// Read without a lock on every traced call, possibly through an address the caller kept.
int qor_verbose_val = -1;
int verbose_env_read = 0;
volatile int verbose_env_lock = 0;
volatile int verbose_set_lock = 0;

// Output file name; empty means standard output. Every write holds verbose_file_lock.
char verbose_file_val[QOR_STR_MAX];
int verbose_file_env_read = 0;
volatile int verbose_file_lock = 0;

int verbose_header_printed = 0;
volatile int verbose_header_lock = 0;
volatile int verbose_line_lock = 0;

enum { kLineSize = 400 };

const char kWarning[] = "QOR_VERBOSE WARNING: %s\n";
const char kCannotOpen[] = "Unable to open verbose output file.";

void verbose_warn(const char *text) { qor_serv_format_print(QOR_STDERR, kWarning, 1, text); }

// Opens the output file for appending. The name may come from the environment, so the open does
// not follow a symbolic link in the last component, creates the file private to its owner (the
// lines hold addresses), and keeps the descriptor out of child processes.
FILE *verbose_file_open(const char *name) {
  int fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  FILE *file = fdopen(fd, "a");
  if (file == nullptr) close(fd);
  return file;
}

// Opens and closes the file at once: creates a missing file and proves that lines can be written.
int verbose_file_usable(const char *name) {
  FILE *file = verbose_file_open(name);
  if (file == nullptr) return 0;
  qor_serv_fclose(file);
  return 1;
}

// Appends to a line buffer of kLineSize bytes; once the room is used up the text is cut.
void line_append(char *line, const char *format, ...) {
  size_t len = qor_serv_strnlen_s(line, kLineSize);
  size_t room = kLineSize - 1 - len;
  if (room == 0) return;
  va_list ap;
  va_start(ap, format);
  qor_serv_vsnprintf_s(line + len, room + 1, room, format, ap);
  va_end(ap);
}

const char *branch_name(int branch, char other[31]) {
  switch (branch) {
    case QOR_CBWR_BRANCH_OFF: return "OFF";
    case QOR_CBWR_AUTO: return "AUTO";
    case QOR_CBWR_COMPATIBLE: return "COMPATIBLE";
    case QOR_CBWR_SSE2: return "SSE2";
    case QOR_CBWR_SSSE3: return "SSSE3";
    case QOR_CBWR_SSE4_1: return "SSE4_1";
    case QOR_CBWR_SSE4_2: return "SSE4_2";
    case QOR_CBWR_AVX: return "AVX";
    case QOR_CBWR_AVX2: return "AVX2";
    case QOR_CBWR_AVX512_DYR: return "AVX512_DYR";
    case QOR_CBWR_AVX512: return "AVX512";
    case QOR_CBWR_AVX512_DYR_E1: return "AVX512_DYR_E1";
    case QOR_CBWR_AVX512_E1: return "AVX512_E1";
    default:
      qor_serv_sprintf_s(other, 31, "?%x", branch);
      return other;
  }
}

const char *iface_name(int iface, char other[31]) {
  switch (iface) {
    case 1: return "lp64";
    case 2: return "ilp64";
    case -1: return "cdecl";
    case -2: return "stdcall";
    default:
      qor_serv_sprintf_s(other, 31, "iface%x", iface);
      return other;
  }
}

// The part of a call line after the call text: time and execution settings.
void build_suffix(char *line, double seconds) {
  line[0] = '\0';
  if (seconds <= 0) {
    line_append(line, "%.2fs", 0.0);
  } else {
    double t = seconds;
    if (t > 1) {
      line_append(line, "%.2fs", t);
    } else if ((t *= 1000) > 1) {
      line_append(line, "%.2fms", t);
    } else if ((t *= 1000) > 1) {
      line_append(line, "%.2fus", t);
    } else {
      t *= 1000;
      line_append(line, "%.0fns", t);
    }
  }
  char other[31];
  line_append(line, " CNR:%s", branch_name(qor_serv_cbwr_get(1), other));
  line_append(line, " Dyn:%d", qor_serv_get_dynamic());
  line_append(line, " FastMM:%d", qor_serv_get_fast_mm_status() == 0 ? 1 : 0);
  line_append(line, " TID:%-2d", 0);
  int nthr = qor_serv_get_max_threads();
  line_append(line, " NThr:%d", nthr);
  static const char *const domain_format[4] = {",BLAS:%d", ",FFT:%d", ",ZEK:%d", ",ULVENSO:%d"};
  for (int domain = 1; domain <= 4; ++domain) {
    int n = qor_serv_domain_get_max_threads(domain);
    if (n != nthr) line_append(line, domain_format[domain - 1], n);
  }
}

void build_header(char *line, int iface) {
  QORVersion v;
  qor_serv_get_version(&v);
  line[0] = '\0';
  line_append(line, "QOR_VERBOSE Oskri(R) QOR %d.%d", v.MajorVersion, v.MinorVersion);
  if (v.UpdateVersion > 0) line_append(line, " Update %d", v.UpdateVersion);
  line_append(line, " %s build %s for %s %s", v.ProductStatus, v.Build, v.Platform, v.Processor);
  line_append(line, ", %s", "Lnx");
  line_append(line, " %.2fGHz", qor_serv_get_max_cpu_frequency());
  char other[31];
  if (iface != 0) line_append(line, " %s", iface_name(iface, other));
  line_append(line, " %s", "sequential");
  line[kLineSize - 1] = '\0';
}

// A consistent copy of the output file name: a host may replace it while another thread prints.
void verbose_destination(char name[QOR_STR_MAX]) {
  qor_serv_verbose_output_file_mode();
  qor_serv_lock(&verbose_file_lock);
  size_t n = qor_serv_strnlen_s(verbose_file_val, QOR_STR_MAX);
  name[0] = '\0';
  if (n > 0) qor_serv_strncpy_s(name, QOR_STR_MAX, verbose_file_val, n);
  qor_serv_unlock(&verbose_file_lock);
}

}  // namespace

int *qor_serv_verbose_mode(void) {
  if (__atomic_load_n(&qor_verbose_val, __ATOMIC_ACQUIRE) != -1) return &qor_verbose_val;
  if (__atomic_load_n(&verbose_env_read, __ATOMIC_ACQUIRE)) return &qor_verbose_val;
  qor_serv_lock(&verbose_env_lock);
  if (!verbose_env_read) {
    char value[128];
    int on = 0;
    if (qor_serv_getenv("QOR_VERBOSE", value, (int)sizeof value) > 0) {
      char *end = value;
      long n = strtol(value, &end, 0);
      on = end != value && *end == '\0' && (int)n == 1;
    }
    __atomic_store_n(&qor_verbose_val, on, __ATOMIC_RELEASE);
    __atomic_store_n(&verbose_env_read, 1, __ATOMIC_RELEASE);
  }
  qor_serv_unlock(&verbose_env_lock);
  return &qor_verbose_val;
}

int *qor_serv_iface_verbose_mode(void) { return qor_serv_verbose_mode(); }

int qor_serv_verbose(int enable) {
  if (enable != 0 && enable != 1) return -1;
  // The environment is read first, so a late read can never overwrite this setting.
  qor_serv_verbose_mode();
  qor_serv_lock(&verbose_set_lock);
  if (__atomic_load_n(&qor_verbose_val, __ATOMIC_ACQUIRE) != enable)
    __atomic_store_n(&qor_verbose_val, enable, __ATOMIC_RELEASE);
  int now = __atomic_load_n(&qor_verbose_val, __ATOMIC_ACQUIRE);
  qor_serv_unlock(&verbose_set_lock);
  return now;
}

const char *qor_serv_verbose_output_file_mode(void) {
  if (__atomic_load_n(&verbose_file_val[0], __ATOMIC_ACQUIRE) != '\0' ||
      __atomic_load_n(&verbose_file_env_read, __ATOMIC_ACQUIRE))
    return verbose_file_val;
  qor_serv_lock(&verbose_file_lock);
  if (verbose_file_val[0] == '\0' && !verbose_file_env_read) {
    // In a set-user-ID or otherwise privileged process the environment belongs to the caller,
    // not to the program: it may not choose a file to be written with the program's rights.
    if (getauxval(AT_SECURE) == 0) {
      char value[QOR_STR_MAX];
      int n = qor_serv_getenv("QOR_VERBOSE_OUTPUT_FILE", value, QOR_STR_MAX);
      if (n > 0) {
        qor_serv_strncpy_s(verbose_file_val, QOR_STR_MAX, value, (size_t)n);
        if (!verbose_file_usable(verbose_file_val)) {
          verbose_file_val[0] = '\0';
          verbose_warn(kCannotOpen);
        }
      }
    }
    __atomic_store_n(&verbose_file_env_read, 1, __ATOMIC_RELEASE);
  }
  qor_serv_unlock(&verbose_file_lock);
  return verbose_file_val;
}

int qor_serv_verbose_output_file(const char *name) {
  size_t n = name != nullptr ? qor_serv_strnlen_s(name, QOR_STR_MAX) : 0;
  qor_serv_lock(&verbose_file_lock);
  const char *warning = nullptr;
  if (n == 0 || n >= QOR_STR_MAX) {
    verbose_file_val[0] = '\0';
    warning = "incorrect output filename: too long or empty";
  } else {
    qor_serv_strncpy_s(verbose_file_val, QOR_STR_MAX, name, n);
    if (!verbose_file_usable(verbose_file_val)) {
      verbose_file_val[0] = '\0';
      warning = kCannotOpen;
    }
  }
  qor_serv_unlock(&verbose_file_lock);
  if (warning == nullptr) return 0;
  verbose_warn(warning);
  return 1;
}

void qor_serv_print_verbose_info(int iface, const char *text, double seconds) {
  if (text == nullptr) text = "";
  char suffix[kLineSize];
  build_suffix(suffix, seconds);

  char name[QOR_STR_MAX];
  if (!__atomic_load_n(&verbose_header_printed, __ATOMIC_ACQUIRE)) {
    char header[kLineSize];
    build_header(header, iface);
    qor_serv_lock(&verbose_header_lock);
    if (!verbose_header_printed) {
      verbose_destination(name);
      FILE *file = name[0] != '\0' ? verbose_file_open(name) : nullptr;
      if (file != nullptr) {
        qor_serv_file_format_print(file, "%s\n", 1, header);
        qor_serv_fclose(file);
      } else {
        if (name[0] != '\0') verbose_warn("unable to open output file. Print to STDOUT");
        qor_serv_format_print(QOR_STDOUT, "%s\n", 1, header);
      }
      __atomic_store_n(&verbose_header_printed, 1, __ATOMIC_RELEASE);
    }
    qor_serv_unlock(&verbose_header_lock);
  }

  static const char kLine[] = "QOR_VERBOSE %s %s\n";
  verbose_destination(name);
  if (name[0] != '\0') {
    FILE *file = verbose_file_open(name);
    if (file != nullptr) {
      qor_serv_file_format_print(file, kLine, 2, text, suffix);
      qor_serv_fclose(file);
      return;
    }
    verbose_warn("unable to open output file. Print to STDOUT");
  }
  qor_serv_lock(&verbose_line_lock);
  qor_serv_format_print(QOR_STDOUT, kLine, 2, text, suffix);
  qor_serv_unlock(&verbose_line_lock);
}

void qor_serv_iface_print_verbose_info(int iface, const char *text, double seconds) {
  qor_serv_print_verbose_info(iface, text, seconds);
}

double qor_serv_iface_dsecnd(void) { return qor_serv_dsecnd(); }
