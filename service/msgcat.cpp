// Message catalog and the print functions through which the library writes its messages.
//
// Catalog texts come from a file chosen through the environment, so they are never trusted
// as formats: a text is used only when its conversions match the built-in text's one for
// one. The LANG fallback reaches the cut-down locale's catalog by its path instead of
// rewriting LANG, which the host may be reading at the same moment.
#include <ctype.h>
#include <nl_types.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include "service/lock.h"
#include "service/msg.h"
#include "service/strings.h"

static const char catalog_name[] = "qor_msg.cat";
// The C library's own catalog search path, tried after NLSPATH.
static const char default_nlspath[] =
    "/usr/share/locale/%L/%N:/usr/share/locale/%L/LC_MESSAGES/%N:"
    "/usr/share/locale/%l/%N:/usr/share/locale/%l/LC_MESSAGES/%N";
static const nl_catd no_catalog = (nl_catd)-1;

static int first_msg = 1;
static int use_internal_msg = 1;
static nl_catd message_catalog;
static volatile int catalog_lock;

enum { MSG_BUFFER = 512, PATH_BUFFER = 4096 };

// Appends the first n characters of text to out (room counts the terminator); 0 on overflow.
static int append(char *out, size_t *len, size_t room, const char *text, size_t n) {
  if (*len + n >= room) return 0;
  memcpy(out + *len, text, n);
  *len += n;
  out[*len] = '\0';
  return 1;
}

// Expands one search-path element for the locale, as the C library's catalog lookup does:
// %N the catalog name, %L the locale, %l its language, %t its territory, %c its codeset.
static int expand_element(const char *element, size_t element_len, const char *locale, char *out) {
  size_t len = 0;
  out[0] = '\0';
  size_t lang_len = strcspn(locale, "_.@");
  const char *territory = locale[lang_len] == '_' ? locale + lang_len + 1 : "";
  const char *codeset = strchr(locale, '.') ? strchr(locale, '.') + 1 : "";
  if (element_len == 0) return append(out, &len, PATH_BUFFER, catalog_name, sizeof catalog_name - 1);
  for (size_t i = 0; i < element_len; ++i) {
    int ok;
    if (element[i] != '%' || i + 1 == element_len) {
      ok = append(out, &len, PATH_BUFFER, element + i, 1);
      if (!ok) return 0;
      continue;
    }
    char c = element[++i];
    if (c == 'N')
      ok = append(out, &len, PATH_BUFFER, catalog_name, sizeof catalog_name - 1);
    else if (c == 'L')
      ok = append(out, &len, PATH_BUFFER, locale, strlen(locale));
    else if (c == 'l')
      ok = append(out, &len, PATH_BUFFER, locale, lang_len);
    else if (c == 't')
      ok = append(out, &len, PATH_BUFFER, territory, strcspn(territory, ".@"));
    else if (c == 'c')
      ok = append(out, &len, PATH_BUFFER, codeset, strcspn(codeset, "@"));
    else if (c == '%')
      ok = append(out, &len, PATH_BUFFER, "%", 1);
    else
      ok = append(out, &len, PATH_BUFFER, element + i - 1, 2);
    if (!ok) return 0;
  }
  return 1;
}

static nl_catd open_along(const char *path_list, const char *locale) {
  char path[PATH_BUFFER];
  const char *element = path_list;
  for (;;) {
    size_t n = strcspn(element, ":");
    if (expand_element(element, n, locale, path)) {
      // A path with a slash is opened as it stands; a bare name would be searched again
      // under the process's LANG, so it is made relative to the working directory.
      char relative[PATH_BUFFER + 2];
      const char *name = path;
      if (!strchr(path, '/')) {
        relative[0] = '.';
        relative[1] = '/';
        memcpy(relative + 2, path, strlen(path) + 1);
        name = relative;
      }
      nl_catd catalog = catopen(name, 0);
      if (catalog != no_catalog) return catalog;
    }
    if (element[n] == '\0') return no_catalog;
    element += n + 1;
  }
}

// The catalog of LANG cut at its first "." (en_US.UTF-8 -> en_US), found along NLSPATH and
// the C library's path. NLSPATH is ignored in secure execution, as the C library does, and
// in the restricted reading mode, where only LANG among the catalog variables is readable.
static nl_catd open_cut_lang_catalog(void) {
  char cut[64];
  if (qor_serv_getenv("LANG", cut, sizeof cut) <= 0) return no_catalog;
  char *dot = strchr(cut, '.');
  if (!dot) return no_catalog;
  *dot = '\0';
  // A locale name never holds a slash: one here would steer the lookup to another directory.
  if (strchr(cut, '/')) return no_catalog;
  const char *nlspath = qor_serv_get_envmode_variable() > 0 ? nullptr : secure_getenv("NLSPATH");
  if (nlspath && nlspath[0] != '\0') {
    nl_catd catalog = open_along(nlspath, cut);
    if (catalog != no_catalog) return catalog;
  }
  return open_along(default_nlspath, cut);
}

