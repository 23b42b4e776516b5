#pragma once
#include "platform/store/BackedPreferenceStore.hpp"
#include "platform/store/SqlitePreferenceStore.hpp"

#include <filesystem>
#include <utility>

namespace ff {

/// The store the game plays on where there is a file system: a
/// BackedPreferenceStore (its rules: play on in memory, tell once, save again
/// as soon as the file works) over a SqlitePreferenceStore file. The values
/// and the local leaderboards live in the same file.
///
/// When no usable file can be had (none can be made, a full disk, a
/// read-only or busy file), the game plays on and Status says why. A damaged
/// file is moved aside by SqlitePreferenceStore::Open, and the player is told
/// where it went. Several copies of the game may play on one file at once:
/// every save is one transaction that reads the file's current values first
/// (see BackedPreferenceStore for how the copies' writes are joined).
class FilePreferenceStore final : public BackedPreferenceStore {
public:
    struct Options {
        /// Busy timeout of the first open (and of the last save), in milliseconds.
        int openBusyTimeoutMs = SqlitePreferenceStore::kDefaultBusyTimeoutMs;
        /// Busy timeout of every later open and write, in milliseconds: a few,
        /// since it is paid during a frame; a write that times out stays
        /// pending in memory and is retried at the next write or SaveNow.
        int playBusyTimeoutMs = 5;
    };

    /// Opens the store kept in `file` (see SqlitePreferenceStore::Open); never
    /// fails. When no usable file can be had, the store plays in memory and
    /// Status says why. Notices raised here are held until SetNoticeSink.
    FilePreferenceStore(std::filesystem::path file, Options options);
    explicit FilePreferenceStore(std::filesystem::path file) : FilePreferenceStore(std::move(file), Options()) {}

    /// The file this store saves to.
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace ff
