// Start-up of the game program to its first loading frame, headless, as a player's cold start: each run is a
// fresh forked process (nothing cached from an earlier run, the libraries already mapped) that runs the
// program's own main for one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "programs/GameMain.h"

namespace {

struct ChildRun {
    double wallSeconds = -1.0;
    double cpuSeconds = 0.0;
};

// Runs `game --headless --frames 1` in a forked child; the child times its own main and reports it.
ChildRun runOnce(const std::string& dataDir) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const char* argv[] = {"game", "--headless", "--frames", "1", "--data-dir", dataDir.c_str()};
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = city::gameMain(6, argv);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double out = rc == 0 ? s : -1.0;
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &out, sizeof out);
        ::_exit(rc);
    }
    ::close(fds[1]);
    ChildRun r;
    double s = -1.0;
    if (::read(fds[0], &s, sizeof s) == sizeof s) r.wallSeconds = s;
    ::close(fds[0]);
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    r.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                   static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.wallSeconds = -1.0;
    return r;
}

void BM_StartupToFirstLoadingFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("city-startup-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    double cpu = 0.0;
    for (auto _ : state) {
        const ChildRun r = runOnce(dir.string());
        if (r.wallSeconds < 0.0) {
            state.SkipWithError("the game did not start (run build/<tree>/bin/game --headless --frames 1)");
            break;
        }
        state.SetIterationTime(r.wallSeconds);
        cpu += r.cpuSeconds;
    }
    fs::remove_all(dir);
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
    state.SetLabel("budget: under 50 ms from main to the end of the first frame (release tree, headless)");
}
BENCHMARK(BM_StartupToFirstLoadingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
