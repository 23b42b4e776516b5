#!/usr/bin/env python3
"""Formats the benchmark results of one scripts/bench run as one table.

    bench_table.py RESULTS_DIR OUT.md
    bench_table.py --check NAME=BINARY...

RESULTS_DIR holds the Google Benchmark JSON files of the run (engine.json,
match.json, catalogue.json, store.json, desktop.json), install.json (the
install's size, written by the shell script in the same form) and run.json,
what the shell script knows about the run (display, build folder, scratch
folder). The
table goes to standard output and, with the machine described, to OUT.md.

--check asks each benchmark binary (NAME as in RESULTS_DIR: engine=PATH ...)
for its list of benchmarks and fails when a figure of the table names one
that it no longer has, so that a renamed benchmark shows before a run.

Every figure is the median of the repetitions of its benchmark with their
spread (min-max); a figure whose benchmark is missing, failed or was skipped
says so instead of stopping the table.
"""
import datetime
import json
import os
import platform
import statistics
import subprocess
import sys

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


class Results:
    """The per-repetition entries of every JSON file, by file and run name."""

    def __init__(self, folder):
        self.runs = {}
        self.errors = {}
        self.contexts = {}
        for name in ("engine", "match", "catalogue", "store", "desktop", "install"):
            path = os.path.join(folder, name + ".json")
            try:
                with open(path, encoding="utf-8") as f:
                    data = json.load(f)
            except (OSError, ValueError) as e:
                self.errors[name] = "no results (%s)" % (e.strerror if isinstance(e, OSError) else "unreadable JSON")
                continue
            self.contexts[name] = data.get("context", {})
            for b in data.get("benchmarks", []):
                if b.get("run_type") == "aggregate":
                    continue
                self.runs.setdefault((name, b.get("run_name", b.get("name"))), []).append(b)

    def values(self, file, run, field):
        """The field of every repetition of `run` in `file`, and why there are
        none. Times are in seconds; counters as reported."""
        if file in self.errors:
            return [], self.errors[file]
        entries = self.runs.get((file, run))
        if not entries:
            return [], "not run"
        failed = [e for e in entries if e.get("error_occurred") or e.get("skipped")]
        if failed:
            return [], "skipped: " + str(failed[0].get("error_message", "an error"))
        out = []
        for e in entries:
            if field in ("real_time", "cpu_time"):
                out.append(float(e[field]) * TIME_UNITS.get(e.get("time_unit", "ns"), 1e-9))
            elif field in e:
                out.append(float(e[field]))
        return out, "" if out else "no " + field

    def label(self, file, run):
        entries = self.runs.get((file, run)) or [{}]
        return entries[0].get("label", "")


def sig(x):
    """Three significant figures, no exponent for everyday sizes."""
    if x == 0:
        return "0"
    a = abs(x)
    if a >= 1000:
        digits = len(str(int(a))) - 3
        return "{:,.0f}".format(round(x, -digits)).replace(",", "\u202f")
    if a >= 100:
        return "%.0f" % x
    if a >= 10:
        return "%.1f" % x
    if a >= 1:
        return "%.2f" % x
    return "%.3g" % x


def cell(values, why, scale, resolution=None):
    if not values:
        return why or "\u2014"
    v = [x * scale for x in values]
    median = statistics.median(v)
    if resolution and max(v) == 0:
        # Nothing counted: below what the measure can see.
        return "< %s (all %d runs)" % (sig(resolution * scale), len(v))
    if len(v) == 1:
        return "%s (1 run)" % sig(median)
    return "%s (%s\u2013%s)" % (sig(median), sig(min(v)), sig(max(v)))


def ratio(game, floor, higher_is_better):
    if not game or not floor:
        return ""
    g, f = statistics.median(game), statistics.median(floor)
    if f == 0 or g == 0:
        return ""
    r = f / g if higher_is_better else g / f
    return "\u00d7%s" % sig(r)


