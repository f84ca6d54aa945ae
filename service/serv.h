// Everything the runtime services offer the rest of the library.
#pragma once
#include "service/export.h"
#include "service/cpu.h"
#include "service/lock.h"
#include "service/timer.h"
#include "service/life.h"
#include "service/helpers.h"
#include "service/msg.h"
#include "service/strings.h"
#include "service/verbose.h"
#include "service/threading.h"
#include "service/mem.h"
