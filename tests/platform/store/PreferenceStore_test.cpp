/*
 * Tests the preference stores for behaviour, durability and failure handling. A typed suite runs
 * one set of behaviour tests over four stores and repeats the checks on a reopened store where the
 * backend persists. The other tests stage a state or a fault on a file in a temporary folder, open
 * a store on it, and compare key states, notices and contents. Small helpers read bytes or run SQL
 * with SQLite directly, so the file can be judged or altered without the store under test. Order
 * matters in the fault tests: whether the store opens before or after the fault decides what it
 * could read.
 */
#include "platform/store/FilePreferenceStore.hpp"
#include "platform/store/KeyValuePreferenceStore.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/store/SqlitePreferenceStore.hpp"

#include "StoreFaults.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace ff {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::HeldLock;
using testing::WatchedStore;
using namespace std::string_literals;

// Appends to the file name itself, where operator/ would add a path component. "prefs.db" with
// "-journal" gives "prefs.db-journal", the name SQLite uses for the rollback journal of that
// database.
fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Runs SQL on a file with SQLite directly, as another program would.
void RunSql(const fs::path& file, const std::string& sql) {
    // A failed ASSERT here leaves this function and not the test that called it. Callers that
    // depend on the SQL having run must check for a fatal failure themselves, as the damaged-file
    // test does after making its file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    // The message was allocated by SQLite and must go back through sqlite3_free, which accepts
    // null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The first column of the first row of `sql`, read with SQLite directly.
std::string QueryText(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // This text stays in place when the file cannot be opened, the SQL does not compile or no row
    // comes back, so a comparison with an expected value fails readably. A NULL column gives an
    // empty string instead.
    std::string result = "(no row)";
    // Opening read-only means a missing file is reported as an error and is not created by the act
    // of looking at it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            // The text belongs to the statement and dies with sqlite3_finalize, so it is copied
            // into the result first.
            result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// Bytes that are certainly not SQLite: a fixed pseudo-random stream.
std::string Garbage(std::size_t size, unsigned seed) {
    // The C++ standard fixes the output of mt19937 for a given seed, so a size and seed give the
    // same bytes on every platform. Different seeds let a test tell two garbage files apart.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// A text of at least `bytes` bytes mixing one- to four-byte UTF-8 sequences.
std::string LongUtf8Text(std::size_t bytes) {
    const std::string pieces[] = {"a", "\xC3\xA9", "\xE6\xBC\xA2", "\xF0\x9F\x98\x80", " ", "\n"};
    std::string text;
    // Since 7 * i leaves the same remainder by 6 as i does, the i / 3 term is what shifts the
    // pattern: the indexes run 0, 1, 2, 4, 5, 0, 2, 3, 4 and so on. Whole pieces are appended, so
    // the text is valid UTF-8 and can pass the requested size by up to three bytes.
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += pieces[(i * 7 + i / 3) % std::size(pieces)];
    }
    return text;
}

// Compares without printing a megabyte on failure.
::testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // The four-iterator form stops at the end of the shorter text. If one text is a prefix of the
    // other, the reported position is the shorter length: "abc" against "abcd" differs at byte 3.
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << "got " << actual.size() << " bytes, expected " << expected.size()
                                         << ", first difference at byte " << (mismatch.first - actual.begin());
}

using EntryTuple = std::tuple<std::string, bool, std::int32_t, std::string>;

// Tuples compare field by field and GoogleTest can print them. The order of the entries is kept,
// so comparing the result with a literal list also checks the sorting and the absence of
// duplicates.
std::vector<EntryTuple> AsTuples(const std::vector<PreferenceEntry>& entries) {
    std::vector<EntryTuple> tuples;
    for (const PreferenceEntry& entry : entries) {
        tuples.emplace_back(entry.key, entry.isText, entry.intValue, entry.textValue);
    }
    return tuples;
}

// The search resumes one byte after each hit, so overlapping matches count: "aa" is found twice in
// "aaa".
std::size_t CountOf(const std::string& haystack, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------
// The six operations, for both stores.

struct MemoryBackend {
    static constexpr const char* kName = "Memory";
    // False makes CheckNowAndAfterRestart skip its second half, because a new memory store starts
    // empty and would fail checks that expect earlier writes.
    static constexpr bool kPersists = false;
    static std::unique_ptr<PreferenceStore> Open(const fs::path&) {
        return std::make_unique<MemoryPreferenceStore>();
    }
};

struct SqliteBackend {
    static constexpr const char* kName = "Sqlite";
    static constexpr bool kPersists = true;
    static std::unique_ptr<PreferenceStore> Open(const fs::path& file) {
        std::string notice;
        auto store = SqlitePreferenceStore::Open(file, notice);
        // A notice is how Open tells of trouble, so an ordinary open in the shared tests must
        // leave it empty. A null store is passed on and caught by SetUp.
        EXPECT_EQ(notice, "");
        return store;
    }
};

struct FileBackend {
    static constexpr const char* kName = "File";
    static constexpr bool kPersists = true;
    static std::unique_ptr<PreferenceStore> Open(const fs::path& file) {
        auto store = std::make_unique<FilePreferenceStore>(file);
        EXPECT_EQ(store->Status(), "");
        return store;
    }
};

// The browser's store over a backing in memory that outlives the store, one
// backing per path, so that reopening finds what the last store wrote.
struct KeyValueBackend {
    static constexpr const char* kName = "KeyValue";
    static constexpr bool kPersists = true;
    static std::unique_ptr<PreferenceStore> Open(const fs::path& file) {
        // The map is static, so a backing lives on after the store built over it is destroyed. The
        // first use of a path creates its backing, and later insertions do not move it, since
        // std::map keeps references to its elements valid.
        static std::map<std::string, MemoryKeyValueBacking> backings;
        auto store = std::make_unique<KeyValuePreferenceStore>(backings[file.string()]);
        EXPECT_EQ(store->Status(), "");
        return store;
    }
};

// GoogleTest asks this for the type's part of the suite name, so a failure reads as
// PreferenceStoreTest/Sqlite and not as PreferenceStoreTest/1.
struct BackendNames {
    template <typename Backend>
    static std::string GetName(int) {
        return Backend::kName;
    }
};

// Fixture for the typed suite: GoogleTest builds a new one for each test and backend, and SetUp
// opens the store through the backend's static Open. The tests reach its members through this->,
// because the base class depends on the template parameter.
template <typename Backend>
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = Backend::Open(File());
        ASSERT_NE(store_, nullptr);
    }

    fs::path File() const { return dir_.path() / "prefs.db"; }
    // The reference ends with the store object, which CheckNowAndAfterRestart replaces for
    // persistent backends. A test that goes on writing after such a check must call Store() again
    // and not use a reference taken earlier.
    PreferenceStore& Store() { return *store_; }

    // Runs `check` now and, for a store that persists, again after closing
    // and reopening it, so every behaviour below is also a persistence test.
    void CheckNowAndAfterRestart(const std::function<void(PreferenceStore&)>& check) {
        {
            // The trace sits in its own block so that it is gone before the second run, and a
            // failure names just the run it came from.
            SCOPED_TRACE("before restart");
            check(*store_);
        }
        if constexpr (Backend::kPersists) {
            // The old store is destroyed before the new one opens. Assigning the result of Open
            // directly would have both open on the same path for a moment, and the new one could
            // read before the old one had closed.
            store_.reset();
            store_ = Backend::Open(File());
            ASSERT_NE(store_, nullptr);
            SCOPED_TRACE("after restart");
            check(*store_);
        }
    }

private:
    // Members are destroyed in reverse order, so declaring the folder first makes the store close
    // its file before the folder object goes away.
    TempDir dir_;
    std::unique_ptr<PreferenceStore> store_;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend, FileBackend, KeyValueBackend>;
// Instantiates every TYPED_TEST below once per type in Backends. A new store joins the suite by
// adding a backend struct with kName, kPersists and Open to that list.
TYPED_TEST_SUITE(PreferenceStoreTest, Backends, BackendNames);

TYPED_TEST(PreferenceStoreTest, MissingKeysReadAsZeroFallbackOrEmpty) {
    PreferenceStore& store = this->Store();
    // Asked before any write, so this covers the untouched store; the checks further down cover
    // missing keys in a store that holds others.
    EXPECT_EQ(store.GetInt("COINS"), 0);
    EXPECT_TRUE(store.Entries().empty());

    // One integer and one text are stored so that the near-miss keys below have a neighbour of
    // either kind: shorter, longer, in another case or with a trailing space.
    store.SetInt("COINS", 5);
    store.SetString("NAME", "Ada");
    this->CheckNowAndAfterRestart([](PreferenceStore& s) {
        // Neighbours of stored keys must not match them.
        for (const std::string missing : {"COIN", "COINSX", "coins", "NAM", "", "COINS "}) {
            SCOPED_TRACE("key '" + missing + "'");
            EXPECT_FALSE(s.HasKey(missing));
            EXPECT_EQ(s.GetInt(missing), 0);
            EXPECT_EQ(s.GetInt(missing, -7), -7);
            EXPECT_EQ(s.GetString(missing), "");
        }
    });
}

TYPED_TEST(PreferenceStoreTest, IntegersKeepTheirFullThirtyTwoBitRange) {
    const std::int32_t values[] = {0, 1, -1, 2'000'000'000, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()};
    // The index becomes part of the key, v0 to v5, so the check can rebuild the keys. The limits,
    // -2147483648 and 2147483647, would show a value narrowed, or negated on the way.
    for (std::size_t i = 0; i < std::size(values); ++i) {
        this->Store().SetInt("v" + std::to_string(i), values[i]);
    }
    this->CheckNowAndAfterRestart([&](PreferenceStore& s) {
        for (std::size_t i = 0; i < std::size(values); ++i) {
            const std::string key = "v" + std::to_string(i);
            EXPECT_TRUE(s.HasKey(key)) << key;
            // A fallback unlike any stored value shows the value really was found.
            EXPECT_EQ(s.GetInt(key, 42), values[i]) << key;
            EXPECT_EQ(s.GetString(key), "") << "an integer key reads as empty text: " << key;
        }
    });
}

TYPED_TEST(PreferenceStoreTest, TextsKeepEveryByte) {
    // The text with a NUL needs the s suffix: it makes a 12-byte std::string, where a plain
    // literal would be cut at "before". The last text has at least 1,048,576 bytes, to show that
    // length alone does not truncate a value.
    const std::string texts[] = {
        "",
        "plain",
        "h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80",
        "before\0after"s,
        "line one\nline two\r\n\ttabbed",
        LongUtf8Text(1 << 20),
    };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        this->Store().SetString("t" + std::to_string(i), texts[i]);
    }
    this->CheckNowAndAfterRestart([&](PreferenceStore& s) {
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            const std::string key = "t" + std::to_string(i);
            EXPECT_TRUE(s.HasKey(key)) << "even an empty text is a stored value: " << key;
            EXPECT_TRUE(SameText(s.GetString(key), texts[i])) << key;
            EXPECT_EQ(s.GetInt(key, -3), -3) << "a text key reads as the fallback: " << key;
        }
    });
}

