// Sequential threading layer: thread-count answers, threading variables, processes per node and
// the processor topology. Every case runs in a process of its own (the topology and the
// processes-per-node value are computed once per process).
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <pthread.h>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "service/cpu.h"
#include "service/mem.h"
#include "service/threading.h"

namespace {

const char *const kThreadingVariables[] = {
    "QOR_NUM_THREADS", "QOR_NUM_STRIPES", "QOR_DOMAIN_NUM_THREADS", "QOR_DYNAMIC",
    "OMP_NUM_THREADS", "ZQ_MPI_THREAD_LEVEL", "QOR_MPI_PPN",
    "ZQ_MPI_NUMBER_OF_MPI_PROCESSES_PER_NODE", "ZQ_MPI_PIN_MAPPING",
    "OMPI_COMM_WORLD_LOCAL_SIZE", "MPI_LOCALNRANKS",
};

void clear_environment()
{
    for (const char *name : kThreadingVariables)
        unsetenv(name);
}

TEST(ThreadCounts, OneThreadWhateverIsAsked)
{
    setenv("QOR_NUM_THREADS", "8", 1);
    qor_serv_set_num_threads(16);
    qor_serv_set_dynamic(0);
    qor_serv_set_num_stripes(4);
    qor_serv_mpi_safe();
    EXPECT_EQ(qor_serv_get_max_threads(), 1);
    EXPECT_EQ(qor_serv_domain_set_num_threads(4, QOR_DOMAIN_BLAS), 1);
    EXPECT_EQ(qor_serv_domain_get_max_threads(QOR_DOMAIN_FFT), 1);
    EXPECT_EQ(qor_serv_get_dynamic(), 1);
    EXPECT_EQ(qor_serv_get_num_stripes(), 1);
    EXPECT_EQ(qor_serv_set_num_threads_local(6), 1);
    EXPECT_EQ(qor_serv_omp_in_parallel(), 0);
    EXPECT_EQ(qor_serv_get_thread_layer(), 1);
    // Nothing reads the variables before the first topology query.
    EXPECT_EQ(__qor_num_threads, -1);
}

struct Settings {
    int num_threads, stripes, dynamic, omp, level, blas, fft, zek, ulvenso;
    bool operator==(const Settings &o) const
    {
        return num_threads == o.num_threads && stripes == o.stripes && dynamic == o.dynamic &&
               omp == o.omp && level == o.level && blas == o.blas && fft == o.fft && zek == o.zek &&
               ulvenso == o.ulvenso;
    }
};

std::ostream &operator<<(std::ostream &os, const Settings &s)
{
    return os << "threads " << s.num_threads << " stripes " << s.stripes << " dynamic " << s.dynamic
              << " omp " << s.omp << " level " << s.level << " blas " << s.blas << " fft " << s.fft
              << " zek " << s.zek << " ulvenso " << s.ulvenso;
}

Settings recorded()
{
    return {__qor_num_threads, __qor_num_stripes, __qor_dynamic, __omp_num_threads,
            __qor_mpi_thread_level, __qor_blas_num_threads, __qor_fft_num_threads,
            __qor_zek_num_threads, __qor_ulvenso_num_threads};
}

void reset_recorded()
{
    __qor_num_threads = __qor_num_stripes = __qor_dynamic = __omp_num_threads = -1;
    __qor_mpi_thread_level = __qor_blas_num_threads = __qor_fft_num_threads = -1;
    __qor_zek_num_threads = __qor_ulvenso_num_threads = -1;
}

struct EnvCase {
    std::vector<std::pair<const char *, std::string>> env;
    Settings expect;
};

const Settings U = {-1, -1, 1, -1, -1, -1, -1, -1, -1};  // nothing set: dynamic reads 1

Settings with(Settings s, int Settings::*field, int value)
{
    s.*field = value;
    return s;
}

TEST(ThreadEnv, VariablesAreRecordedAsWritten)
{
    const EnvCase cases[] = {
        {{}, U},
        {{{"QOR_NUM_THREADS", "4"}}, with(U, &Settings::num_threads, 4)},
        {{{"QOR_NUM_THREADS", "4a"}}, with(U, &Settings::num_threads, 1)},
        {{{"QOR_NUM_THREADS", "0"}}, U},
        {{{"QOR_NUM_THREADS", "-2"}}, with(U, &Settings::num_threads, 1)},
        {{{"QOR_NUM_STRIPES", "0"}}, with(U, &Settings::stripes, 0)},
        {{{"QOR_NUM_STRIPES", "12"}}, with(U, &Settings::stripes, 12)},
        {{{"QOR_NUM_STRIPES", "x"}}, U},
        {{{"QOR_DYNAMIC", "FALSE"}}, with(U, &Settings::dynamic, 0)},
        {{{"QOR_DYNAMIC", " 'false' "}}, with(U, &Settings::dynamic, 0)},
        {{{"QOR_DYNAMIC", "\"FALSE\"x"}}, with(U, &Settings::dynamic, 0)},
        {{{"QOR_DYNAMIC", "False"}}, U},
        {{{"QOR_DYNAMIC", "falsey"}}, U},
        {{{"QOR_DYNAMIC", "0"}}, U},
        {{{"OMP_NUM_THREADS", "8"}}, with(U, &Settings::omp, 8)},
        {{{"OMP_NUM_THREADS", "eight"}}, with(U, &Settings::omp, 1)},
        {{{"OMP_NUM_THREADS", "0"}}, U},
        {{{"ZQ_MPI_THREAD_LEVEL", "2"}}, with(U, &Settings::level, 2)},
        {{{"ZQ_MPI_THREAD_LEVEL", "3"}}, with(U, &Settings::level, 3)},
        {{{"ZQ_MPI_THREAD_LEVEL", "4"}}, with(U, &Settings::level, 0)},
        {{{"ZQ_MPI_THREAD_LEVEL", "two"}}, with(U, &Settings::level, 0)},
        {{{"QOR_DOMAIN_NUM_THREADS", "QOR_DOMAIN_BLAS=4,QOR_DOMAIN_ALL=2"}},
         with(with(U, &Settings::blas, 4), &Settings::num_threads, 2)},
        // The colon belongs to the name: no known name, nothing recorded.
        {{{"QOR_DOMAIN_NUM_THREADS", "QOR_DOMAIN_ALL:2"}}, U},
        {{{"QOR_NUM_THREADS", "4"}, {"QOR_DOMAIN_NUM_THREADS", "QOR_DOMAIN_ALL=2"}},
         with(U, &Settings::num_threads, 4)},
        // Blanks and quotes end a name; a quote right after "=" makes an empty value (1).
        {{{"QOR_DOMAIN_NUM_THREADS", "'QOR_DOMAIN_FFT = 3' ; QOR_DOMAIN_ZEK=\"5\" QOR_DOMAIN_ULVENSO="}},
         with(with(with(U, &Settings::fft, 3), &Settings::zek, 1), &Settings::ulvenso, 1)},
        {{{"QOR_DOMAIN_NUM_THREADS", "QOR_DOMAIN_BLAS=x;QOR_DOMAIN_FFT=0;qor_domain_zek=2"}},
         with(U, &Settings::blas, 1)},
        // The first entry for a domain wins; an empty name ends the list.
        {{{"QOR_DOMAIN_NUM_THREADS", "QOR_DOMAIN_ZEK=2 QOR_DOMAIN_ZEK=5 =7 QOR_DOMAIN_FFT=3"}},
         with(U, &Settings::zek, 2)},
    };
    for (const EnvCase &c : cases) {
        clear_environment();
        reset_recorded();
        std::string text;
        for (const auto &kv : c.env) {
            setenv(kv.first, kv.second.c_str(), 1);
            text += std::string(kv.first) + "=" + kv.second + " ";
        }
        qor_read_threads_env();
        EXPECT_EQ(recorded(), c.expect) << text;
    }
}

// A value that ends the text is the end of the parse: nothing after its terminator is read,
// neither what an earlier, longer variable left in the buffer nor what lies past the buffer.
TEST(ThreadEnv, ParsingStopsAtTheEndOfTheText)
{
    clear_environment();
    setenv("QOR_NUM_THREADS", (std::string(18, 'x') + "QOR_DOMAIN_FFT=7").c_str(), 1);
    setenv("QOR_DOMAIN_NUM_THREADS", "QOR_DOMAIN_BLAS=4", 1);
    qor_read_threads_env();
    EXPECT_EQ(__qor_blas_num_threads, 4);
    EXPECT_EQ(__qor_fft_num_threads, -1);

    reset_recorded();
    std::string full = "QOR_DOMAIN_ZEK=" + std::string(239, '0') + "6";
    ASSERT_EQ(full.size(), 255u);
    setenv("QOR_DOMAIN_NUM_THREADS", full.c_str(), 1);
    qor_read_threads_env();
    EXPECT_EQ(__qor_zek_num_threads, 6);
    EXPECT_EQ(__qor_blas_num_threads, -1);
}

TEST(ThreadEnv, ReadAtTheFirstTopologyQueryOnly)
{
    clear_environment();
    setenv("QOR_NUM_THREADS", "3", 1);
    setenv("OMP_NUM_THREADS", "5", 1);
    EXPECT_EQ(__qor_num_threads, -1);
    EXPECT_GE(qor_serv_get_nlogicalcores(), 1);
    EXPECT_EQ(__qor_num_threads, 3);
    EXPECT_EQ(__omp_num_threads, 5);
    setenv("OMP_NUM_THREADS", "9", 1);
    qor_serv_get_ncpus();
    EXPECT_EQ(__omp_num_threads, 5);
    EXPECT_EQ(qor_serv_get_max_threads(), 1);
}

// ---- processes per node ----

TEST(ProcessesPerNode, NoneFoundIsMinusOneAndCached)
{
    clear_environment();
    EXPECT_EQ(qor_serv_mpi_get_ppn(), -1);
    setenv("QOR_MPI_PPN", "4", 1);
    EXPECT_EQ(qor_serv_mpi_get_ppn(), -1);
}

TEST(ProcessesPerNode, FirstVariableWins)
{
    clear_environment();
    setenv("QOR_MPI_PPN", "4", 1);
    setenv("MPI_LOCALNRANKS", "2", 1);
    EXPECT_EQ(qor_serv_mpi_get_ppn(), 4);
    unsetenv("QOR_MPI_PPN");
    EXPECT_EQ(qor_serv_mpi_get_ppn(), 4);
}

TEST(ProcessesPerNode, TrailingTextIsIgnoredAndTheNextTried)
{
    clear_environment();
    setenv("QOR_MPI_PPN", "4x", 1);
    setenv("ZQ_MPI_NUMBER_OF_MPI_PROCESSES_PER_NODE", "6", 1);
    EXPECT_EQ(qor_serv_mpi_get_ppn(), 6);
}

TEST(ProcessesPerNode, PinMappingLeadingCount)
{
    clear_environment();
    setenv("QOR_MPI_PPN", "-3", 1);
    setenv("ZQ_MPI_PIN_MAPPING", "3:0,1,2", 1);
    setenv("MPI_LOCALNRANKS", "8", 1);
    EXPECT_EQ(qor_serv_mpi_get_ppn(), 3);
}

TEST(ProcessesPerNode, PinMappingWithoutColonFallsThrough)
{
    clear_environment();
    setenv("ZQ_MPI_PIN_MAPPING", "3", 1);
    setenv("OMPI_COMM_WORLD_LOCAL_SIZE", "0", 1);
    setenv("MPI_LOCALNRANKS", "2", 1);
    EXPECT_EQ(qor_serv_mpi_get_ppn(), 2);
    EXPECT_EQ(qor_serv_mpi_get_ppn(), 2);
}

TEST(ProcessesPerNode, RecordedByTheThreadingVariables)
{
    clear_environment();
    setenv("OMPI_COMM_WORLD_LOCAL_SIZE", "12", 1);
    qor_read_threads_env();
    EXPECT_EQ(__qor_mpi_ppn, 12);
}

// ---- topology ----

std::string temp_file(const std::string &text)
{
    char path[] = "/tmp/qor_cpuinfo_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
    close(fd);
    return path;
}

// A processor description with the given blocks (no "physical id" when ids is empty).
std::string cpuinfo(int processors, std::vector<int> ids, int cores, int siblings)
{
    std::string s;
    for (int k = 0; k < processors; k++) {
        s += "processor\t: " + std::to_string(k) + "\n";
        s += "vendor_id\t: Test\n";
        if (!ids.empty())
            s += "physical id\t: " + std::to_string(ids[k]) + "\n";
        if (siblings)
            s += "siblings\t: " + std::to_string(siblings) + "\n";
        if (cores)
            s += "cpu cores\t: " + std::to_string(cores) + "\n";
        s += "\n";
    }
    return s;
}

struct Topology {
    int ncpus, cores, logical, ht;
};

Topology query()
{
    return {qor_serv_get_ncpus(), qor_serv_get_ncorespercpu(), qor_serv_get_nlogicalcores(), qor_serv_get_ht()};
}

cpu_set_t current_mask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

// The machine of the example: 2 packages of 8 cores with 2 logical processors each, as the
// processor description tells it.
TEST(Topology, ProcessorDescriptionGivesTheCounts)
{
    clear_environment();
    std::vector<int> ids;
    for (int k = 0; k < 32; k++)
        ids.push_back(k < 16 ? 0 : 1);
    std::string path = temp_file(cpuinfo(32, ids, 8, 16));
    qor_serv_set_cpuinfo_path(path.c_str());
    cpu_set_t before = current_mask();
    Topology t = query();
    EXPECT_EQ(t.ncpus, 2);
    EXPECT_EQ(t.cores, 8);
    EXPECT_EQ(t.logical, 32);
    EXPECT_EQ(t.ht, 1);
    cpu_set_t after = current_mask();
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    unlink(path.c_str());
}

// Distinct initial APIC ids of the processors below n that the process may run on, found by
// moving the test's own thread (then put back).
int distinct_apic_ids_below(int n, int *logical)
{
    cpu_set_t saved = current_mask(), one;
    std::set<uint32_t> ids;
    *logical = 0;
    for (int c = 0; c < n && c < CPU_SETSIZE; c++) {
        CPU_ZERO(&one);
        CPU_SET(c, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            continue;
        uint32_t a, b, cc, d;
        __asm__ __volatile__("cpuid" : "=a"(a), "=b"(b), "=c"(cc), "=d"(d) : "a"(1), "c"(0));
        ids.insert(b >> 24);
        ++*logical;
    }
    sched_setaffinity(0, sizeof saved, &saved);
    return (int)ids.size();
}

bool oskri_processor()
{
    uint32_t r[4];
    qor_serv_cpuid(0, 0, r);
    return memcmp(&r[1], "Genu", 4) == 0 && memcmp(&r[3], "ineO", 4) == 0 && memcmp(&r[2], "skri", 4) == 0;
}

// Without the Oskri vendor string each logical processor is its own package with a core key of
// 0. Processor numbers beyond the machine cannot be set and are skipped. The probe moves the
// thread beyond its own mask and puts that mask back afterwards.
TEST(Topology, OtherVendorEachProcessorItsOwnPackage)
{
    if (oskri_processor())
        GTEST_SKIP() << "processor carries the Oskri vendor string";
    int online = (int)sysconf(_SC_NPROCESSORS_CONF);
    int lines = online + 4;
    int logical;
    int packages = distinct_apic_ids_below(lines, &logical);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        GTEST_SKIP() << "processor 0 not available";
    std::string path = temp_file(cpuinfo(lines, {}, 0, 0));
    qor_serv_set_cpuinfo_path(path.c_str());
    Topology t = query();
    EXPECT_EQ(t.logical, logical);
    EXPECT_EQ(t.ncpus, packages);
    EXPECT_EQ(t.cores, logical > 1 ? logical / packages : 1);
    EXPECT_EQ(t.ht, 0);
    cpu_set_t after = current_mask();
    EXPECT_TRUE(CPU_EQUAL(&set, &after));
    unlink(path.c_str());
}

// Inconsistent fields (2 x 4 != 16 and 2 x 6 != 16) leave the probed counts.
TEST(Topology, InconsistentDescriptionIsNotTaken)
{
    if (oskri_processor())
        GTEST_SKIP() << "processor carries the Oskri vendor string";
    int logical;
    int packages = distinct_apic_ids_below(16, &logical);
    std::vector<int> ids(16, 0);
    for (int k = 8; k < 16; k++)
        ids[k] = 1;
    std::string path = temp_file(cpuinfo(16, ids, 4, 6));
    qor_serv_set_cpuinfo_path(path.c_str());
    Topology t = query();
    EXPECT_EQ(t.logical, logical);
    EXPECT_EQ(t.ncpus, packages);
    EXPECT_NE(t.ncpus * t.cores, 8);
    EXPECT_EQ(t.ht, 0);
    unlink(path.c_str());
}

// Recorded answers of an Oskri processor with 2 packages of 4 cores and 2 logical processors per
// core; the APIC id follows the processor the thread runs on.
void oskri_cpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4])
{
    memset(out, 0, 16);
    switch (leaf) {
    case 0:
        out[0] = 4;
        memcpy(&out[1], "Genu", 4);
        memcpy(&out[3], "ineO", 4);
        memcpy(&out[2], "skri", 4);
        break;
    case 1: {
        int c = sched_getcpu();
        uint32_t apic = (uint32_t)((c / 8) << 3 | ((c % 8) / 2) << 1 | (c % 2));
        out[1] = apic << 24 | 8u << 16;
        out[3] = 1u << 28;
        break;
    }
    case 4:
        out[0] = 3u << 26;
        break;
    }
}