# (figure, unit, scale from the raw value, game (file, run, field), floor or None, higher is better)
ROWS = [
    ("Engine loop, menu scene, no rendering", "frames/s", 1.0,
     ("engine", "MenuSceneFrame", "frames_per_second"), ("engine", "EmptySceneFrame", "frames_per_second"), True),
    ("Engine loop, match scene, no rendering", "frames/s", 1.0,
     ("engine", "MatchSceneFrame", "frames_per_second"), ("engine", "EmptySceneFrame", "frames_per_second"), True),
    ("One-player match headless, seed 17, whole match ({frames:.0f} frames of 1/60 s, {person_questions:.0f}"
     " questions by the person)", "ms", 1e3,
     ("match", "OnePlayerMatch/seed:17", "real_time"), None, False),
    ("Catalogue load (both files read and parsed)", "ms", 1e3,
     ("catalogue", "LoadCatalogue", "real_time"), None, False),
    ("Preference write (PlayerPrefs::SetInt, committed and synced)", "ms", 1e3,
     ("store", "GamePreferenceWrite", "real_time"), ("store", "BareSqliteCommit", "real_time"), False),
    ("Start to first frame on screen, menu", "ms", 1e3,
     ("desktop", "BM_StartToFirstFrame/1/iterations:1/repeats:10/manual_time", "real_time"),
     ("desktop", "BM_StartToFirstFrame/0/iterations:1/repeats:10/manual_time", "real_time"), False),
    ("Start to first frame on screen, match", "ms", 1e3,
     ("desktop", "BM_StartToFirstFrame/2/iterations:1/repeats:10/manual_time", "real_time"),
     ("desktop", "BM_StartToFirstFrame/0/iterations:1/repeats:10/manual_time", "real_time"), False),
    ("Frame with rendering, menu moving (wall time)", "ms", 1e3,
     ("desktop", "BM_MovingMenuFrame/1/iterations:300/real_time", "real_time"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "real_time"), False),
    ("Frame with rendering, menu moving (CPU of the process)", "ms", 1.0,
     ("desktop", "BM_MovingMenuFrame/1/iterations:300/real_time", "cpu_ms_per_frame"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "cpu_ms_per_frame"), False),
    ("Frame with rendering, camera travelling to the seat (wall time)", "ms", 1e3,
     ("desktop", "BM_MovingTableFrame/1/iterations:300/real_time", "real_time"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "real_time"), False),
    ("Frame with rendering, camera travelling to the seat (CPU of the process)", "ms", 1.0,
     ("desktop", "BM_MovingTableFrame/1/iterations:300/real_time", "cpu_ms_per_frame"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "cpu_ms_per_frame"), False),
    ("Frame with rendering, cards folding and standing up (wall time)", "ms", 1e3,
     ("desktop", "BM_MovingTableFrame/2/iterations:300/real_time", "real_time"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "real_time"), False),
    ("Frame with rendering, cards folding and standing up (CPU of the process)", "ms", 1.0,
     ("desktop", "BM_MovingTableFrame/2/iterations:300/real_time", "cpu_ms_per_frame"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "cpu_ms_per_frame"), False),
    ("Frame with rendering, roulette spinning (wall time)", "ms", 1e3,
     ("desktop", "BM_MovingTableFrame/3/iterations:300/real_time", "real_time"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "real_time"), False),
    ("Frame with rendering, roulette spinning (CPU of the process)", "ms", 1.0,
     ("desktop", "BM_MovingTableFrame/3/iterations:300/real_time", "cpu_ms_per_frame"),
     ("desktop", "BM_MovingMenuFrame/0/iterations:300/real_time", "cpu_ms_per_frame"), False),
    ("Peak memory (max RSS), menu", "MiB", 1.0,
     ("desktop", "BM_PeakMemory/1/iterations:1/repeats:5/manual_time", "peak_MiB"),
     ("desktop", "BM_PeakMemory/0/iterations:1/repeats:5/manual_time", "peak_MiB"), False),
    ("Peak memory (max RSS), match", "MiB", 1.0,
     ("desktop", "BM_PeakMemory/2/iterations:1/repeats:5/manual_time", "peak_MiB"),
     ("desktop", "BM_PeakMemory/0/iterations:1/repeats:5/manual_time", "peak_MiB"), False),
    ("CPU while idle at the menu, over 10 s", "% of a core", 1.0,
     ("desktop", "BM_IdleCpu/1/iterations:1/repeats:3/manual_time", "core_percent"),
     ("desktop", "BM_IdleCpu/0/iterations:1/repeats:3/manual_time", "core_percent"), False),
    ("CPU while the gifts panel counts down to the chest (a new second each second), over 10 s", "% of a core", 1.0,
     ("desktop", "BM_IdleCpu/3/iterations:1/repeats:3/manual_time", "core_percent"),
     ("desktop", "BM_IdleCpu/0/iterations:1/repeats:3/manual_time", "core_percent"), False),
    ("Desktop install, stripped ({files:.0f} files; du in bytes)", "MB", 1e-6,
     ("install", "DesktopInstall", "bytes"), None, False),
]