// Covers a change of sign, a longer text over a shorter one and an empty text over a filled one.
// The empty text must replace the old value and leave the key present, which tells it apart from a
// removal.
TYPED_TEST(PreferenceStoreTest, LaterWritesReplaceEarlierOnes) {
    PreferenceStore& store = this->Store();
    store.SetInt("COINS", 10);
    store.SetInt("COINS", -20);
    store.SetString("NAME", "first");
    store.SetString("NAME", "second, and longer than the first");
    store.SetString("MOTTO", "something");
    store.SetString("MOTTO", "");
    this->CheckNowAndAfterRestart([](PreferenceStore& s) {
        EXPECT_EQ(s.GetInt("COINS"), -20);
        EXPECT_EQ(s.GetString("NAME"), "second, and longer than the first");
        EXPECT_TRUE(s.HasKey("MOTTO"));
        EXPECT_EQ(s.GetString("MOTTO"), "");
        // The exact list shows that a rewrite leaves one entry per key. The half of an entry that
        // does not apply reads as its zero value: an empty text for an integer, and 0 for a text.
        EXPECT_EQ(AsTuples(s.Entries()), (std::vector<EntryTuple>{{"COINS", false, -20, ""},
                                                                  {"MOTTO", true, 0, ""},
                                                                  {"NAME", true, 0, "second, and longer than the first"}}));
    });
}

// A key has one value of one kind, so a write of the other kind must hide the old value
// altogether. Both directions are tried.
TYPED_TEST(PreferenceStoreTest, WritingOneKindReplacesTheOther) {
    PreferenceStore& store = this->Store();
    store.SetInt("SLOT", 7);
    store.SetString("SLOT", "seven");
    store.SetString("OTHER", "text first");
    store.SetInt("OTHER", 0);
    this->CheckNowAndAfterRestart([](PreferenceStore& s) {
        EXPECT_EQ(s.GetInt("SLOT", -1), -1);
        EXPECT_EQ(s.GetString("SLOT"), "seven");
        // The fallback of -1 separates a stored 0 from an absent integer; with the default
        // fallback both would read as 0.
        EXPECT_EQ(s.GetInt("OTHER", -1), 0);
        EXPECT_EQ(s.GetString("OTHER"), "");
        EXPECT_EQ(AsTuples(s.Entries()),
                  (std::vector<EntryTuple>{{"OTHER", false, 0, ""}, {"SLOT", true, 0, "seven"}}));
    });
}

