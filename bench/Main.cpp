#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sched.h>
#include <string>

// The figures are the main thread's work: pixels are left to the software rasteriser's own threads, one for each
// core the bench may run on, as the driver would choose and as a GPU would take them. The headless platform would
// otherwise have the driver draw on the calling thread (see its note on the driver's fences); a count set in the
// environment is kept.
int main(int argc, char** argv) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 1;
    setenv("LP_NUM_THREADS", std::to_string(count > 0 ? count : 1).c_str(), 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
