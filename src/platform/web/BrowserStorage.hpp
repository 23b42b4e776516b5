#pragma once
#include "platform/store/KeyValuePreferenceStore.hpp"

namespace ff::web {

/// The page's local storage as a KeyValueBacking: each value is kept as a
/// string of one character per byte (0 to 255), written with one setItem, so
/// a write is whole or not at all and is on disk for the next visit as soon
/// as it returns. Storage switched off (a private window, a blocked site) or
/// full makes reads or writes fail with the browser's own message.
class LocalStorageBacking final : public KeyValueBacking {
public:
    ReadResult Read(const std::string& name, std::string& value, std::string& error) const override;
    bool Write(const std::string& name, const std::string& value, std::string& error) override;
    /// Copies the characters themselves, so a damaged record kept aside keeps
    /// characters above 255 that a read as bytes would cut.
    bool Copy(const std::string& from, const std::string& to, std::string& error) override;
};

} // namespace ff::web