TYPED_TEST(PreferenceStoreTest, KeysAreTakenLiterallyAndCaseSensitively) {
    const std::vector<std::string> keys = {
        "COINS", "Coins", "coins",
        "'", "\"", "''", "'; DROP TABLE prefs; --", "x' OR '1'='1", "Robert'); DROP TABLE prefs;--",
        "abc", "%", "_", "?1", ":key", "@key", "$key", "\\", "\\'",
        "", " ", "nul\0inside"s, "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Even keys hold integers and odd keys texts equal to the key, so
        // SQL-looking values go through the same test as SQL-looking keys.
        if (i % 2 == 0) {
            // The added 100 keeps the stored numbers away from 0, which is what a missing key
            // reads as. "COINS" at index 0 holds 100 and "coins" at index 2 holds 102, so keys
            // that differ in case alone cannot be confused unnoticed.
            this->Store().SetInt(keys[i], static_cast<std::int32_t>(i) + 100);
        } else {
            this->Store().SetString(keys[i], keys[i]);
        }
    }
    this->CheckNowAndAfterRestart([&](PreferenceStore& s) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE("key '" + keys[i] + "'");
            EXPECT_TRUE(s.HasKey(keys[i]));
            if (i % 2 == 0) {
                EXPECT_EQ(s.GetInt(keys[i]), static_cast<std::int32_t>(i) + 100);
            } else {
                EXPECT_EQ(s.GetString(keys[i]), keys[i]);
            }
        }
        // Pattern characters match nothing but themselves; a NUL does not end the key.
        for (const std::string missing : {"a_c", "ab%", "COIN_", "nul", "COINS'"}) {
            // Had keys been compared as SQL LIKE patterns, "a_c" and "ab%" would find "abc", and
            // "COIN_" would find "COINS". "nul" would be found if the key with an embedded NUL
            // were stored cut short.
            EXPECT_FALSE(s.HasKey(missing)) << missing;
        }
        std::vector<std::string> listed;
        for (const PreferenceEntry& entry : s.Entries()) {
            listed.push_back(entry.key);
        }
        std::vector<std::string> expected = keys;
        // std::string orders characters as unsigned bytes, which is the order Entries must give.
        // Equality with the sorted list also shows that no key was dropped, merged or invented.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
    });
}

TYPED_TEST(PreferenceStoreTest, EntriesAreSortedBytewise) {
    PreferenceStore& store = this->Store();
    // Written out of order; the expectation is spelled out byte by byte.
    store.SetInt("zeta", 1);
    // The bytes 0xC3 0xA9 are negative where char is signed, so a comparison on plain char values
    // would put this key first and not last. The m after the escape is no hex digit, so the escape
    // ends where it should.
    store.SetString("\xC3\xA9mile", "e-acute sorts after every ASCII byte");
    store.SetInt("alpha", 2);
    store.SetString("Zeta", "upper case sorts first");
    store.SetInt("~tilde", 3);
    store.SetInt("alph", 4);
    store.SetString("a\0b"s, "NUL sorts before every other byte");
    store.SetInt("0", 5);
    store.SetInt("alpha2", 6);
    this->CheckNowAndAfterRestart([](PreferenceStore& s) {
        // The first bytes rise from 0x30 for "0" through 0x5A, 0x61, 0x7A and 0x7E to 0xC3. Among
        // the keys starting with "a" the second byte decides, NUL before "l", and a prefix comes
        // before its extensions: "alph", "alpha", "alpha2".
        EXPECT_EQ(AsTuples(s.Entries()), (std::vector<EntryTuple>{
                                             {"0", false, 5, ""},
                                             {"Zeta", true, 0, "upper case sorts first"},
                                             {"a\0b"s, true, 0, "NUL sorts before every other byte"},
                                             {"alph", false, 4, ""},
                                             {"alpha", false, 2, ""},
                                             {"alpha2", false, 6, ""},
                                             {"zeta", false, 1, ""},
                                             {"~tilde", false, 3, ""},
                                             {"\xC3\xA9mile", true, 0, "e-acute sorts after every ASCII byte"},
                                         }));
    });
}

TYPED_TEST(PreferenceStoreTest, ClearAllRemovesEveryKeyAndLaterWritesStay) {
    PreferenceStore& store = this->Store();
    store.SetInt("COINS", 57);
    store.SetString("LANGUAGE", "ES");
    store.SetString("EMPTY", "");
    store.SetInt("BOARD_COLOR_0", 1);
    // The keys cleared here include an empty text, which counts as stored and so must be removed
    // like the others.
    store.ClearAll();
    this->CheckNowAndAfterRestart([](PreferenceStore& s) {
        EXPECT_TRUE(s.Entries().empty());
        for (const std::string key : {"COINS", "LANGUAGE", "EMPTY", "BOARD_COLOR_0"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(s.FindKey(key), KeyState::kMissing) << "a first start must see the key missing";
            EXPECT_EQ(s.GetInt(key, -1), -1);
            EXPECT_EQ(s.GetString(key), "");
        }
    });

    // The store is fetched anew because the check above may have replaced it. The later write must
    // survive the reopening too, which would fail if a clear were applied again after it.
    this->Store().SetInt("COINS", 3);
    this->Store().ClearAll();
    this->Store().ClearAll(); // clearing an empty store is no error
    this->Store().SetString("LANGUAGE", "FR");
    this->CheckNowAndAfterRestart([](PreferenceStore& s) {
        EXPECT_EQ(AsTuples(s.Entries()), (std::vector<EntryTuple>{{"LANGUAGE", true, 0, "FR"}}));
        EXPECT_FALSE(s.HasKey("COINS"));
    });
}

// The listener reads the store from inside the notification, so the test checks both that it is
// called and that the new value is already visible at that moment.
TYPED_TEST(PreferenceStoreTest, WatchersHearEveryWriteAndClearWhileTheyKeepTheirWatch) {
    PreferenceStore& store = this->Store();
    int heard = 0;
    // Starts at -1, which no write below leads to, so a listener that was not called cannot pass
    // by accident.
    std::int32_t coinsSeen = -1;
    // The listener holds references to the two variables above. The watch is declared after them
    // and so is destroyed first, which keeps it from reaching locals that are gone.
    PreferenceWatch watch = store.Watch([&] {
        ++heard;
        coinsSeen = store.GetInt("COINS");
    });
    const struct {
        const char* what;
        std::function<void()> write;
        std::int32_t coins; // as the listener reads them
    } writes[] = {
        {"SetInt", [&] { store.SetInt("COINS", 5); }, 5},
        {"AddInt", [&] { store.AddInt("COINS", 2); }, 7},
        {"Apply", [&] { store.Apply({PreferenceWrite::AddInt("COINS", 3), PreferenceWrite::SetInt("BOARD_1", 1)}); }, 10},
        {"SetString", [&] { store.SetString("LANGUAGE", "FR"); }, 10},
        {"ClearAll", [&] { store.ClearAll(); }, 0},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        heard = 0;
        w.write();
        // At least one call is required and not exactly one, so a store may notify more than once
        // for a write, for example for an Apply that carries two changes.
        EXPECT_GE(heard, 1);
        EXPECT_EQ(coinsSeen, w.coins) << "told once the change is in";
    }
    EXPECT_FALSE(store.ReadAgain()) << "no other copy wrote";

    watch.reset();
    heard = 0;
    store.SetInt("COINS", 1);
    EXPECT_EQ(heard, 0) << "a dropped watch hears nothing more";
}

// ---------------------------------------------------------------------------
// The file behind the SQLite store.

TEST(SqlitePreferenceStoreFile, CreatesMissingFoldersAndKeepsValuesAcrossReopening) {
    TempDir dir;
    // Two folder levels are missing, so making just the last one would not be enough.
    const fs::path file = dir.path() / "deep" / "er" / "prefs.db";
    std::string notice;
    {
        auto store = SqlitePreferenceStore::Open(file, notice);
        ASSERT_NE(store, nullptr) << notice;
        EXPECT_EQ(notice, "");
        store->SetInt("COINS", 99);
        store->SetString("NAME", "Ada");
        EXPECT_EQ(store->LastError(), "");
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    // The first store was closed at the end of its block, so what is read here has to come from
    // the file.
    auto store = SqlitePreferenceStore::Open(file, notice);
    ASSERT_NE(store, nullptr) << notice;
    EXPECT_EQ(notice, "");
    EXPECT_EQ(AsTuples(store->Entries()),
              (std::vector<EntryTuple>{{"COINS", false, 99, ""}, {"NAME", true, 0, "Ada"}}));
}

TEST(SqlitePreferenceStoreFile, ZeroLengthFileIsAFreshStore) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WriteBytes(file, "");
    // Filled on purpose: Open must reset the notice when it has nothing to tell, or a caller
    // reusing the string would show old news.
    std::string notice = "left over";
    {
        auto store = SqlitePreferenceStore::Open(file, notice);
        ASSERT_NE(store, nullptr) << notice;
        EXPECT_EQ(notice, "");
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("COINS", 3);
    }
    // SQLite itself takes an empty file for a new database, and the store must agree: no bytes are
    // there to preserve, so nothing is moved aside.
    EXPECT_FALSE(fs::exists(WithSuffix(file, ".damaged-1")));
    auto store = SqlitePreferenceStore::Open(file, notice);
    ASSERT_NE(store, nullptr) << notice;
    EXPECT_EQ(notice, "");
    EXPECT_EQ(store->GetInt("COINS"), 3);
}

TEST(SqlitePreferenceStoreFile, WritesSurviveTheProcessBeingKilled) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // The child uses the pipe to say that its writes are done. If it exits early, its end closes
    // and the parent reads end of file, so the parent learns of either outcome without sleeping or
    // guessing a delay.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never returns into the test framework.
        ::close(pipeFds[0]);
        std::string notice;
        auto store = SqlitePreferenceStore::Open(file, notice);
        if (!store) {
            ::_exit(1);
        }
        // COINS is written twice so that the parent can tell the last write from an earlier one:
        // it must find 1234 and not 1.
        store->SetInt("COINS", 1);
        store->SetInt("COINS", 1234);
        store->SetString("NAME", "Zo\xC3\xAB");
        if (!store->LastError().empty()) {
            ::_exit(2);
        }
        const char written = 'w';
        if (::write(pipeFds[1], &written, 1) != 1) {
            ::_exit(3);
        }
        // The child waits here with the store still open. SIGKILL runs no destructor, so the
        // values the parent finds must have reached the file during the setters and not in some
        // closing step.
        for (;;) {
            ::pause();
        }
    }
    ::close(pipeFds[1]);
    char signal = 0;
    ssize_t got = 0;
    // A signal can interrupt the read without anything having arrived, so EINTR is retried. The
    // parent closed its own write end beforehand; otherwise a child that died early would leave
    // this read waiting for ever.
    do {
        got = ::read(pipeFds[0], &signal, 1);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is killed and reaped before the results are asserted, so a failed assertion leaves
    // no process behind. The exit codes 1, 2 and 3 tell a failed open, a failed write and a failed
    // pipe apart.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the child gave up before writing, exit status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice);
    ASSERT_NE(store, nullptr) << notice;
    EXPECT_EQ(notice, "");
    EXPECT_EQ(store->GetInt("COINS"), 1234);
    EXPECT_EQ(store->GetString("NAME"), "Zo\xC3\xAB");
}

