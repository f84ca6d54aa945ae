// Verbose mode and version.
#pragma once
#include "service/export.h"
#include "qor_types.h"

QOR_INTERNAL int *qor_serv_verbose_mode(void);
QOR_INTERNAL int *qor_serv_iface_verbose_mode(void);
QOR_API int qor_serv_verbose(int enable);
QOR_INTERNAL const char *qor_serv_verbose_output_file_mode(void);
QOR_API int qor_serv_verbose_output_file(const char *name);
QOR_INTERNAL void qor_serv_print_verbose_info(int iface, const char *text, double seconds);
QOR_INTERNAL void qor_serv_iface_print_verbose_info(int iface, const char *text, double seconds);
QOR_INTERNAL double qor_serv_iface_dsecnd(void);

QOR_INTERNAL void qor_serv_get_version(QORVersion *version);
QOR_INTERNAL void qor_serv_get_version_string(char *buffer, int length);
QOR_INTERNAL void qor_serv_get_version_string_c(char *buffer, int length);

// Public spellings of the version queries.
QOR_API void qor_get_version(QORVersion *version);
QOR_API void QOR_Get_Version(QORVersion *version);
QOR_API void QOR_Get_Version_String(char *buffer, int length);
