// Verbose mode and version.
#pragma once
#include "service/export.h"
#include "qor_types.h"

// Verbose flag: -1 until settled from "QOR_VERBOSE", then 0 or 1. Callers may keep the address.
QOR_INTERNAL int *qor_serv_verbose_mode(void);
QOR_INTERNAL int *qor_serv_iface_verbose_mode(void);
QOR_API int qor_serv_verbose(int enable);
QOR_INTERNAL const char *qor_serv_verbose_output_file_mode(void);
QOR_API int qor_serv_verbose_output_file(const char *name);
// iface: 0 none, 1 lp64, 2 ilp64, -1 cdecl, -2 stdcall, other codes print as "iface%x".
QOR_INTERNAL void qor_serv_print_verbose_info(int iface, const char *text, double seconds);
QOR_INTERNAL void qor_serv_iface_print_verbose_info(int iface, const char *text, double seconds);
QOR_INTERNAL double qor_serv_iface_dsecnd(void);

QOR_INTERNAL void qor_serv_get_version(QORVersion *version);
QOR_INTERNAL void qor_serv_get_version_string(char *buffer, int length);
QOR_INTERNAL void qor_serv_get_version_string_c(char *buffer, int length);

// Public spellings of the version queries (one body for the four record spellings).
QOR_API void qor_get_version(QORVersion *version);
QOR_API void qor_get_version_(QORVersion *version);
QOR_API void QOR_Get_Version(QORVersion *version);
QOR_API void QOR_GET_VERSION(QORVersion *version);
QOR_API void QOR_Get_Version_String(char *buffer, int length);
