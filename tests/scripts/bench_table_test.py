#!/usr/bin/env python3
"""The benchmark table: what it makes of a run's results, and (given the
built benchmark binaries as NAME=PATH arguments) whether every figure it
shows names a benchmark that still exists."""
import importlib.util
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
module_spec = importlib.util.spec_from_file_location("bench_table", os.path.join(HERE, "..", "..", "scripts", "bench_table.py"))
bench_table = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(bench_table)

BINARIES = {}


def repetitions(name, unit, times, **counters):
    """Per-repetition entries as the harness writes them, with the
    aggregates it adds, which the table must leave out."""
    out = []
    for i, t in enumerate(times):
        entry = {"name": name, "run_name": name, "run_type": "iteration", "repetition_index": i,
                 "real_time": t, "cpu_time": t, "time_unit": unit}
        entry.update({k: v[i] for k, v in counters.items()})
        out.append(entry)
    out.append({"name": name + "_median", "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
                "real_time": 1e9, "cpu_time": 1e9, "time_unit": unit})
    return out


def write(folder, name, benchmarks, context=None):
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
        json.dump({"context": context or {}, "benchmarks": benchmarks}, f)


class Table(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        write(d, "engine", repetitions("MenuSceneFrame", "ns", [10, 30, 20], frames_per_second=[100.0, 300.0, 200.0]) +
              repetitions("EmptySceneFrame", "ns", [1, 1, 1], frames_per_second=[1000.0, 1000.0, 1000.0]) +
              repetitions("MatchSceneFrame", "ns", [5], frames_per_second=[50.0]))
        write(d, "catalogue", repetitions("LoadCatalogue", "us", [700, 500, 900, 600]))
        failed = repetitions("GamePreferenceWrite", "us", [1])
        failed[0].update({"error_occurred": True, "error_message": "the store cannot save"})
        write(d, "store", failed + repetitions("BareSqliteCommit", "us", [2000, 1000, 3000]))
        idle = "BM_IdleCpu/%d/iterations:1/repeats:3/manual_time"
        write(d, "desktop", repetitions(idle % 1, "ms", [0, 0, 0], core_percent=[0.0, 0.0, 0.0], tick_percent=[0.1] * 3) +
              repetitions(idle % 0, "ms", [0, 0, 0], core_percent=[0.2, 0.0, 0.1], tick_percent=[0.1] * 3),
              context={"gl_renderer": "a test rasteriser"})
        write(d, "install", [{"name": "DesktopInstall", "run_name": "DesktopInstall", "run_type": "iteration",
                              "bytes": 7500000, "files": 42}])
        # No match.json: that binary did not run.
        self.results = bench_table.Results(d)
        self.rows = {line.split(" | ")[0].lstrip("| "): line.split(" | ")
                     for line in bench_table.table(self.results).splitlines()[2:]}

    def tearDown(self):
        self.dir.cleanup()

    def row(self, start):
        found = [cells for figure, cells in self.rows.items() if figure.startswith(start)]
        self.assertEqual(len(found), 1, start)
        return found[0]

    def test_median_and_spread_of_the_repetitions_not_of_the_aggregates(self):
        cases = [
            # figure, game cell, floor cell, cost against the floor, runs
            ("Engine loop, menu", "200 (100\u2013300)", "1\u202f000 (1\u202f000\u20131\u202f000)", "\u00d75.00", "3"),
            ("Engine loop, match", "50.0 (1 run)", "1\u202f000 (1\u202f000\u20131\u202f000)", "\u00d720.0", "1"),
            ("Catalogue load", "0.65 (0.5\u20130.9)", "\u2014", "", "4"),
            # Written by the shell script, not a benchmark binary.
            ("Desktop install, stripped (42 files", "7.50 (1 run)", "\u2014", "", "1"),
        ]
        for figure, game, floor, cost, runs in cases:
            with self.subTest(figure=figure):
                cells = self.row(figure)
                self.assertEqual(cells[2:5], [game, floor, cost])
                self.assertEqual(cells[5].strip(" |"), runs)

    def test_a_failed_or_missing_benchmark_says_so_and_the_rest_still_shows(self):
        store = self.row("Preference write")
        self.assertEqual(store[2], "skipped: the store cannot save")
        self.assertEqual(store[3], "2.00 (1.00\u20133.00)")
        self.assertIn("no results", self.row("One-player match")[2])
        self.assertEqual(self.row("Start to first frame on screen, menu")[2], "not run")

    def test_an_idle_share_below_one_clock_tick_is_not_shown_as_zero(self):
        idle = self.row("CPU while idle")
        self.assertEqual(idle[2], "< 0.1 (all 3 runs)")
        self.assertEqual(idle[3], "0.1 (0\u20130.2)")

    def test_the_document_describes_the_machine(self):
        out = os.path.join(self.dir.name, "benchmarks.md")
        sys.argv = ["bench_table.py", self.dir.name, out]
        stdout = sys.stdout
        with open(os.devnull, "w", encoding="utf-8") as sys.stdout:
            code = bench_table.main()
        sys.stdout = stdout
        self.assertEqual(code, 0)
        with open(out, encoding="utf-8") as f:
            doc = f.read()
        for needle in ("| figure |", "| CPU |", "cores", "a test rasteriser", "| date |"):
            self.assertIn(needle, doc)


class Names(unittest.TestCase):
    def setUp(self):
        if not BINARIES:
            self.skipTest("no benchmark binaries given")

    def test_every_figure_names_a_benchmark_its_binary_lists(self):
        self.assertEqual(bench_table.missing_benchmarks(BINARIES), [])

    def test_a_figure_whose_benchmark_is_gone_is_reported(self):
        # The engine binary stands in for the store's: it lists neither store benchmark.
        swapped = dict(BINARIES, store=BINARIES["engine"])
        problems = bench_table.missing_benchmarks(swapped)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(all("store lists no" in p for p in problems), problems)


if __name__ == "__main__":
    BINARIES.update(a.split("=", 1) for a in sys.argv[1:] if "=" in a)
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if "=" not in a])
