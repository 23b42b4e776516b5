// Start-up: from launching `facefold` to its first frame on screen (the
// process draws one frame and exits; its exit is part of the figure).
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

// POSIX leaves this declaration to the program; handing it to the child passes on DISPLAY and the
// rest of the environment.
extern char** environ;

namespace {

void BM_FirstFrameOnScreen(benchmark::State& state) {
    // One path for all iterations, never deleted here, so a launch finds whatever the one before
    // it stored.
    const std::string prefs = (std::filesystem::temp_directory_path() / "facefold-bench-prefs.sqlite").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        char* const args[] = {const_cast<char*>(FACEFOLD_BIN), const_cast<char*>("--frames"), const_cast<char*>("1"),
                              const_cast<char*>("--prefs"), const_cast<char*>(prefs.c_str()), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 0, 0);
        // posix_spawn returns the error number itself, so zero means the child was started.
        if (posix_spawn(&child, FACEFOLD_BIN, &quiet, nullptr, args, environ) != 0) {
            posix_spawn_file_actions_destroy(&quiet);
            state.SkipWithError("cannot start facefold");
            return;
        }
        posix_spawn_file_actions_destroy(&quiet);
        int status = 0;
        waitpid(child, &status, 0);
        // An exit code exists only after a normal exit, so a child killed by a signal is caught
        // first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("facefold did not draw a frame (no display?)");
            return;
        }
        // Seconds, as manual timing expects: 0.25 is reported as 250 ms.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// The work happens in another process, which this one's CPU time would miss.
BENCHMARK(BM_FirstFrameOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
