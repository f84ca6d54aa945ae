// The edges of the library's life inside the host: the load-time check, finalisation with its
// two cleanup registries, the exit path for fatal conditions and the progress hook.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include "service/life.h"
#include "service/lock.h"
#include "service/mem.h"
#include "service/msg.h"
#include "service/strings.h"

enum { CWD_SIZE = 4096, ZIDE_CLEANUP_CAPACITY = 32, THR_CLEANUP_CAPACITY = 8 };

// Working directory at load, with a trailing "/".
static char DispLibCWD[CWD_SIZE];

static qor_exit_handler custom_zide_exit;
static qor_progress_fn qor_progress_address;
static volatile int qor_fini_done;
static volatile int qor_fini_lock;

typedef struct cleanup_entry {
    qor_cleanup_fn fn;
    void *arg;
} cleanup_entry;

// One lock guards registration and the walk; callbacks run with it released.
typedef struct cleanup_list {
    int cleanup_list_items;
    volatile int lock;
    int capacity;
    cleanup_entry *entries;
} cleanup_list;

static cleanup_entry zide_entries[ZIDE_CLEANUP_CAPACITY];
static cleanup_entry thr_entries[THR_CLEANUP_CAPACITY];
static cleanup_list zide_cleanup = {0, 0, ZIDE_CLEANUP_CAPACITY, zide_entries};
static cleanup_list thr_cleanup = {0, 0, THR_CLEANUP_CAPACITY, thr_entries};

static __attribute__((constructor)) void _Init_QOR_Loader(void)
{
    Dl_info info;
    const char *name = "";
    if (dladdr((void *)&_Init_QOR_Loader, &info) && info.dli_fname)
        name = info.dli_fname;
    if (!getcwd(DispLibCWD, CWD_SIZE)) {
        qor_serv_print(QOR_STDERR, 1, 1, name);
        qor_serv_exit(2);
        return;
    }
    if (qor_serv_strnlen_s(DispLibCWD, CWD_SIZE) < CWD_SIZE - 1)
        qor_serv_strncat_s(DispLibCWD, CWD_SIZE - 1, "/", CWD_SIZE);
}

// A full registry never grows: when a host exit handler returns instead of ending the process,
// the registration is dropped and the caller learns it from the result.
static int register_cleanup(cleanup_list *list, qor_cleanup_fn fn, void *arg)
{
    qor_serv_lock(&list->lock);
    if (list->cleanup_list_items == list->capacity) {
        qor_serv_unlock(&list->lock);
        qor_serv_exit(3);
        return -1;
    }
    list->entries[list->cleanup_list_items].fn = fn;
    list->entries[list->cleanup_list_items].arg = arg;
    list->cleanup_list_items++;
    qor_serv_unlock(&list->lock);
    return 0;
}

// Newest first; an entry registered by a running callback runs in the same pass.
static void run_cleanup(cleanup_list *list)
{
    qor_serv_lock(&list->lock);
    while (list->cleanup_list_items > 0) {
        cleanup_entry e = list->entries[--list->cleanup_list_items];
        qor_serv_unlock(&list->lock);
        e.fn(e.arg);
        qor_serv_lock(&list->lock);
    }
    qor_serv_unlock(&list->lock);
}

int qor_serv_zide_register_cleanup(qor_cleanup_fn fn, void *arg)
{
    return register_cleanup(&zide_cleanup, fn, arg);
}

void qor_serv_zide_cleanup(void)
{
    run_cleanup(&zide_cleanup);
}

int qor_serv_thr_register_cleanup(qor_cleanup_fn fn, void *arg)
{
    return register_cleanup(&thr_cleanup, fn, arg);
}

void qor_serv_thr_cleanup(void)
{
    run_cleanup(&thr_cleanup);
}

// Runs once per process: registrations made after it are not run by a second call.
void qor_serv_finalize(void)
{
    if (qor_fini_done)
        return;
    qor_serv_lock(&qor_fini_lock);
    if (qor_fini_done) {
        qor_serv_unlock(&qor_fini_lock);
        return;
    }
    qor_serv_free_buffers();
    qor_serv_thr_cleanup();
    qor_serv_zide_cleanup();
    qor_fini_done = 1;
    qor_serv_unlock(&qor_fini_lock);
}

int qor_serv_exit(int code)
{
    qor_exit_handler handler = custom_zide_exit;
    if (handler)
        return handler(code);
    exit(code);
}

void qor_serv_set_exit_handler(qor_exit_handler handler)
{
    custom_zide_exit = handler;
}

int qor_serv_default_progress(void)
{
    return 0;
}

int qor_serv_progress(int *thread, int *step, char *stage, int stage_len)
{
    qor_progress_fn hook = qor_progress_address;
    if (hook)
        return hook(thread, step, stage, stage_len);
    return qor_serv_default_progress();
}

qor_progress_fn qor_serv_set_progress(qor_progress_fn hook)
{
    qor_progress_fn previous = qor_progress_address;
    qor_progress_address = hook;
    return previous ? previous : (qor_progress_fn)(void (*)(void))qor_serv_default_progress;
}

void qor_serv_set_progress_interface(qor_progress_fn hook)
{
    if (!qor_progress_address)
        qor_progress_address = hook;
}

// A statically linked C library is no loaded object: dladdr cannot place its printf.
int qor_serv_libc_is_static(void)
{
    Dl_info info;
    return dladdr((void *)&printf, &info) == 0;
}
