// One preference write as the game makes it (PlayerPrefs::SetInt on the file
// store: kept in memory, then committed and synced to SQLite before it
// returns), beside its floor: a bare SQLite commit of one row in a file next
// to it, in the same journal mode and with the same sync setting. Both files
// live in FACEFOLD_BENCH_DIR (the system's temporary folder when unset), so
// both pay the same file system's sync.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "platform/scene/Engine.hpp"
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace {

namespace fs = std::filesystem;

// The store's own setting: FULL sync of every commit, plus the folder once
// the journal is deleted.
constexpr const char* kSynchronous = "EXTRA";

/// A fresh folder for one benchmark's files, removed with it.
struct Scratch {
    explicit Scratch(const char* name) {
        const char* base = std::getenv("FACEFOLD_BENCH_DIR");
        dir = (base && *base ? fs::path(base) : fs::temp_directory_path()) /
              ("facefold-" + std::string(name) + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

/// The journal mode SQLite reports for `file` (the store sets none: the
/// default, "delete", unless the file itself says otherwise).
std::string JournalModeOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string mode = "delete";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return mode;
}

void GamePreferenceWrite(benchmark::State& state) {
    const Scratch scratch("store");
    ff::FilePreferenceStore store(scratch.dir / "prefs.db");
    ff::Engine engine;
    SetPrefs(engine, &store);
    ff::PlayerPrefs::SetInt("COINS", 0); // the file is open and read before the first timed write
    if (!store.SaveNow()) {
        state.SkipWithError("the store cannot save in FACEFOLD_BENCH_DIR");
        return;
    }
    std::int32_t coins = 0;
    for (auto _ : state) ff::PlayerPrefs::SetInt("COINS", ++coins);
    if (!store.SaveNow()) state.SkipWithError("a write was not saved");
    state.SetLabel("journal " + JournalModeOf(scratch.dir / "prefs.db"));
}
BENCHMARK(GamePreferenceWrite)->Unit(benchmark::kMicrosecond)->UseRealTime(); // the sync is waited for, not run

void BareSqliteCommit(benchmark::State& state) {
    const Scratch scratch("sqlite");
    // The journal mode the game's store ends up in, read from a store made here.
    std::string journal;
    {
        ff::FilePreferenceStore store(scratch.dir / "prefs.db");
        store.SetInt("COINS", 0);
        journal = JournalModeOf(scratch.dir / "prefs.db");
    }
    sqlite3* db = nullptr;
    const std::string file = (scratch.dir / "bare.db").string();
    const std::string setup = "PRAGMA journal_mode = " + journal + "; PRAGMA synchronous = " + kSynchronous +
                              "; CREATE TABLE t(k TEXT PRIMARY KEY NOT NULL, v INTEGER)";
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t(k, v) VALUES ('COINS', ?1)", -1, &upsert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return;
    }
    int value = 0;
    for (auto _ : state) {
        // No transaction is open: the step is one commit, synced.
        sqlite3_bind_int(upsert, 1, ++value);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
    state.SetLabel("journal " + journal + ", synchronous " + kSynchronous);
}
BENCHMARK(BareSqliteCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
