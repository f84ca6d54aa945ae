// Temporary: weak placeholders for service functions whose real definitions are still being
// written. A real definition overrides its placeholder; this file goes when all are written.
#include <stdio.h>
#include <stdlib.h>
#include "service/serv.h"

static void qor_pending(const char *name) { fprintf(stderr, "qor: %s is not built yet\n", name); abort(); }