// A crash in the middle of a write leaves the file half-changed and a journal
// beside it. That is still our store: it must be rolled back, not moved aside.
TEST(SqlitePreferenceStoreFile, WriteCutOffMidwayIsRolledBackNotMovedAside) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // A long value of one repeated letter, which cannot be mistaken for the hexadecimal digits
    // that the unfinished update writes over it.
    const std::string save(200'000, 's');
    {
        std::string notice;
        auto store = SqlitePreferenceStore::Open(file, notice);
        ASSERT_NE(store, nullptr) << notice;
        store->SetInt("COINS", 10);
        store->SetString("SAVE", save);
    }
    // Freeze the files while a transaction too big for SQLite's page cache is
    // open: the database already holds some new pages, the journal the old ones.
    const fs::path crashed = dir.path() / "crashed" / "prefs.db";
    fs::create_directories(crashed.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The new text has 2,000,000 characters, two for each random byte, far more than ten cached
    // pages can hold. SQLite therefore has to write changed pages to the database before the
    // commit, after saving the old ones in the journal.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size = 10; BEGIN;"
                           "UPDATE prefs SET int_value = 99 WHERE key = 'COINS';"
                           "UPDATE prefs SET text_value = hex(randomblob(1000000)) WHERE key = 'SAVE';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    fs::copy_file(file, crashed);
    // Both files are copied while the transaction is still open, since ending it would restore the
    // database and retire the journal. The copy needs the matching name as well: SQLite looks for
    // the journal under the database's name plus "-journal".
    fs::copy_file(WithSuffix(file, "-journal"), WithSuffix(crashed, "-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The original has been rolled back by now, so a difference proves that uncommitted pages were
    // in the copy. Were the two equal, the checks below would pass without any recovery having
    // happened.
    ASSERT_NE(ReadBytes(crashed), ReadBytes(file)) << "the frozen file should hold uncommitted pages";

    std::string notice;
    auto store = SqlitePreferenceStore::Open(crashed, notice);
    ASSERT_NE(store, nullptr) << notice;
    EXPECT_EQ(notice, "");
    EXPECT_FALSE(fs::exists(WithSuffix(crashed, ".damaged-1")));
    // The cut-off transaction had set COINS to 99; reading 10 shows that the journal was played
    // back before the store judged the file.
    EXPECT_EQ(store->GetInt("COINS"), 10);
    EXPECT_TRUE(SameText(store->GetString("SAVE"), save));
}

TEST(SqlitePreferenceStoreFile, NoStoreWhenItsFolderCannotBeMade) {
    TempDir dir;
    // An ordinary file takes the place of the parent folder, so creating folders fails for every
    // user, root included. The notice must name the path, stay on one line and leave the blocking
    // file as it was.
    const fs::path blocker = dir.path() / "not-a-folder";
    WriteBytes(blocker, "a file where a folder should be");
    const fs::path file = blocker / "prefs.db";
    std::string notice;
    EXPECT_EQ(SqlitePreferenceStore::Open(file, notice), nullptr);
    EXPECT_NE(notice.find(file.string()), std::string::npos) << notice;
    EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
    EXPECT_EQ(ReadBytes(blocker), "a file where a folder should be");
}

// ---------------------------------------------------------------------------
// Files that are not a usable store are moved aside untouched.

struct DamagedCase {
    const char* name;
    // Leaves the unusable file at the given path.
    std::function<void(const fs::path&)> make;
};

// GoogleTest prints parameters through this operator, so a failing case shows its name and not a
// dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const DamagedCase& c) {
    return out << c.name;
}

// The store is closed on return, so a case may then edit the file's bytes or run SQL on it with no
// other connection in the way.
void MakeStore(const fs::path& file, const std::string& save) {
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice);
    ASSERT_NE(store, nullptr) << notice;
    store->SetInt("COINS", 5);
    store->SetString("SAVE", save);
}

// SQLite's file header keeps the page size at offset 16 as a big-endian 16-bit number, so the
// bytes 0x10 0x00 mean 4096. The largest size, 65536, does not fit and is stored as 1. The input
// must hold at least 18 bytes.
std::size_t PageSize(const std::string& bytes) {
    const unsigned size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return size == 1 ? 65536 : size;
}

const DamagedCase kDamagedCases[] = {
    {"Garbage", [](const fs::path& file) { WriteBytes(file, Garbage(5000, 1)); }},
    {"ShortText", [](const fs::path& file) { WriteBytes(file, "not a database\n"); }},
    {"OtherProgramsDatabase",
     [](const fs::path& file) {
         // A sound database that simply is not a preference store: being readable by SQLite is not
         // enough to be accepted.
         RunSql(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ada', 3);");
     }},
    // Same table, same columns, but nothing says the file is ours.
    {"OtherProgramsDatabaseWithAPrefsTable",
     [](const fs::path& file) {
         RunSql(file,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, int_value INTEGER, text_value TEXT);"
                "INSERT INTO prefs VALUES('COINS', 0, 7, NULL);");
     }},
    {"StoreFromANewerVersion",
     [](const fs::path& file) {
         MakeStore(file, "saved");
         // The file is intact and carries the store's own tables; the raised version number alone
         // must make Open leave its contents alone and start afresh.
         RunSql(file, "PRAGMA user_version = 1000;");
     }},
    {"StoreCutShort",
     [](const fs::path& file) {
         MakeStore(file, std::string(20'000, 'x'));
         const std::string bytes = ReadBytes(file);
         // Keeps the first page and 100 bytes of the second, 4196 bytes if pages have 4096. The
         // header and the schema stay readable while the pages they refer to are gone.
         WriteBytes(file, bytes.substr(0, PageSize(bytes) + 100));
     }},
    // Header and schema are intact; only the table's own page is trashed.
    {"StoreWithACorruptDataPage",
     [](const fs::path& file) {
         MakeStore(file, std::string(2'000, 'x'));
         std::string bytes = ReadBytes(file);
         const std::size_t page = PageSize(bytes);
         // Ensures that a full second page exists, so that the replacement below keeps the file's
         // length and leaves the first page, with header and schema, as it was.
         ASSERT_GE(bytes.size(), 2 * page);
         bytes.replace(page, page, Garbage(page, 2));
         WriteBytes(file, bytes);
     }},
    // Every page reads well and the quick check passes, but the key index
    // still lists "COINS" while the table's row now says "COINT".
    {"StoreWhoseIndexAndTableDisagree",
     [](const fs::path& file) {
         MakeStore(file, "saved");
         const std::size_t root = std::stoul(QueryText(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"));
         std::string bytes = ReadBytes(file);
         const std::size_t page = PageSize(bytes);
         // SQLite numbers pages from 1, so the page with root number r starts at (r - 1) * page:
         // root 2 with 4096-byte pages covers bytes 4096 to 8191. The assertion after this also
         // catches a failed search, because npos is larger than any offset.
         const std::size_t at = bytes.find("COINS", (root - 1) * page);
         ASSERT_LT(at, root * page) << "the row must sit on the table's own page";
         bytes[at + 4] = 'T';
         WriteBytes(file, bytes);
         ASSERT_EQ(QueryText(file, "PRAGMA quick_check"), "ok") << "only the full check may see this damage";
     }},
    // Every page is sound, but one changed byte in a stored table definition
    // leaves a table the store's statements do not fit: it could take no write.
    {"StoreWhoseLeaderboardTableLostAColumn",
     [](const fs::path& file) {
         MakeStore(file, "saved");
         // The replacement has the same length and touches the stored CREATE statement, not the
         // rows. The integrity check compares structure and content, so it still answers "ok", and
         // just a look at the columns can tell that the table no longer fits.
         RunSql(file, "PRAGMA writable_schema = ON;"
                      "UPDATE sqlite_schema SET sql = replace(sql, 'best_utc', 'bzst_utc') WHERE name = 'leaderboards';");
         ASSERT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
     }},
    {"StoreWhosePreferenceTableLostAColumn",
     [](const fs::path& file) {
         MakeStore(file, "saved");
         RunSql(file, "PRAGMA writable_schema = ON;"
                      "UPDATE sqlite_schema SET sql = replace(sql, 'kind', 'kine') WHERE name = 'prefs';");
         ASSERT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
     }},
    {"StoreWithAViewUnderTheLeaderboardsName",
     [](const fs::path& file) {
         MakeStore(file, "saved");
         // The view offers the expected column names, so a query on them compiles, but SQLite
         // refuses to write to a view without a trigger for it. A check that looked at names alone
         // would accept a store that cannot save a board.
         RunSql(file, "DROP TABLE leaderboards;"
                      "CREATE VIEW leaderboards(board, best, best_utc, latest, latest_utc) AS SELECT key, 0, 0, 0, 0 FROM prefs;");
     }},
};

class SqlitePreferenceStoreDamaged : public ::testing::TestWithParam<DamagedCase> {};

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores and requires them to be unique.
INSTANTIATE_TEST_SUITE_P(Files, SqlitePreferenceStoreDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SqlitePreferenceStoreDamaged, IsMovedAsideUntouchedAndReplacedByAnEmptyStore) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    GetParam().make(file);
    // An ASSERT that fails while the file is being made leaves just the helper or lambda it stands
    // in. Without this check the test would go on with a file that does not have the intended
    // damage.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Taken before Open runs, as the reference for both comparisons with the moved file: right
    // after the move and again after the new store has been used.
    const std::string original = ReadBytes(file);
    ASSERT_FALSE(original.empty());

    const fs::path moved = WithSuffix(file, ".damaged-1");
    std::string notice;
    {
        auto store = SqlitePreferenceStore::Open(file, notice);
        ASSERT_NE(store, nullptr) << notice;
        EXPECT_TRUE(SameText(ReadBytes(moved), original)) << "the moved file must keep every byte";
        EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
        EXPECT_NE(notice.find(moved.string()), std::string::npos) << notice;
        // Once inside the moved-to name and once on its own.
        EXPECT_GE(CountOf(notice, file.string()), 2u) << notice;

        EXPECT_TRUE(store->Entries().empty());
        EXPECT_FALSE(store->HasKey("COINS"));
        store->SetInt("COINS", 8);
        // Values and boards are both written, because some cases break just the table of one of
        // them; the replacement must be able to take either.
        EXPECT_TRUE(store->PutLeaderboard({"total_wins", 2, 100, 2, 100}));
        EXPECT_EQ(store->LastError(), "");
    }
    // The second open must find the replacement acceptable. If the fresh file were rejected by the
    // same checks, the player would lose progress on every start.
    auto store = SqlitePreferenceStore::Open(file, notice);
    ASSERT_NE(store, nullptr) << notice;
    EXPECT_EQ(notice, "") << "the fresh store must be accepted on the next start";
    EXPECT_EQ(store->GetInt("COINS"), 8);
    std::vector<LeaderboardRecord> boards;
    EXPECT_TRUE(store->ReadLeaderboards(boards));
    EXPECT_EQ(boards, (std::vector<LeaderboardRecord>{{"total_wins", 2, 100, 2, 100}}));
    EXPECT_TRUE(SameText(ReadBytes(moved), original));
}

TEST(SqlitePreferenceStoreDamagedNames, AMovedAsideFileIsNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // Not ours to touch either, even though it looks like one of ours.
    WriteBytes(WithSuffix(file, ".damaged-2"), "the player's own file");

    const std::string first = Garbage(300, 10);
    const std::string second = Garbage(300, 20);
    std::string notice;
    // The name ending in 2 is taken from the start, so this file goes to the free 1, and the next
    // one has to pass over both and land on 3.
    WriteBytes(file, first);
    ASSERT_NE(SqlitePreferenceStore::Open(file, notice), nullptr) << notice;
    EXPECT_NE(notice.find(WithSuffix(file, ".damaged-1").string()), std::string::npos) << notice;

    // The store opened in the assertion above was a temporary and is closed by now, so the path
    // can be overwritten with the second unusable file.
    WriteBytes(file, second);
    ASSERT_NE(SqlitePreferenceStore::Open(file, notice), nullptr) << notice;
    EXPECT_NE(notice.find(WithSuffix(file, ".damaged-3").string()), std::string::npos) << notice;

    EXPECT_TRUE(SameText(ReadBytes(WithSuffix(file, ".damaged-1")), first));
    EXPECT_EQ(ReadBytes(WithSuffix(file, ".damaged-2")), "the player's own file");
    EXPECT_TRUE(SameText(ReadBytes(WithSuffix(file, ".damaged-3")), second));
}

// A journal next to a foreign file belongs to that file. Left behind, SQLite
// would delete it or play it into the fresh store.
TEST(SqlitePreferenceStoreDamagedNames, JournalTravelsWithTheMovedFile) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    const std::string journal = Garbage(1024, 30);
    // Different seeds and sizes for the file and its journal, so a mix-up of the two would show in
    // the comparisons.
    const std::string foreign = Garbage(4096, 31);
    WriteBytes(file, foreign);
    WriteBytes(WithSuffix(file, "-journal"), journal);

    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice);
    ASSERT_NE(store, nullptr) << notice;
    EXPECT_TRUE(SameText(ReadBytes(WithSuffix(file, ".damaged-1")), foreign));
    // The journal's new name is the moved file's name plus "-journal", so the pair still belongs
    // together for SQLite. The write below then shows that the fresh store starts without a
    // leftover journal.
    EXPECT_TRUE(SameText(ReadBytes(WithSuffix(file, ".damaged-1-journal")), journal));
    store->SetInt("COINS", 1);
    EXPECT_EQ(store->LastError(), "");
    EXPECT_EQ(store->GetInt("COINS"), 1);
}


// ---------------------------------------------------------------------------
// Something at the path that is not a file is refused, never moved aside.

TEST(SqlitePreferenceStoreFile, AFolderAtThePathIsRefusedAndLeftAlone) {
    TempDir dir;
    const fs::path folder = dir.path() / "Documents";
    fs::create_directories(folder);
    WriteBytes(folder / "letter.txt", "the player's own file");
    std::string notice;
    EXPECT_EQ(SqlitePreferenceStore::Open(folder, notice), nullptr);
    EXPECT_NE(notice.find("is a folder"), std::string::npos) << notice;
    // WhyNotAFile gives its reason as text, and an empty text means there is no objection to the
    // path.
    EXPECT_NE(SqlitePreferenceStore::WhyNotAFile(folder), "");
    EXPECT_EQ(ReadBytes(folder / "letter.txt"), "the player's own file");
    EXPECT_FALSE(fs::exists(WithSuffix(folder, ".damaged-1")));

    // Not a folder: nothing yet, a dangling link, or a file.
    EXPECT_EQ(SqlitePreferenceStore::WhyNotAFile(dir.path() / "new.db"), "");
    // The link's target does not exist, so a test that follows links sees nothing there. It must
    // be treated like a new file, since the target may become available later, as the DanglingLink
    // case below relies on.
    fs::create_symlink(dir.path() / "nowhere" / "prefs.db", dir.path() / "link.db");
    EXPECT_EQ(SqlitePreferenceStore::WhyNotAFile(dir.path() / "link.db"), "");
    EXPECT_EQ(SqlitePreferenceStore::WhyNotAFile(folder / "letter.txt"), "");
}

// ---------------------------------------------------------------------------
// The store the game plays on: progress is kept when the file cannot take it.


// What a later run finds in the file.
std::vector<EntryTuple> StoredIn(const fs::path& file) {
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice);
    EXPECT_NE(store, nullptr) << notice;
    return store ? AsTuples(store->Entries()) : std::vector<EntryTuple>{};
}

// One way to make the file unusable at opening, paired with its own undo. The undo is returned as
// a closure because it often has to keep something, such as a path or a limit, that was created
// with the fault.
struct UnusableCase {
    const char* name;
    // Makes the file at `file` unusable and returns what undoes that.
    std::function<std::function<void()>(const fs::path& file)> make;
    const char* reason;  // Part of the one line the player is told.
    // What the game may know of a key meanwhile: a file that is there but
    // cannot be read might hold it.
    KeyState unwrittenKey = KeyState::kMissing;
};

std::ostream& operator<<(std::ostream& out, const UnusableCase& c) { return out << c.name; }

const UnusableCase kUnusableCases[] = {
    {"ParentPathIsAFile",
     [](const fs::path& file) -> std::function<void()> {
         WriteBytes(file.parent_path(), "a file where a folder should be");
         // Removes the blocking file and creates nothing in its place, so the store has to make
         // the folder itself on its next attempt.
         return [folder = file.parent_path()] { fs::remove(folder); };
     },
     "cannot be created"},
    {"DanglingLink",
     [](const fs::path& file) -> std::function<void()> {
         fs::create_directories(file.parent_path());
         const fs::path target = file.parent_path() / "gone" / "prefs.db";
         fs::create_symlink(target, file);
         // Makes the folder the link points into. The link then leads to a path where a file can
         // be created, and the store must write through it.
         return [folder = target.parent_path()] { fs::create_directories(folder); };
     },
     "cannot be created"},
    {"DiskFull",
     [](const fs::path& file) -> std::function<void()> {
         fs::create_directories(file.parent_path());
         // The limit is held by a shared pointer in the returned function, which keeps it in force
         // after this lambda ends. std::function also needs its target to be copyable, and the
         // pointer makes it so.
         auto limit = std::make_shared<FileSizeLimit>(0);
         return [limit] { limit->Lift(); };
     },
     "cannot be created"},
    {"DamagedAndNoNameLeftToMoveItTo",
     [](const fs::path& file) -> std::function<void()> {
         fs::create_directories(file.parent_path());
         WriteBytes(file, Garbage(3000, 5));
         // Occupies every suffix from 1 to 10000 with an empty file, so no candidate name in that
         // range is free. Removing the first one later is enough for the move to succeed.
         for (int n = 1; n <= 10000; ++n) {
             std::ofstream(WithSuffix(file, ".damaged-" + std::to_string(n)));
         }
         return [file] { fs::remove(WithSuffix(file, ".damaged-1")); };
     },
     "could not move it aside", KeyState::kUnknown},
    {"ReadOnlyFolder",
     [](const fs::path& file) -> std::function<void()> {
         fs::create_directories(file.parent_path());
         // Without write permission the folder can be entered and listed, but nothing can be
         // created in it. The undo gives back full rights, which the clean-up of the temporary
         // folder needs as well.
         fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         return [folder = file.parent_path()] { fs::permissions(folder, fs::perms::owner_all); };
     },
     "cannot be created"},
};

class FilePreferenceStoreUnusable : public ::testing::TestWithParam<UnusableCase> {};

INSTANTIATE_TEST_SUITE_P(Files, FilePreferenceStoreUnusable, ::testing::ValuesIn(kUnusableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FilePreferenceStoreUnusable, PlaysOnInMemoryTellsOnceAndSavesOnceTheFileWorks) {
    if (std::string(GetParam().name) == "ReadOnlyFolder" && ::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    TempDir dir;
    const fs::path file = dir.path() / "data" / "prefs.db";
    std::function<void()> repair = GetParam().make(file);

    // The fault is already in place, so the store meets it while opening, and the first notice
    // must have arrived by the time the object is built.
    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    ASSERT_EQ(watched.notices.size(), 1u);
    // This refers to an element of the list of notices, which may move when the list grows. It is
    // therefore used just until the repair, which brings another notice.
    const std::string& told = watched.notices.front();
    // Searching backwards from position 0 can match there alone, so this tests that the line
    // begins with these words.
    EXPECT_EQ(told.rfind("Progress cannot be saved", 0), 0u) << told;
    EXPECT_NE(told.find(GetParam().reason), std::string::npos) << told;
    EXPECT_NE(told.find(file.string()), std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), std::string::npos) << told;
    EXPECT_EQ(store.Status(), told);

    EXPECT_EQ(store.FindKey("COINS"), GetParam().unwrittenKey);
    store.SetInt("COINS", 40);
    store.SetString("LANGUAGE", "FR");
    EXPECT_EQ(store.GetInt("COINS"), 40);
    EXPECT_EQ(store.GetString("LANGUAGE"), "FR");
    EXPECT_EQ(watched.notices.size(), 1u) << "told once, not at every write";

    repair();
    // The retry needs no special call: an ordinary write tries the file again and must carry the
    // two earlier values along with its own. The stored list at the end holds all three.
    store.SetInt("GAMES_DONE", 1);
    EXPECT_EQ(store.Status(), "");
    ASSERT_GE(watched.notices.size(), 2u);
    EXPECT_NE(watched.notices.back().find("saved again"), std::string::npos) << watched.notices.back();
    // Counts the complaints over the whole run, so a second one sent during the repair would be
    // noticed even though the last notice is the good news.
    EXPECT_EQ(std::count_if(watched.notices.begin(), watched.notices.end(),
                            [](const std::string& line) { return line.find("cannot be saved") != std::string::npos; }),
              1);
    const std::vector<EntryTuple> expected{
        {"COINS", false, 40, ""}, {"GAMES_DONE", false, 1, ""}, {"LANGUAGE", true, 0, "FR"}};
    EXPECT_EQ(StoredIn(file), expected);
}

TEST(FilePreferenceStoreFullDisk, AFailedWriteIsKeptToldOnceAndReachesTheFileOnceSpaceIsBack) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    // Written while the file still works, so 500 is committed and serves as the old value that the
    // failed writes must leave in place.
    store.SetInt("COINS", 500);
    ASSERT_EQ(store.Status(), "");

    // Too small for the journal's first page: no write can be committed.
    FileSizeLimit full(1024);
    store.SetInt("COINS", 510);
    store.SetString("LANGUAGE", "DE");
    EXPECT_EQ(store.GetInt("COINS"), 510) << "the game keeps the value";
    EXPECT_EQ(store.GetString("LANGUAGE"), "DE");
    ASSERT_EQ(watched.notices.size(), 1u) << "told once for two failed writes";
    EXPECT_NE(watched.notices.front().find("could not write"), std::string::npos) << watched.notices.front();
    EXPECT_NE(store.Status(), "");
    EXPECT_FALSE(store.SaveNow()) << "still full";
    // Read with SQLite directly, because the store itself answers 510. The difference between the
    // two is the point: memory runs ahead while the file keeps its last committed value.
    EXPECT_EQ(QueryText(file, "SELECT int_value FROM prefs WHERE key = 'COINS'"), "500");

    full.Lift();
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(store.Status(), "");
    // One notice for the failure and one for the recovery; the failed SaveNow in between must have
    // added none.
    EXPECT_EQ(watched.notices.size(), 2u);
    const std::vector<EntryTuple> expected{{"COINS", false, 510, ""}, {"LANGUAGE", true, 0, "DE"}};
    EXPECT_EQ(StoredIn(file), expected);
}

TEST(FilePreferenceStoreBusy, AValueThatCouldNotBeReadIsUnknownAndNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        FilePreferenceStore earlier(file);
        earlier.SetInt("COINS", 500);
        earlier.SetString("LANGUAGE", "PL");
    }
    // Taken after the earlier store has closed and before the next one opens, so the new store
    // cannot read the file and cannot know which keys it holds.
    HeldLock lock(file);
    WatchedStore watched(file);
    FilePreferenceStore& store = watched.store;
    ASSERT_EQ(watched.notices.size(), 1u);
    EXPECT_NE(watched.notices.front().find("locked"), std::string::npos) << watched.notices.front();
    EXPECT_EQ(store.FindKey("COINS"), KeyState::kUnknown);
    EXPECT_TRUE(store.HasKey("COINS")) << "a value that could not be read is not a missing one";

    // Played on top of a balance nobody could see.
    store.SetInt("COINS", store.GetInt("COINS") + 10);
    store.SetInt("GAMES_DONE", 1);
    EXPECT_EQ(store.FindKey("GAMES_DONE"), KeyState::kPresent);
    EXPECT_EQ(watched.notices.size(), 1u);

    lock.Release();
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(store.GetInt("COINS"), 500) << "the stored progress comes back";
    EXPECT_EQ(store.GetString("LANGUAGE"), "PL");
    // A successful read settles the unknown keys: those in the file come back with their values,
    // and one that is not there becomes missing.
    EXPECT_EQ(store.FindKey("MUSIC"), KeyState::kMissing);
    const std::vector<EntryTuple> expected{
        {"COINS", false, 500, ""}, {"GAMES_DONE", false, 1, ""}, {"LANGUAGE", true, 0, "PL"}};
    EXPECT_EQ(StoredIn(file), expected);
}

// ---------------------------------------------------------------------------
// Clearing the app's data: the file follows the same rules as a write.

TEST(SqlitePreferenceStoreClear, EmptiesTheValuesInOneGoOrNotAtAllAndKeepsTheLeaderboards) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice, 20);
    ASSERT_NE(store, nullptr) << notice;
    store->SetInt("COINS", 500);
    store->SetString("LANGUAGE", "PL");
    ASSERT_TRUE(store->PutLeaderboard({"total_wins", 9, 100, 7, 200}));
    {
        // The lock lasts for this block. It has to end before StoredIn below, which opens the file
        // through a connection of its own.
        HeldLock lock(file);
        EXPECT_FALSE(store->RemoveAll());
        EXPECT_NE(store->LastError().find("could not clear"), std::string::npos) << store->LastError();
    }
    EXPECT_EQ(StoredIn(file), (std::vector<EntryTuple>{{"COINS", false, 500, ""}, {"LANGUAGE", true, 0, "PL"}}))
        << "a clear that failed leaves every value";

    EXPECT_TRUE(store->RemoveAll());
    EXPECT_EQ(StoredIn(file), std::vector<EntryTuple>{});
    // The boards were written before both clears, so finding the same record shows that clearing
    // removes the preference values alone.
    std::vector<LeaderboardRecord> boards;
    ASSERT_TRUE(store->ReadLeaderboards(boards));
    EXPECT_EQ(boards, (std::vector<LeaderboardRecord>{{"total_wins", 9, 100, 7, 200}}));
}