static void open_catalog_once(void) {
  if (!__atomic_load_n(&first_msg, __ATOMIC_ACQUIRE)) return;
  qor_serv_lock(&catalog_lock);
  if (__atomic_load_n(&first_msg, __ATOMIC_RELAXED)) {
    nl_catd catalog = catopen(catalog_name, 0);
    if (catalog == no_catalog) catalog = open_cut_lang_catalog();
    if (catalog != no_catalog) {
      message_catalog = catalog;
      use_internal_msg = 0;
    }
    __atomic_store_n(&first_msg, 0, __ATOMIC_RELEASE);
  }
  qor_serv_unlock(&catalog_lock);
}

// Writes the argument-consuming part of each conversion of a printf format into sig
// ("*" width, ".*" precision, length modifiers, conversion letter). Returns 0 for a format
// that cannot be vetted: %n, positional arguments, an unknown or unfinished conversion.
static int conversion_signature(const char *format, char *sig, size_t room) {
  size_t len = 0;
  sig[0] = '\0';
  for (const char *s = format; *s;) {
    if (*s++ != '%') continue;
    if (*s == '%') {
      ++s;
      continue;
    }
    while (*s && strchr("-+ #0'I", *s)) ++s;
    if (*s == '*') {
      if (!append(sig, &len, room, "*", 1)) return 0;
      ++s;
    }
    while (isdigit((unsigned char)*s)) ++s;
    if (*s == '$') return 0;
    if (*s == '.') {
      ++s;
      if (*s == '*') {
        if (!append(sig, &len, room, ".*", 2)) return 0;
        ++s;
      }
      while (isdigit((unsigned char)*s)) ++s;
    }
    while (*s && strchr("hlLqjzt", *s))
      if (!append(sig, &len, room, s++, 1)) return 0;
    if (*s == '\0' || !strchr("diouxXeEfFgGaAcsp", *s)) return 0;
    if (!append(sig, &len, room, s++, 1) || !append(sig, &len, room, "|", 1)) return 0;
  }
  return 1;
}

static int same_conversions(const char *text, const char *builtin) {
  char a[MSG_BUFFER], b[MSG_BUFFER];
  return conversion_signature(text, a, sizeof a) && conversion_signature(builtin, b, sizeof b) &&
         strcmp(a, b) == 0;
}

// The text of a nonzero id within the table.
static const char *message_text(int id) {
  open_catalog_once();
  const char *builtin = qor_msgtab[id].text;
  if (use_internal_msg) return builtin;
  const char *text = catgets(message_catalog, 1, id, builtin);
  if (!text || (text != builtin && !same_conversions(text, builtin))) return builtin;
  return text;
}

static int has_text(int id) { return id > 0 && id < QOR_MSG_COUNT; }

static void emit(int stream, const char *text) {
  FILE *f = (stream == QOR_STDERR && stderr) ? stderr : stdout;
  fprintf(f, "%s", text);
  fflush(nullptr);
}

void qor_serv_print(int stream, int id, int count, ...) {
  if (has_text(id)) {
    char buffer[MSG_BUFFER];
    buffer[0] = '\0';
    va_list ap;
    va_start(ap, count);
    qor_serv_vsprintf_s(buffer, sizeof buffer, message_text(id), ap);
    va_end(ap);
    emit(stream, buffer);
  }
  emit(stream, "\n");
}

const char *qor_serv_get_msg(int id, int count, ...) {
  static __thread char buffer[MSG_BUFFER];
  if (!has_text(id)) return "";
  const char *text = message_text(id);
  if (count <= 0) return text;
  buffer[0] = '\0';
  va_list ap;
  va_start(ap, count);
  qor_serv_vsprintf_s(buffer, sizeof buffer, text, ap);
  va_end(ap);
  return buffer;
}

void qor_serv_format_print(int stream, const char *format, int count, ...) {
  if (count <= 0) return;
  char buffer[MSG_BUFFER];
  buffer[0] = '\0';
  va_list ap;
  va_start(ap, count);
  qor_serv_vsprintf_s(buffer, sizeof buffer, format, ap);
  va_end(ap);
  emit(stream, buffer);
}

void qor_serv_file_format_print(FILE *file, const char *format, int count, ...) {
  if (count <= 0 || !file) return;
  char buffer[MSG_BUFFER];
  buffer[0] = '\0';
  va_list ap;
  va_start(ap, count);
  qor_serv_vsprintf_s(buffer, sizeof buffer, format, ap);
  va_end(ap);
  // Written as it stands: a "%" in the formatted text is not formatted a second time.
  fputs(buffer, file);
}
