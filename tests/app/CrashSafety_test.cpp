// The store survives the game being killed at any moment: `facefold --script`
// writes keys one after another to one store file and prints a line after each
// write returns; it is killed (SIGKILL) at a moment drawn from a fixed seed,
// over and over on the same file. After each kill the file must open as the
// game's store, untouched by any recovery that moves it aside, pass SQLite's
// full integrity check, and hold every write acknowledged before the kill, in
// this run and in every earlier one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/SqlitePreferenceStore.hpp"
#include "../platform/store/StoreFaults.hpp"

extern char** environ;

namespace ff {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Kills in all; each writer is given more writes than it can make before it
// is killed, so that almost every kill lands in the middle of the writes.
constexpr int kKills = 150;
constexpr int kWritesPerRun = 2000;
// How long a writer may take to acknowledge its first write before the test
// gives up on it: a guard against a hung child, far above a normal start.
constexpr auto kFirstAckGuard = std::chrono::seconds(30);

// One writer process: facefold running a script, its standard output read here.
class Writer {
public:
    Writer(const fs::path& script, const fs::path& store) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string binary = FACEFOLD_BINARY;
        std::vector<std::string> args = {binary, "--script", script.string(), "--prefs", store.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Writer() {
        Kill();
        if (out_ >= 0) ::close(out_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return pid_ > 0 && out_ >= 0; }

    /// Reads what the writer printed until `deadline` or until `lines` lines
    /// have arrived in all; false when its output ended first.
    bool ReadUntil(Clock::time_point deadline, std::size_t lines) {
        while (Lines().size() < lines) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return true;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            text_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    /// Kills the writer at once and reads what it printed before it died.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        char buffer[4096];
        ssize_t n = 0;
        while (out_ >= 0 && (n = ::read(out_, buffer, sizeof buffer)) > 0) text_.append(buffer, static_cast<std::size_t>(n));
    }

    /// The whole lines printed so far.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::size_t at = 0;
        for (std::size_t end; (end = text_.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text_.substr(at, end - at));
        return lines;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
};

std::string Key(int run, int write) { return "k" + std::to_string(run) + "-" + std::to_string(write); }
int Value(int run, int write) { return run * kWritesPerRun + write; }

// Each write is acknowledged by the line "ack KEY" once the write has returned.
void WriteScript(const fs::path& file, int run) {
    std::ofstream out(file, std::ios::trunc);
    for (int i = 0; i < kWritesPerRun; ++i) out << "pref-int " << Key(run, i) << ' ' << Value(run, i) << "\necho ack " << Key(run, i) << '\n';
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            result.clear();
            while (sqlite3_step(stmt) == SQLITE_ROW)
                result += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + ";";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

TEST(CrashSafety, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment) {
    testing::TempDir dir;
    const fs::path store = dir.path() / "prefs.db";
    const fs::path script = dir.path() / "writes.ffs";
    // A fixed seed: a failure replays with the same kill moments.
    std::mt19937 random(20261223);
    std::map<std::string, int> acknowledged;
    int killedWhileWriting = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run + 1));
        WriteScript(script, run);
        Writer writer(script, store);
        ASSERT_TRUE(writer.Started());
        // A quarter of the kills fall anywhere in the first 30 ms, while the
        // store is opened (and a journal left by the kill before is rolled
        // back); the others fall within 15 ms of the first acknowledged write.
        if (random() % 4 == 0) {
            writer.ReadUntil(Clock::now() + std::chrono::microseconds(random() % 30000), kWritesPerRun);
        } else {
            ASSERT_TRUE(writer.ReadUntil(Clock::now() + kFirstAckGuard, 1));
            ASSERT_FALSE(writer.Lines().empty()) << "no write acknowledged within " << kFirstAckGuard.count() << " s";
            writer.ReadUntil(Clock::now() + std::chrono::microseconds(random() % 15000), kWritesPerRun);
        }
        writer.Kill();
        const std::vector<std::string> lines = writer.Lines();
        killedWhileWriting += !lines.empty() && lines.size() < static_cast<std::size_t>(kWritesPerRun) ? 1 : 0;
        for (const std::string& line : lines) {
            ASSERT_EQ(line.rfind("ack ", 0), 0u) << line;
            const std::string key = line.substr(4);
            acknowledged[key] = Value(std::stoi(key.substr(1, key.find('-') - 1)), std::stoi(key.substr(key.find('-') + 1)));
        }

        // The game's own open: the file is used, not moved aside.
        std::string notice;
        auto opened = SqlitePreferenceStore::Open(store, notice);
        ASSERT_NE(opened, nullptr) << notice;
        ASSERT_EQ(notice, "");
        std::vector<PreferenceEntry> entries;
        ASSERT_TRUE(opened->ReadAll(entries)) << opened->LastError();
        opened.reset();
        std::map<std::string, int> found;
        for (const PreferenceEntry& e : entries) found[e.key] = e.intValue;
        for (const auto& [key, value] : acknowledged) {
            const auto it = found.find(key);
            ASSERT_TRUE(it != found.end()) << key << " was acknowledged and is gone";
            ASSERT_EQ(it->second, value) << key;
        }
        ASSERT_EQ(IntegrityCheck(store), "ok;");
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    // The kills must have fallen among the writes, or the test showed nothing.
    EXPECT_GT(killedWhileWriting, kKills / 2);
}

} // namespace
} // namespace ff
