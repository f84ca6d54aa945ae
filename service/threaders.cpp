// Threaders of this sequential build: the work handed to them runs at once, in order, on the
// caller's thread, which is thread 0 of a team of one.
#include "service/threading.h"

void qor_yod_serv_threader_for(int64_t count, int unused, void *context, qor_yod_block_fn fn)
{
    for (int64_t i = 0; i < count; i++)
        fn(i, 0, 1, context);
}

// With one thread the blocks already run in order: the ordered form is the plain loop.
void qor_yod_serv_threader_for_ordered(int64_t count, int unused, void *context, qor_yod_block_fn fn)
{
    qor_yod_serv_threader_for(count, unused, context, fn);
}

int qor_yod_serv_threader_sections(int unused, void *context, qor_yod_section_fn fn, int unused4, void *a5, void *a6)
{
    return fn(0, 0, 1, context, a5, a6);
}

int qor_yod_serv_threader_ordered(void *a, void *b, void *c, void *d, qor_yod_ordered_fn fn)
{
    return fn(a, b, c, d);
}

int qor_yod_serv_threader_get_num_threads_limit(...)
{
    return 1;
}

const qor_yod_threadfuncs _yod_threadfuncs = {
    qor_yod_serv_threader_for,
    qor_yod_serv_threader_for_ordered,
    qor_yod_serv_threader_sections,
    qor_yod_serv_threader_ordered,
    qor_yod_serv_threader_get_num_threads_limit,
};

#define QOR_ZEK_DEFINE_THREADER(shape, params, args)                                               \
    void qor_zek_serv_threader_##shape(qor_zek_kernel_##shape kernel, QOR_ZEK_UNPAREN params, ...) \
    {                                                                                              \
        kernel args;                                                                               \
    }
QOR_ZEK_THREADER_SHAPES(QOR_ZEK_DEFINE_THREADER)