def find_run(results, file, run):
    """The run name as given, or the one that starts with its first part and
    has the same arguments: the harness spells some names with the options
    a benchmark was registered with (/iterations:N, /repeats:N, /real_time)."""
    if (file, run) in results.runs:
        return run
    head = run.split("/iterations:")[0].split("/manual_time")[0]
    for (f, r) in results.runs:
        if f == file and (r == head or r.startswith(head + "/iterations:") or r.startswith(head + "/manual_time")
                          or r.startswith(head + "/real_time")):
            return r
    return run


def details(results, file, run, figure):
    """The figure's name with the {counters} it names filled from the first
    repetition, or cut before them when the run has none."""
    if "{" not in figure:
        return figure
    entries = results.runs.get((file, run)) or [{}]
    try:
        return figure.format(**entries[0])
    except (KeyError, ValueError):
        return figure.split(" (")[0]


def table(results):
    lines = ["| figure | unit | game: median (min\u2013max) | floor: median (min\u2013max) | cost × floor | runs |",
             "|---|---|---|---|---|---|"]
    for figure, unit, scale, game, floor, higher in ROWS:
        g_run = find_run(results, game[0], game[1])
        g, g_why = results.values(game[0], g_run, game[2])
        # A counter's resolution, where the benchmark reports one ("tick_percent").
        res = results.values(game[0], g_run, "tick_percent")[0] if game[2] == "core_percent" else []
        f, f_why, f_cell = [], "", "\u2014"
        if floor:
            f_run = find_run(results, floor[0], floor[1])
            f, f_why = results.values(floor[0], f_run, floor[2])
            f_res = results.values(floor[0], f_run, "tick_percent")[0] if floor[2] == "core_percent" else []
            f_cell = cell(f, f_why, scale, f_res[0] if f_res else None)
        lines.append("| %s | %s | %s | %s | %s | %s |" % (
            details(results, game[0], g_run, figure), unit, cell(g, g_why, scale, res[0] if res else None), f_cell,
            ratio(g, f, higher), len(g) or ""))
    return "\n".join(lines)


def first_line(command):
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=10).stdout.strip().splitlines()[0]
    except (OSError, IndexError, subprocess.SubprocessError):
        return "unknown"