TEST(Topology, OskriApicIdsGivePackagesAndCores)
{
    cpu_set_t allowed = current_mask();
    std::set<int> packages, cores;
    int logical = 0;
    for (int c = 0; c < 16; c++)
        if (CPU_ISSET(c, &allowed)) {
            logical++;
            packages.insert(c / 8);
            cores.insert(c / 2);
        }
    if (logical == 0)
        GTEST_SKIP() << "no processor below 16 available";
    int physical = logical > 1 ? (int)cores.size() : 1;
    std::string path = temp_file(cpuinfo(16, {}, 0, 0));
    qor_serv_set_cpuinfo_path(path.c_str());
    qor_serv_set_cpuid_source(oskri_cpuid, nullptr);
    Topology t = query();
    EXPECT_EQ(t.logical, logical);
    EXPECT_EQ(t.ncpus, (int)packages.size());
    EXPECT_EQ(t.cores, physical / (int)packages.size());
    EXPECT_EQ(t.ht, physical != logical);
    if (logical == 16) {
        EXPECT_EQ(t.ncpus, 2);
        EXPECT_EQ(t.cores, 4);
        EXPECT_EQ(t.ht, 1);
    }
    cpu_set_t after = current_mask();
    EXPECT_TRUE(CPU_EQUAL(&allowed, &after));
    qor_serv_set_cpuid_source(nullptr, nullptr);
    unlink(path.c_str());
}