struct ClearFaultCase {
    const char* name;
    // Stages the fault on the file of a store that holds progress; returns
    // what lifts it. `openWhileFaulty`: the store is opened only
    // while the fault holds, so it never read the file.
    std::function<std::function<void()>(const fs::path& file)> make;
    bool openWhileFaulty = false;
};

std::ostream& operator<<(std::ostream& out, const ClearFaultCase& c) { return out << c.name; }

const ClearFaultCase kClearFaultCases[] = {
    {"HeldByAnotherProgram",
     [](const fs::path& file) -> std::function<void()> {
         auto lock = std::make_shared<HeldLock>(file);
         return [lock] { lock->Release(); };
     }},
    {"HeldSinceBeforeTheStoreOpened",
     [](const fs::path& file) -> std::function<void()> {
         auto lock = std::make_shared<HeldLock>(file);
         return [lock] { lock->Release(); };
     },
     true},
    {"DiskFull",
     [](const fs::path&) -> std::function<void()> {
         // Unlike the locks, this fault does not concern one path, so the parameter stays unnamed.
         // The shared pointer again keeps the limit in force until the returned function lifts it.
         auto limit = std::make_shared<FileSizeLimit>(1024);
         return [limit] { limit->Lift(); };
     }},
};

class FilePreferenceStoreClearFault : public ::testing::TestWithParam<ClearFaultCase> {};

