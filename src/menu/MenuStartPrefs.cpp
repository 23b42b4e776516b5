#include "menu/MenuStartPrefs.hpp"

#include "progress/PrefKeys.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

namespace {
// Only a key known to be missing gets its default: one whose value could not
// be read may hold real progress.
bool Missing(const std::string& key) { return PlayerPrefs::FindKey(key) == KeyState::kMissing; }

void DefaultInt(const std::string& key, int value) {
    if (Missing(key)) PlayerPrefs::SetInt(key, value);
}
} // namespace

std::string MenuStartPrefs::LanguageCodeFor(const std::string& lang) {
    if (lang == "Catalan" || lang == "Spanish") return "ES";
    if (lang == "Dutch") return "NL";
    if (lang == "French") return "FR";
    if (lang == "German") return "DE";
    if (lang == "Italian") return "IT";
    if (lang == "Polish") return "PL";
    if (lang == "Portuguese") return "PT";
    // The device names a Chinese system by its script; either way the texts are the Chinese ones.
    if (lang == "Chinese" || lang == "ChineseSimplified" || lang == "ChineseTraditional") return "ZH";
    return "EN";
}

MenuStartPrefs::Selection MenuStartPrefs::Run(const std::string& systemLanguage, long long utcNow,
                                              const std::function<void()>& scheduleRating) {
    using namespace pref_keys;
    DefaultInt(kCoins, 0);
    DefaultInt(PlayerColor(1), 0);
    DefaultInt(PlayerColor(2), 1);
    DefaultInt(kBoard, 0);
    DefaultInt(BoardOwned(0), 1);
    // An existing balance counts as earned; an unreadable one is no balance to count.
    if (PlayerPrefs::FindKey(kCoins) == KeyState::kPresent) DefaultInt(kHistoryCoins, PlayerPrefs::GetCount(kCoins));
    for (int n = 0; n < kColorCount; ++n) DefaultInt(ColorOwned(n), n <= 1 ? 1 : 0);

    switch (PlayerPrefs::FindKey(kInstallDate)) {
    case KeyState::kPresent:
        if (scheduleRating) scheduleRating();
        break;
    case KeyState::kMissing:
        PlayerPrefs::SetString(kInstallDate, date_time_text::Format(utcNow));
        break;
    case KeyState::kUnknown:
        // Neither a first start nor a known install date to rate from.
        break;
    }

    // A hand-edited store may hold anything: a selection out of range starts
    // from the defaults.
    Selection selection{PlayerPrefs::GetInRange(PlayerColor(1), 0, kColorCount - 1, 0),
                        PlayerPrefs::GetInRange(PlayerColor(2), 0, kColorCount - 1, 1),
                        PlayerPrefs::GetInRange(kBoard, 0, kBoardCount - 1, 0)};

    if (Missing(kLanguage)) PlayerPrefs::SetString(kLanguage, LanguageCodeFor(systemLanguage));
    DefaultInt(kMusic, 1);
    DefaultInt(kSfx, 1);
    PlayerPrefs::SetInt(kWhoStarts, 0);
    return selection;
}

} // namespace ff