TEST(Topology, AllocationFailureGivesOneOfEverything)
{
    qor_serv_test_fail_allocations(1);
    Topology t = query();
    qor_serv_test_fail_allocations(0);
    EXPECT_EQ(t.ncpus, 1);
    EXPECT_EQ(t.cores, 1);
    EXPECT_EQ(t.logical, 1);
    EXPECT_EQ(t.ht, 0);
}

TEST(Topology, ComputedOnceAndConsistentOnThisMachine)
{
    cpu_set_t before = current_mask();
    Topology t = query();
    EXPECT_GE(t.ncpus, 1);
    EXPECT_GE(t.cores, 1);
    EXPECT_GE(t.logical, t.ncpus * t.cores);
    cpu_set_t after = current_mask();
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    // The answer is cached: a later change of the description is not read.
    std::string path = temp_file(cpuinfo(64, std::vector<int>(64, 0), 64, 64));
    qor_serv_set_cpuinfo_path(path.c_str());
    Topology again = query();
    EXPECT_EQ(again.logical, t.logical);
    EXPECT_EQ(again.ncpus, t.ncpus);
    unlink(path.c_str());
}

// Threads asking at the same time wait for the one computation and read the same answers.
void *ask(void *out)
{
    *(Topology *)out = query();
    return nullptr;
}

TEST(Topology, ConcurrentFirstQueriesAgree)
{
    cpu_set_t before = current_mask();
    pthread_t threads[4];
    Topology answers[4];
    for (int k = 0; k < 4; k++)
        ASSERT_EQ(pthread_create(&threads[k], nullptr, ask, &answers[k]), 0);
    Topology mine = query();
    for (int k = 0; k < 4; k++) {
        pthread_join(threads[k], nullptr);
        EXPECT_EQ(answers[k].logical, mine.logical);
        EXPECT_EQ(answers[k].ncpus, mine.ncpus);
        EXPECT_EQ(answers[k].cores, mine.cores);
        EXPECT_EQ(answers[k].ht, mine.ht);
    }
    cpu_set_t after = current_mask();
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

}  // namespace
