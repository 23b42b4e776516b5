// Whole processes, the game beside the floor (a bare GLFW window that clears,
// bench/desktop/Floor.cpp), run in turn so that the machine's load hits both:
//  - start-up: launch to the first frame on screen, the process then exiting;
//  - peak memory of that run (the largest resident set);
//  - idle: the CPU a window costs while it sits, from 5 s after its start
//    (the table has dealt) for 20 s, as a share of one core.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

enum Program { kFloor, kMenu, kTable };
const char* const kNames[] = {"floor", "menu", "table"};

std::vector<std::string> CommandFor(Program p, bool oneFrame) {
    static const std::string prefs = (std::filesystem::temp_directory_path() / "facefold-bench-prefs.sqlite").string();
    if (p == kFloor) return oneFrame ? std::vector<std::string>{FACEFOLD_FLOOR_BIN} : std::vector<std::string>{FACEFOLD_FLOOR_BIN, "--wait"};
    std::vector<std::string> args = {FACEFOLD_BIN, "--prefs", prefs};
    if (p == kTable) args.insert(args.end(), {"--scene", "room1"});
    if (oneFrame) args.insert(args.end(), {"--frames", "1"});
    return args;
}

pid_t Start(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 0, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return failed ? -1 : child;
}

// User and system time of a running process, seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip; // fields 3 to 13
    double user = 0.0, system = 0.0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const auto program = static_cast<Program>(state.range(0));
    state.SetLabel(kNames[program]);
    double peakKiB = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = Start(CommandFor(program, true));
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not draw a frame (no display?)");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakKiB = std::max(peakKiB, static_cast<double>(usage.ru_maxrss));
    }
    state.counters["peak_MiB"] = peakKiB / 1024.0;
}
BENCHMARK(BM_StartToFirstFrame)->DenseRange(kFloor, kTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IdleCpu(benchmark::State& state) {
    const auto program = static_cast<Program>(state.range(0));
    state.SetLabel(kNames[program]);
    constexpr double kSettle = 5.0, kSit = 20.0;
    double share = 0.0;
    for (auto _ : state) {
        const pid_t child = Start(CommandFor(program, false));
        if (child < 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const double before = CpuSeconds(child);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSit));
        const double after = CpuSeconds(child);
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        share = (after - before) / kSit;
        state.SetIterationTime(after - before);
    }
    state.counters["core_percent"] = share * 100.0;
}
BENCHMARK(BM_IdleCpu)->DenseRange(kFloor, kTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
