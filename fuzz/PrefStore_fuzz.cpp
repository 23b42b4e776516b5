// libFuzzer target for the preference store's file: the input becomes the
// file the game finds at start, and the store must either use it or move it
// aside untouched and start afresh, and then play on: every value written
// reads back, is saved, and is there for the next start.
//
// Input: the file's bytes. An input that does not start with SQLite's magic
// is laid after the first page of a valid store made here (the header and the
// schema), so that most inputs reach SQLite's own reading of the pages rather
// than the store's header check. A "\nJOURNAL\n" in the input splits it: what
// follows is left beside the file as its rollback journal, as a crash during a
// write would leave it.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/SqlitePreferenceStore.hpp"

namespace {

namespace fs = std::filesystem;

// Stops the run at a broken promise, naming it.
#define CHECK(condition)                                                                          \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "PrefStore_fuzz.cpp:%d: broken: %s\n", __LINE__, #condition);   \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of our own, in memory where the system has one: every write syncs
// the file, which on a disk would be most of the time of an input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
        return base / ("facefold-prefstore-fuzz-" + std::to_string(::getpid()));
    }();
    return folder;
}

void Clear() {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder(), ec);
}

// The first page of a store the game made, with a value and a leaderboard in it.
const std::string& ValidFirstPage() {
    static const std::string page = [] {
        Clear();
        const fs::path file = Folder() / "seed.db";
        {
            ff::FilePreferenceStore store(file);
            store.SetInt("COINS", 40);
            store.SetString("LANGUAGE", "ES");
            store.RecordScore("total_wins", 3, 1'800'000'000);
        }
        const std::string bytes = ReadBytes(file);
        CHECK(bytes.size() >= 4096);
        // The page size is at offset 16, big-endian; 1 stands for 65536.
        const unsigned size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
        return bytes.substr(0, size == 1 ? 65536 : size);
    }();
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& firstPage = ValidFirstPage();
    Clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kJournalMark = "\nJOURNAL\n";
    const std::size_t mark = input.find(kJournalMark);
    const std::string_view body = input.substr(0, mark);
    static constexpr std::string_view kMagic{"SQLite format 3\0", 16};
    const std::string bytes = body.starts_with(kMagic) ? std::string(body) : firstPage + std::string(body);
    const fs::path file = Folder() / "prefs.db";
    WriteBytes(file, bytes);
    const bool journal = mark != std::string_view::npos;
    if (journal) WriteBytes(fs::path(file) += "-journal", input.substr(mark + kJournalMark.size()));

    {
        ff::FilePreferenceStore store(file);
        std::string notices;
        store.SetNoticeSink([&notices](const std::string& line) { notices += line + '\n'; });
        // Whatever was found, the file there now is a store that works.
        CHECK(store.Status().empty());
        // A file that was not used is kept, byte for byte, beside the new one.
        const fs::path aside = fs::path(file) += ".damaged-1";
        std::error_code ec;
        if (fs::exists(aside, ec)) {
            CHECK(notices.find("moved it to") != std::string::npos);
            if (!journal) CHECK(ReadBytes(aside) == bytes);
        }

        // What the file held reads back the same through every operation.
        for (const ff::PreferenceEntry& e : store.Entries()) {
            CHECK(store.HasKey(e.key) && store.FindKey(e.key) == ff::KeyState::kPresent);
            CHECK(store.GetString(e.key) == (e.isText ? e.textValue : std::string()));
            CHECK(store.GetInt(e.key, -7) == (e.isText ? -7 : e.intValue));
            CHECK(store.GetInt(e.key) == (e.isText ? 0 : e.intValue));
        }
        for (const ff::LeaderboardRecord& r : store.Leaderboards()) CHECK(store.FindLeaderboard(r.board) == r);

        // Play on: the writes of a match are saved.
        store.SetInt("COINS", 41);
        store.SetString("LANGUAGE", "FR");
        CHECK(store.RecordScore("total_wins", 4, 1'800'000'100));
        CHECK(store.GetInt("COINS") == 41 && store.GetString("LANGUAGE") == "FR" && store.HasKey("COINS"));
        CHECK(store.Status().empty());
    }
    // And they are there at the next start, from the file alone.
    std::string notice;
    const auto again = ff::SqlitePreferenceStore::Open(file, notice);
    CHECK(again != nullptr && notice.empty());
    CHECK(again->GetInt("COINS", 0) == 41 && again->GetString("LANGUAGE") == "FR");
    std::vector<ff::LeaderboardRecord> boards;
    CHECK(again->ReadLeaderboards(boards));
    bool found = false;
    for (const auto& r : boards) found = found || (r.board == "total_wins" && r.latest == 4);
    CHECK(found);
    return 0;
}
