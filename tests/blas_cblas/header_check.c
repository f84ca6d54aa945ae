/* Compiled as C: the public header declares every routine, and the codes have their standard
   values, under both spellings of the layout type. */
#include <cblas.h>

int qor_cblas_header_check(void) {
  enum CBLAS_ORDER order = CblasRowMajor;
  CBLAS_LAYOUT layout = CblasColMajor;
  CBLAS_INDEX index;
  const double x[2] = {1, -3};
  int bad = 0;
  bad |= order != 101 || layout != 102;
  bad |= CblasNoTrans != 111 || CblasTrans != 112 || CblasConjTrans != 113;
  bad |= CblasUpper != 121 || CblasLower != 122 || CblasNonUnit != 131 || CblasUnit != 132;
  bad |= CblasLeft != 141 || CblasRight != 142;
  bad |= CblasAMatrix != 161 || CblasBMatrix != 162 || CblasPacked != 151;
  index = cblas_idamax(2, x, 1);
  bad |= index != 1;
  return bad;
}

/* A program written for the standard C interface defines its own reporter with the standard's
   argument list; through <cblas.h> that compiles unchanged. */
#include <stdarg.h>
void cblas_xerbla(int info, const char *rout, const char *form, ...);
void cblas_xerbla(int info, const char *rout, const char *form, ...) {
  (void)info; (void)rout; (void)form;
}
