#pragma once
// Faults a store test can stage: another program holding the file, a full
// disk, and a store whose notices are collected.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/FilePreferenceStore.hpp"

namespace ff::testing {

// Holds an exclusive lock on a store file, as another program writing to it.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    void Release() {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

private:
    sqlite3* db_ = nullptr;
};

// Caps the size of any file this process writes, as a full disk would; the
// signal a write past the cap raises is ignored so that the write fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Lift() {
        if (!lifted_) {
            ::setrlimit(RLIMIT_FSIZE, &old_);
            ::signal(SIGXFSZ, oldHandler_);
            lifted_ = true;
        }
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool lifted_ = false;
};

// A store with short waits, whose notices are collected.
struct WatchedStore {
    explicit WatchedStore(const std::filesystem::path& file) : store(file, {.openBusyTimeoutMs = 20, .playBusyTimeoutMs = 20}) {
        store.SetNoticeSink([this](const std::string& line) { notices.push_back(line); });
    }
    FilePreferenceStore store;
    std::vector<std::string> notices;
};
} // namespace ff::testing
