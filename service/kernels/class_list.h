// The list of processor classes, for code that walks every class's objects (X-macro).
#pragma once
#define QOR_FOR_EACH_CLASS(X) X(def) X(cnr_def) X(vq) X(vq3) X(avx) X(avx2) X(avx512) X(avx512_dyr)

#define QOR_DECLARE_CLASS_PROBE(c)                         \
  extern "C" const char *qor_serv_##c##_class_name(void);  \
  extern "C" int qor_serv_##c##_class_index(void);         \
  extern "C" int qor_serv_##c##_vector_bytes(void);
QOR_FOR_EACH_CLASS(QOR_DECLARE_CLASS_PROBE)
