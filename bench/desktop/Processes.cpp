// Whole processes, the game beside the floor (a bare GLFW window that clears,
// bench/desktop/Floor.cpp), run in turn so that the machine's load hits both.
// Each repetition is one process, so that the repetitions' median and spread
// are those of single runs:
//  - start-up: launch to the first frame on screen, the process then exiting;
//  - peak memory (the largest resident set) of a run of kPeakFrames frames,
//    or of the first kPeakDeadline seconds when the screen stops changing
//    before (a still screen draws no frame); each process's own, read from
//    its /proc/PID/status before it goes: a child's ru_maxrss also counts
//    the memory of the process that started it (exec carries the parent's
//    high-water mark over), which is this benchmark's own GL window;
//  - idle: the CPU a window costs while it sits, from 5 s after its start
//    (the table has dealt) for 10 s, as a share of one core; "gifts" is the
//    menu with its gifts panel open on a chest that counts down, a screen
//    whose only change is a new second (needs xdotool for the tap).
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

enum Program { kFloor, kMenu, kTable, kGifts };
const char* const kNames[] = {"floor", "menu", "table", "gifts"};

constexpr long kPeakFrames = 120;
constexpr double kPeakDeadline = 6.0; // seconds

/// The command line of `p`: drawing `frames` frames then exiting, or with 0
/// sitting until it is killed.
std::vector<std::string> CommandFor(Program p, long frames) {
    static const std::string prefs = (std::filesystem::temp_directory_path() / "facefold-bench-prefs.sqlite").string();
    static const std::string giftsPrefs = (std::filesystem::temp_directory_path() / "facefold-bench-gifts.sqlite").string();
    std::vector<std::string> args;
    if (p == kGifts) return {FACEFOLD_BIN, "--prefs", giftsPrefs};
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

/// How a child ended, and the largest resident set of its own, KiB.
struct Ending {
    bool exited = false; // by itself, before the deadline
    int status = 0;
    double peakKiB = 0.0;
};

/// Waits for `child`, started just before, to exit by itself within
/// `deadline` seconds (infinity: for as long as it takes), then reaps it;
/// one still running at the deadline is stopped with SIGTERM. Its peak is
/// read from /proc while it runs and, where the system lets this process
/// trace its child, at the very moment it exits (PTRACE_O_TRACEEXIT).
Ending WaitMeasuring(pid_t child, double deadline) {
    const auto start = std::chrono::steady_clock::now();
    Ending end;
    const bool traced = ptrace(PTRACE_SEIZE, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT)) == 0;
    // Untraced, the peak is the last one read: read it often.
    const bool poll = !traced || std::isfinite(deadline);
    bool stopped = false;
    for (;;) {
        end.peakKiB = std::max(end.peakKiB, PeakKiB(child));
        int status = 0;
        const pid_t done = waitpid(child, &status, poll && !stopped ? WNOHANG : 0);
        if (done == child && WIFSTOPPED(status)) {
            const int event = status >> 16;
            if (event == PTRACE_EVENT_EXIT) {
                // Exiting, its memory not yet given back.
                end.peakKiB = std::max(end.peakKiB, PeakKiB(child));
                ptrace(PTRACE_DETACH, child, nullptr, nullptr);
            } else {
                // A signal on its way to the child: let it through.
                const int signal = event != 0 || WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
                ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
            }
            continue;
        }
        if (done == child) {
            end.exited = !stopped;
            end.status = status;
            return end;
        }
        if (done < 0) return end;
        if (!stopped && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > deadline) {
            kill(child, SIGTERM);
            stopped = true;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(traced ? 20 : 5));
    }
}

/// A driver script that stores a chest due `hours` from now (UTC), so that
/// the gifts panel counts down to it.
bool PrepareGiftsPrefs(double hours) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto prefs = dir / "facefold-bench-gifts.sqlite";
    const auto script = dir / "facefold-bench-gifts.ffs";
    std::filesystem::remove(prefs);
    const std::time_t due = std::time(nullptr) + static_cast<std::time_t>(hours * 3600.0);
    std::tm utc{};
    gmtime_r(&due, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
    std::ofstream(script) << "pref-text NEXT_CHEST \"" << when << "\"\n";
    const pid_t child = Start({FACEFOLD_BIN, "--script", script.string(), "--prefs", prefs.string()});
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Taps the gifts control of the menu in `pid`'s window (1280 x 720, the
/// window's first size; the control sits in the top bar's left group), then
/// moves the pointer off to a corner where nothing is lit. False without
/// xdotool or the window.
bool OpenGiftsPanel(pid_t pid) {
    const std::string window = "$(xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " | head -n1)";
    const std::string command = "command -v xdotool >/dev/null && w=" + window + " && [ -n \"$w\" ] && " +
                                "xdotool mousemove --window \"$w\" 372 54 click 1 mousemove --window \"$w\" 4 716";
    return std::system(command.c_str()) == 0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const auto program = static_cast<Program>(state.range(0));
    state.SetLabel(kNames[program]);
    double peakKiB = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = Start(CommandFor(program, 1));
        const Ending end = child < 0 ? Ending{} : WaitMeasuring(child, std::numeric_limits<double>::infinity());
        if (!end.exited || !WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
            state.SkipWithError("the program did not draw a frame (no display?)");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakKiB = std::max(peakKiB, end.peakKiB);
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
        const Ending end = WaitMeasuring(child, kPeakDeadline);
        if (end.exited && (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0)) {
            state.SkipWithError("the program did not draw its frames (no display?)");
            return;
        }
        peakKiB = end.peakKiB;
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
        // A chest due in eleven hours: the panel shows its countdown.
        if (program == kGifts && !PrepareGiftsPrefs(11.0)) {
            state.SkipWithError("cannot store the chest's time");
            return;
        }
        const pid_t child = Start(CommandFor(program, 0));
        if (child < 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        if (program == kGifts) {
            if (!OpenGiftsPanel(child)) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
                state.SkipWithError("cannot tap the gifts control (xdotool)");
                return;
            }
            // The panel's fade settles.
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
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
    ->DenseRange(kFloor, kGifts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
