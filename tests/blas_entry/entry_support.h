// Helpers of the entry tests: stdout capture, calling an entry from an array of untyped
// addresses, and the rows of the entry table.
#pragma once
#include <stdio.h>
#include <unistd.h>
#include <string>
#include <utility>
#include "qor_blas.h"
#include "blas/interface/entries.inc"

// Redirects file descriptor 1 into a temporary file until Stop.
struct StdoutCapture {
  int saved = -1;
  FILE *file = nullptr;
  std::string text;

  void Start() {
    fflush(nullptr);
    file = tmpfile();
    saved = dup(1);
    dup2(fileno(file), 1);
  }
  const std::string &Stop() {
    fflush(nullptr);
    dup2(saved, 1);
    close(saved);
    rewind(file);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
    fclose(file);
    return text;
  }
};

template <class R, class... P, size_t... I>
R CallWith(R (*f)(P...), void *const *args, std::index_sequence<I...>) {
  return f(static_cast<P>(args[I])...);
}

template <class R, class... P>
constexpr size_t Arity(R (*)(P...)) {
  return sizeof...(P);
}

// Calls the entry F with its arguments taken from args (each the address the entry receives).
template <auto F>
void InvokeEntry(void *const *args) {
  CallWith(F, args, std::make_index_sequence<Arity(F)>());
}

// The blank-padded name that the checks report: padded to 6, or followed by one blank.
inline std::string ReportedName(const std::string &upper) {
  if (upper.size() < 6) return upper + std::string(6 - upper.size(), ' ');
  if (upper.size() > 6) return upper + " ";
  return upper;
}

struct EntryRow {
  const char *name;   // lower case
  const char *upper;  // upper case
  const char *family;
  bool checked;
  void (*invoke)(void *const *args);  // through the trailing-underscore spelling
};

#define QOR_TEST_CHECKED_ROW(FAM, lname, UNAME, T, S, ret, rule) \
  {#lname, #UNAME, #FAM, true, &InvokeEntry<lname##_>},
#define QOR_TEST_UNCHECKED_ROW(FAM, lname, UNAME, T, S, ret) \
  {#lname, #UNAME, #FAM, false, &InvokeEntry<lname##_>},

inline const EntryRow kEntryRows[] = {
    QOR_LEVEL1_ENTRIES(QOR_TEST_UNCHECKED_ROW)
    QOR_LEVEL2_ENTRIES(QOR_TEST_CHECKED_ROW)
    QOR_LEVEL3_ENTRIES(QOR_TEST_CHECKED_ROW, QOR_TEST_UNCHECKED_ROW)};