def machine(results, run):
    model = "unknown"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    online = os.cpu_count() or 0
    usable = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else online
    desktop = results.contexts.get("desktop", {})
    any_context = next(iter(results.contexts.values()), {})
    load = any_context.get("load_avg", [])
    scratch = run.get("scratch", "")
    fs_type = first_line(["stat", "-f", "-c", "%T", scratch]) if scratch else "unknown"
    rows = [
        ("date", datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")),
        ("commit", run.get("commit", "unknown")),
        ("CPU", "%s, %d cores (%d usable by the run)" % (model, online, usable)),
        ("load average at the start", ", ".join("%.2f" % x for x in load) if load else "unknown"),
        ("GL renderer", "%s (OpenGL %s)" % (desktop.get("gl_renderer", "unknown"), desktop.get("gl_version", "?"))),
        ("display", run.get("display", "unknown")),
        ("system", "%s %s" % (platform.system(), platform.release())),
        ("compiler", run.get("compiler", "unknown")),
        ("build", run.get("build", "unknown")),
        ("store files", "%s (%s)" % (scratch or "unknown", fs_type)),
    ]
    return "\n".join("| %s | %s |" % r for r in [("machine", ""), ("---", "---")] + rows)


NOTES = """How each figure is made (`scripts/bench` runs them all; each source file says more):

- Engine loop: `Engine::Tick(1/60 s)` over the scene built headless, after 3 s of frames, no rendering
  (`bench/platform/scene/EngineLoop_bench.cpp`); the floor is an empty scene's tick.
- Match: a fresh engine plays a whole one-player match from the table's opening, the computer against a scripted
  person, at full speed (`bench/core/Match_bench.cpp`).
- Catalogue load: both catalogue files read from disk and parsed (`bench/localization/Localizator_bench.cpp`).
- Preference write: one `PlayerPrefs::SetInt` on the file store, committed and synced before it returns; the floor
  is one autocommitted row in a bare SQLite file beside it, same journal mode and sync setting
  (`bench/platform/store/PreferenceWrite_bench.cpp`).
- Start to first frame, peak memory, idle CPU: whole processes, one per run, the game beside the floor program
  (`bench/floor/facefold_floor`, a bare window that clears) (`bench/desktop/Processes.cpp`). Start-up is launch to
  the process's exit after its first frame; peak memory is the process's own largest resident set (VmHWM, read as
  it exits) over 120 frames (or the first 6 s when the screen stops changing); idle CPU is clock ticks from
  `/proc/PID/stat` over 10 s, from 5 s after start (the gifts panel: opened by a tap through xdotool, on a chest due
  in 11 h, from 2 s after the tap).
- Desktop install: `cmake --install build/release --prefix DIR --strip`, its size as `du -sb` counts it.
- Frame with rendering: a real 1280 \u00d7 720 window, the menu with a button blinking every frame (tick, draw
  list, comparison with the frame shown, drawing, swap) beside the floor's clear and swap in the same window
  (`bench/desktop/MovingFrame.cpp`); the table's rows the same way: the camera's recorded travel to the seat played
  there and back, every other card of the player's board folding and standing up, the gifts' roulette spinning.
- "cost × floor" is how many times the floor's cost the game's is (for frames per second, the floor's rate over the game's).
"""


def missing_benchmarks(binaries):
    """The figures whose benchmark the binaries (name -> path) do not list,
    as lines; a binary that cannot list counts as missing all of its own, and
    figures of a binary not given are not looked at."""
    listed = Results.__new__(Results)
    listed.runs, listed.errors, listed.contexts = {}, {}, {}
    env = dict(os.environ, FACEFOLD_BENCH_UNDER_XVFB="1")
    for name, path in binaries.items():
        try:
            out = subprocess.run([path, "--benchmark_list_tests=true"], capture_output=True, text=True,
                                 timeout=60, env=env, check=True).stdout
        except (OSError, subprocess.SubprocessError) as e:
            listed.errors[name] = "cannot list (%s)" % e
            continue
        for line in out.split():
            listed.runs[(name, line)] = [{}]
    problems = []
    for figure, _unit, _scale, game, floor, _higher in ROWS:
        for file, run, _field in [game] + ([floor] if floor else []):
            if file not in binaries:
                continue  # not built here (the window's benchmarks need the desktop backend)
            if file in listed.errors:
                problems.append("%s: %s %s" % (figure, file, listed.errors[file]))
            elif (file, find_run(listed, file, run)) not in listed.runs:
                problems.append("%s: %s lists no %s" % (figure, file, run))
    return problems


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "--check":
        binaries = dict(a.split("=", 1) for a in sys.argv[2:] if "=" in a)
        problems = missing_benchmarks(binaries)
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, out = sys.argv[1], sys.argv[2]
    results = Results(folder)
    try:
        with open(os.path.join(folder, "run.json"), encoding="utf-8") as f:
            run = json.load(f)
    except (OSError, ValueError):
        run = {}
    body = table(results)
    print(body)
    doc = "# Benchmarks\n\nOne run of `scripts/bench`: the median of each figure's runs, with their spread (min\u2013max), " \
          "beside its floor where one exists.\n\n" + body + "\n\n" + machine(results, run) + "\n\n" + NOTES
    with open(out, "w", encoding="utf-8") as f:
        f.write(doc)
    return 0


if __name__ == "__main__":
    sys.exit(main())
