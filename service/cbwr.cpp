// Reproducibility branch: the fixed instruction set the host asks for so that results do not
// depend on the processor.
#include <string.h>
#include "service/cpu.h"
#include "service/lock.h"
#include "service/msg.h"

// Stored branch code, 0 when none is set (reads as OFF).
static int qor_cbwr = 0;
// 1 once "QOR_CBWR" has been read or the host set OFF; -1 before.
static int env_read = -1;

static int load_int(const int *p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
static void store_int(int *p, int v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }

int qor_serv_cbwr_get_auto_branch(void)
{
    if (!qor_serv_oskri_cpu_true())
        return 2;
    int level = qor_serv_get_cpu_type(1);
    if (level == 0 || level == 1)
        return 4;
    if (level == 2)
        return qor_serv_has_features((uint64_t)1 << 9) ? 7 : 6;
    if (level >= 3 && level <= 9)
        return level + 5;
    return -4;
}

// Branches below the auto branch that the processor still cannot run reproducibly: the
// AVX-512 sets without ER/PF and the DYR sets are not subsets of one another.
static int excluded_pair(int auto_branch, int branch)
{
    return (auto_branch == 12 && branch == 11) || (auto_branch == 13 && branch == 12) ||
           (auto_branch == 14 && (branch == 11 || branch == 13));
}

static int branch_supported(int branch)
{
    if (branch == 2 || branch == 3)
        return 1;
    if (!qor_serv_oskri_cpu_true())
        return 0;
    int auto_branch = qor_serv_cbwr_get_auto_branch();
    return branch <= auto_branch && !excluded_pair(auto_branch, branch);
}

static int branch_keyword(const char *keyword)
{
    static const struct {
        const char *keyword;
        int code;
    } keywords[] = {{"AUTO", 2},        {"COMPATIBLE", 3}, {"SSE2", 4},          {"SSE3", 4},
                    {"SSSE3", 6},       {"SSE4_1", 7},     {"SSE4_2", 8},        {"AVX", 9},
                    {"AVX2", 10},       {"AVX512_DYR_E1", 13}, {"AVX512_DYR", 11}, {"AVX512_E1", 14},
                    {"AVX512", 12}};
    for (const auto &k : keywords)
        if (strcmp(keyword, k.keyword) == 0)
            return k.code;
    return 2;
}

static void read_environment(void)
{
    char value[128];
    int branch = 0;
    // A value too long for the buffer is set but unrecognised: AUTO, like any unknown keyword.
    if (qor_serv_getenv("QOR_CBWR", value, (int)sizeof value) < 0) {
        branch = 2;
    } else if (value[0] != '\0') {
        const char *keyword = strncmp(value, "BRANCH=", 7) == 0 ? value + 7 : value;
        branch = branch_keyword(keyword);
        if (branch != 2 && !branch_supported(branch))
            branch = 2;
    }
    store_int(&qor_cbwr, branch);
    store_int(&env_read, 1);
}

static int needs_environment(void) { return load_int(&qor_cbwr) == 0 && load_int(&env_read) == -1; }

static int branch_get(int what, int take_lock)
{
    if (what == -1)
        return load_int(&qor_cbwr);
    if (what != 1)
        return -2;
    if (needs_environment()) {
        if (take_lock)
            qor_serv_lock(&QOR_Detect_Cpu_Global_Lock);
        if (needs_environment())
            read_environment();
        if (take_lock)
            qor_serv_unlock(&QOR_Detect_Cpu_Global_Lock);
    }
    int branch = load_int(&qor_cbwr);
    return branch == 0 ? 1 : (branch & 63);
}

int qor_serv_cbwr_get(int what) { return branch_get(what, 1); }

int qor_serv_cbwr_get_nolock(int what) { return branch_get(what, 0); }

// Once the class is detected, or a host-set branch is stored, the branch can no longer move.
static int branch_frozen(void)
{
    return qor_serv_get_cpu_type(0) >= 0 || (load_int(&qor_cbwr) != 0 && load_int(&env_read) != 1);
}

static int set_locked(int code)
{
    if (branch_frozen())
        return code == load_int(&qor_cbwr) ? 0 : -8;
    if (code == 0 || code == 1) {
        store_int(&qor_cbwr, 0);
        store_int(&env_read, 1);
        return 0;
    }
    if (code == 2) {
        store_int(&qor_cbwr, 2);
        return 0;
    }
    code &= 63;
    int oskri = qor_serv_oskri_cpu_true();
    if (oskri) {
        int auto_branch = qor_serv_cbwr_get_auto_branch();
        if ((code <= 14 && code > auto_branch) || excluded_pair(auto_branch, code))
            return -3;
    }
    if (code < 2 || code > 14)
        return -4;
    if (code >= 4 && !oskri)
        return -3;
    store_int(&qor_cbwr, code);
    return 0;
}

int qor_serv_cbwr_set(int code)
{
    if (branch_frozen())
        return code == load_int(&qor_cbwr) ? 0 : -8;
    qor_serv_lock(&QOR_Detect_Cpu_Global_Lock);
    int result = set_locked(code);
    qor_serv_unlock(&QOR_Detect_Cpu_Global_Lock);
    return result;
}
