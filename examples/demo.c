/* Prints what the library knows of itself: version, processor class and vector slot (as
   detected, or as forced with QOR_CPU_CLASS), and the memory it holds. */
#include <stdio.h>
#include <stdlib.h>
#include <qor.h>

int main(void) {
  char text[256];
  QORVersion v;
  QOR_Get_Version_String(text, (int)sizeof text);
  printf("%s\n", text);
  qor_get_version(&v);
  printf("processor: %s\n", v.Processor);

  const char *forced = getenv("QOR_CPU_CLASS");
  printf("processor class %d, vector slot %d%s%s%s\n", qor_serv_cpu_detect(),
         qor_serv_zek_cpu_detect(), forced ? " (QOR_CPU_CLASS=" : "", forced ? forced : "",
         forced ? ")" : "");

  size_t size = 1000;
  int align = 64;
  void *p = qor_malloc(&size, &align);
  int blocks = 0;
  long long bytes = (long long)qor_serv_mem_stat(&blocks);
  printf("memory held: %lld bytes in %d blocks\n", bytes, blocks);
  qor_free(&p);
  bytes = (long long)qor_serv_mem_stat(&blocks);
  printf("memory held after qor_free: %lld bytes in %d blocks\n", bytes, blocks);
  qor_serv_finalize();
  return 0;
}