INSTANTIATE_TEST_SUITE_P(Files, FilePreferenceStoreClearFault, ::testing::ValuesIn(kClearFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The clear is kept at once and reaches the file once it works, before the
// values written after it; the file's old values never come back.
TEST_P(FilePreferenceStoreClearFault, ClearsAtOnceToldOnceAndEmptiesTheFileOnceItWorks) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        FilePreferenceStore earlier(file);
        earlier.SetInt("COINS", 500);
        earlier.SetString("LANGUAGE", "PL");
        earlier.SetInt("BOARD_COLOR_0", 1);
        ASSERT_TRUE(earlier.RecordScore("total_wins", 4, 1000));
    }
    std::function<void()> lift;
    // The store is built inside an optional because the case decides whether it opens before or
    // after the fault begins.
    std::optional<WatchedStore> watched;
    if (GetParam().openWhileFaulty) {
        lift = GetParam().make(file);
        watched.emplace(file);
        // Proves that the store could not read the file, so the clear has to work on values it has
        // not seen. The other branch reads 500 first, to prove the opposite.
        ASSERT_EQ(watched->store.FindKey("COINS"), KeyState::kUnknown);
    } else {
        watched.emplace(file);
        ASSERT_EQ(watched->store.GetInt("COINS"), 500);
        lift = GetParam().make(file);
    }
    FilePreferenceStore& store = watched->store;
    // A store opened under the lock has told of the trouble already, so the limit below is
    // relative: the clear and the two writes after it may add one notice at most between them.
    const std::size_t toldBefore = watched->notices.size();

    store.ClearAll();
    EXPECT_TRUE(store.Entries().empty());
    for (const char* key : {"COINS", "LANGUAGE", "BOARD_COLOR_0", "MUSIC"}) {
        // MUSIC was not stored before, yet it must be missing and not unknown, even where the file
        // could not be read: after a clear the state of every key is known.
        EXPECT_EQ(store.FindKey(key), KeyState::kMissing) << key << ": the menu must write its first-start default";
    }
    // COINS is written again after the clear, so the order of saving shows: clearing the file
    // after these writes would lose them, and skipping the clear would leave LANGUAGE behind.
    store.SetInt("COINS", 0);
    store.SetInt("MUSIC", 1);
    EXPECT_NE(store.Status(), "");
    EXPECT_LE(watched->notices.size(), toldBefore + 1) << "told at most once more";
    EXPECT_FALSE(watched->notices.empty());

    lift();
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(store.Status(), "");
    const std::vector<EntryTuple> expected{{"COINS", false, 0, ""}, {"MUSIC", false, 1, ""}};
    EXPECT_EQ(AsTuples(store.Entries()), expected) << "nothing of the file's old values comes back";
    EXPECT_EQ(StoredIn(file), expected);
    // If the board were gone, value_or would supply a default record, and the comparison would
    // fail without reading an empty optional.
    EXPECT_EQ(store.FindLeaderboard("total_wins").value_or(LeaderboardRecord{}).best, 4) << "the boards stay";
}

