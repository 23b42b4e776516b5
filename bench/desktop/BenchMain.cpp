// Runs the window benchmarks, under a virtual X server when there is no display.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/desktop/GameWindow.hpp"
#include "platform/gl/GlHeaders.hpp"

int main(int argc, char** argv) {
    // Listing the benchmarks needs no window.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0) {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            return 0;
        }
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("FACEFOLD_BENCH_UNDER_XVFB")) {
        // Start again inside xvfb-run; the variable stops a second round.
        setenv("FACEFOLD_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1920x1080x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::cerr << "desktop_bench: no display and no xvfb-run (" << std::strerror(errno)
                  << "); the window benchmarks are skipped\n";
        return 0;
    }
    // One hidden window for the whole run keeps the connection to the X
    // server open: a virtual server resets when its last client leaves, and
    // a window opened meanwhile fails.
    std::string why;
    ff::desktop::WindowOptions hidden;
    hidden.visible = false;
    hidden.size = {64, 64};
    const auto keepAlive = ff::desktop::GameWindow::Open(hidden, why);
    // Which rasteriser drew: every figure of a frame depends on it.
    if (keepAlive) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        benchmark::AddCustomContext("gl_renderer", renderer ? renderer : "unknown");
        benchmark::AddCustomContext("gl_version", version ? version : "unknown");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
