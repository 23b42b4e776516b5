// libFuzzer target for the browser's record: any bytes stored under the
// store's name in a key-value backing (as another tab, an older page or a
// damaged storage could leave them), then the store opened over it and used
// through its public operations as the game uses it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/store/KeyValuePreferenceStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ff::MemoryKeyValueBacking backing;
    backing.values[ff::KeyValuePreferenceStore::kDefaultName] = std::string(reinterpret_cast<const char*>(data), size);
    ff::KeyValuePreferenceStore store(backing);
    (void)store.GetInt("COINS", 0);
    (void)store.GetString("LANGUAGE");
    (void)store.HasKey("BOARD_0");
    for (const auto& entry : store.Entries()) (void)store.HasKey(entry.key);
    (void)store.Leaderboards();
    (void)store.FindLeaderboard("total_wins");
    store.SetInt("COINS", 7);
    store.SetString("LANGUAGE", "ES");
    (void)store.RecordScore("total_wins", 3, 1700000000);
    if (store.GetInt("COINS", 0) != 7 || store.GetString("LANGUAGE") != "ES") std::abort();
    // What it wrote back reads as the same values.
    ff::KeyValuePreferenceStore again(backing);
    if (again.GetInt("COINS", 0) != 7 || again.GetString("LANGUAGE") != "ES") std::abort();
    return 0;
}
