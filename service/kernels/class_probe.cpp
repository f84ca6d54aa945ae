// Per-class self-description: which class a set of objects was compiled for, and the widest
// vector register its code may use. Tests compare it with the class table to catch a class
// built with another class's flags; the dispatcher tests use it to see which set answered.
#include "service/class.h"
#include "service/export.h"

QOR_CLASS_BEGIN

static int vector_bytes() {
#if defined(__AVX512F__)
  return 64;
#elif defined(__AVX__)
  return 32;
#else
  return 16;
#endif
}

QOR_CLASS_END

QOR_INTERNAL const char *QOR_SERV_NAME(class_name)(void) { return QOR_CLASS_NAME_STR; }
QOR_INTERNAL int QOR_SERV_NAME(class_index)(void) { return QOR_CLASS_INDEX; }
QOR_INTERNAL int QOR_SERV_NAME(vector_bytes)(void) { return qor::QOR_CLASS::vector_bytes(); }
