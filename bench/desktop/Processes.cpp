// Whole processes, the game beside the floor (a bare GLFW window that clears,
// bench/desktop/Floor.cpp), run in turn so that the machine's load hits both.
// Each repetition is one process, so that the repetitions' median and spread
// are those of single runs:
//  - start-up: launch to the first frame on screen, the process then exiting;
//  - peak memory (the largest resident set) of a run of kPeakFrames frames,
//    or of the first kPeakDeadline seconds when the screen stops changing
//    before (a still screen draws no frame);
//  - idle: the CPU a window costs while it sits, from 5 s after its start
//    (the table has dealt) for 10 s, as a share of one core.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

constexpr long kPeakFrames = 120;
constexpr double kPeakDeadline = 6.0; // seconds

/// The command line of `p`: drawing `frames` frames then exiting, or with 0
/// sitting until it is killed.
std::vector<std::string> CommandFor(Program p, long frames) {
    static const std::string prefs = (std::filesystem::temp_directory_path() / "facefold-bench-prefs.sqlite").string();
    std::vector<std::string> args;
    if (p == kFloor) {
        args = {FACEFOLD_FLOOR_BIN, "--frames", std::to_string(frames == 0 ? 1 : frames)};
        if (frames == 0) args.emplace_back("--wait");
        return args;
    }
    args = {FACEFOLD_BIN, "--prefs", prefs};
    if (p == kTable) args.insert(args.end(), {"--scene", "room1"});
    if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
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

// The largest resident set of a running process so far (VmHWM), KiB; 0 when unknown.
double PeakKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
    return 0.0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const auto program = static_cast<Program>(state.range(0));
    state.SetLabel(kNames[program]);
    double peakKiB = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = Start(CommandFor(program, 1));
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
BENCHMARK(BM_StartToFirstFrame)
    ->DenseRange(kFloor, kTable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10);

void BM_PeakMemory(benchmark::State& state) {
    const auto program = static_cast<Program>(state.range(0));
    state.SetLabel(kNames[program]);
    double peakKiB = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = Start(CommandFor(program, kPeakFrames));
        if (child < 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        rusage usage{};
        bool exited = false;
        while (!exited) {
            const pid_t done = wait4(child, &status, WNOHANG, &usage);
            if (done == child) {
                exited = true;
            } else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kPeakDeadline) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (exited) {
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("the program did not draw its frames (no display?)");
                return;
            }
            peakKiB = static_cast<double>(usage.ru_maxrss);
        } else {
            peakKiB = PeakKiB(child);
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak_MiB"] = peakKiB / 1024.0;
}
BENCHMARK(BM_PeakMemory)
    ->DenseRange(kFloor, kTable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

void BM_IdleCpu(benchmark::State& state) {
    const auto program = static_cast<Program>(state.range(0));
    state.SetLabel(kNames[program]);
    constexpr double kSettle = 5.0, kSit = 10.0; // seconds
    double share = 0.0;
    for (auto _ : state) {
        const pid_t child = Start(CommandFor(program, 0));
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
    // What one clock tick over the whole sit comes to: a share below it reads 0.
    state.counters["tick_percent"] = 100.0 / (static_cast<double>(sysconf(_SC_CLK_TCK)) * kSit);
}
BENCHMARK(BM_IdleCpu)
    ->DenseRange(kFloor, kTable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