TEST(SqlitePreferenceStoreBusy, AReadThatTimesOutIsUnknownNotMissing) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice, 20);
    ASSERT_NE(store, nullptr) << notice;
    store->SetInt("COINS", 500);
    // The lock begins after the store has opened and written. COINS still turns unknown, which
    // shows that this store looks in the file for each question and does not answer from its own
    // earlier write.
    HeldLock lock(file);
    EXPECT_EQ(store->FindKey("COINS"), KeyState::kUnknown);
    EXPECT_EQ(store->FindKey("MUSIC"), KeyState::kUnknown);
    // HasKey counts unknown as present, so code that writes a default for a missing key does not
    // do so over a value it could not read.
    EXPECT_TRUE(store->HasKey("MUSIC"));
    std::vector<PreferenceEntry> entries;
    EXPECT_FALSE(store->ReadAll(entries));
    EXPECT_NE(store->LastError().find("could not"), std::string::npos) << store->LastError();
    lock.Release();
    EXPECT_EQ(store->FindKey("COINS"), KeyState::kPresent);
    EXPECT_EQ(store->FindKey("MUSIC"), KeyState::kMissing);
}

// ---------------------------------------------------------------------------

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The name is kept as a pointer and not copied, so it must outlive the object; the string
    // literals used below do.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the text getenv returns may be changed or freed by the next
            // setenv or unsetenv.
            old_ = old;
        }
        Apply(value);
    }
    // If the variable was not set before, the saved value is still empty as an optional, and this
    // unsets it again instead of leaving an empty string.
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        // An absent value unsets the variable, while an empty string sets it to nothing. The path
        // test needs both, since a program can tell them apart.
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SqlitePreferenceStoreDefaultPath, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        fs::path expected;
    };
    // An empty or relative XDG_DATA_HOME must be passed over in favour of HOME, and an absolute
    // one is enough without HOME. With neither usable, the result is a differently named file in
    // the working folder.
    const Case cases[] = {
        {"/data/xdg", "/home/ada", "/data/xdg/facefold/prefs.db"},
        {std::nullopt, "/home/ada", "/home/ada/.local/share/facefold/prefs.db"},
        {"", "/home/ada", "/home/ada/.local/share/facefold/prefs.db"},
        {"relative/xdg", "/home/ada", "/home/ada/.local/share/facefold/prefs.db"},
        {"/data/xdg", std::nullopt, "/data/xdg/facefold/prefs.db"},
        {std::nullopt, std::nullopt, "./facefold-prefs.db"},
        {"", "", "./facefold-prefs.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdgDataHome.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        // Both variables are replaced for one round of the loop and restored at its end, so no
        // case depends on the one before it or on the environment the tests were started in.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SqlitePreferenceStore::DefaultPath(), c.expected);
    }
}

} // namespace
} // namespace ff
