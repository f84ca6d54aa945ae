/* A host that includes the installed headers and calls the library through both interfaces. */
#include <stdio.h>
#include <cblas.h>
#include <qor.h>
#include <qor_blas.h>

int main(void) {
  double a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, c[4] = {0, 0, 0, 0}, d[4] = {0, 0, 0, 0};
  double one = 1, zero = 0;
  int n = 2;
  dgemm_("N", "N", &n, &n, &n, &one, a, &n, b, &n, &zero, c, &n);
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, 2, 2, 2, 1.0, a, 2, b, 2, 0.0, d, 2);
  /* [1 3; 2 4] * [5 7; 6 8] = [23 31; 34 46] */
  int ok = c[0] == 23 && c[1] == 34 && c[2] == 31 && c[3] == 46;
  for (int i = 0; i < 4; ++i) ok = ok && c[i] == d[i];
  char version[200];
  QOR_Get_Version_String(version, (int)sizeof version);
  printf("%s\n", ok && version[0] ? "dgemm ok" : "dgemm wrong");
  return ok ? 0 : 1;
}
