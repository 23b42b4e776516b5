// facefold in a browser page: the menu to the result, progress kept in the
// browser's storage.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "App.hpp"
#include "localization/LanguageSelector.hpp"
#include "localization/Localizator.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/host/DemoHost.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/KeyValuePreferenceStore.hpp"
#include "platform/web/BrowserStorage.hpp"
#include "platform/web/WebApp.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "progress/PrefKeys.hpp"
#include "rules/Board.hpp"

// The page's own address without its fragment, and the room code of a
// shared link (".../#join=K7QX9M"), "" when none: both freed by the caller.
// `what` 0: the address, 1: the code, 2: the page's matches, at "/play" of
// the page's own origin (wss:// behind TLS).
EM_JS(char*, ff_page_location, (int what), {
    // (No end anchor in the pattern: a C++ source may not hold its sign; the length checks the end.)
    const joined = location.hash.length == 12 ? /^#join=([A-Za-z0-9]{6})/.exec(location.hash) : null;
    const text = what == 0   ? location.origin + location.pathname
                 : what == 1 ? (joined ? joined[1] : "")
                             : (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/play";
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

namespace {
std::string Taken(char* text) {
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}
} // namespace

int main() {
    // The page lives as long as its tab: nothing here is ever destroyed, and
    // every write is in the browser's storage before the call returns.
    static ff::web::LocalStorageBacking backing;
    static ff::KeyValuePreferenceStore store(backing);
    static ff::Engine engine;
    engine.log().SetSink([](const std::string& line) { std::cerr << line << '\n'; });
    SetPrefs(engine, &store);
    static const auto services = ff::UseLocalGameServices(engine, store);
    ff::ConfigureHeadless(engine);
    // Fresh chance at every visit: the computer's secret, the toss.
    ff::SeedAtLaunch(engine, std::nullopt);
    // The assets are packaged into the page's file system at these folders.
    engine.resources().SetRoot("/assets");
    engine.resources().AddRoot("/generated");
    // The host's pages (more games, the privacy policy) are served beside the
    // page: a browser opens no link into the page's memory files.
    ff::DemoHostSettings hostSettings = ff::DemoHostSettings::Load(engine.resources());
    hostSettings.pageUrlPrefix = "./";
    static ff::DemoHost host(std::move(hostSettings));
    SetHostActivity(engine, &host);
    store.SetNoticeSink([](const std::string& line) { engine.log().Write("facefold: " + line); });
    ff::OnlineSession& online = ff::OnlineSession::Of(engine);
    online.SetServer(Taken(ff_page_location(2)));
    online.SetPageAddress(Taken(ff_page_location(0)));
    online.SetLinkedCode(Taken(ff_page_location(1)));
    ff::web::PageOptions options;
    options.boot = [](ff::Engine& e) { ff::BootGame(e, ""); };
    // The table's pictures first, then the sounds, both once the first frame is on screen.
    options.laterPackages = {"table.js", "later.js"};
    options.shownLanguage = [] {
        const ff::LanguageSelector* selector = ff::LanguageSelector::CurrentOrNull();
        if (selector == nullptr) return std::string();
        const auto system = ff::Localizator::LanguageKeyCompare.find(selector->language);
        for (const auto& [tag, language] : ff::Localizator::languageTags())
            if (system != ff::Localizator::LanguageKeyCompare.end() && language == system->second) return tag;
        return std::string();
    };
    // Every board but the default one brings its pictures when chosen.
    for (int design = 1; design < ff::pref_keys::kBoardCount; ++design) {
        const std::string set = ff::PictureFolder(design);
        options.packagesOnDemand.emplace_back("chars/" + set, "chars-" + set + ".js");
    }
    options.cjkEverywhereFont = "/fonts/cjk-everywhere.ttf";
    options.leavingTexts = [] {
        return ff::web::PageOptions::LeavingTexts{ff::Localizator::GetLoc("The game has ended. You can close this tab."),
                                                  ff::Localizator::GetLoc("Play again")};
    };
    return ff::web::PlayInPage(engine, std::move(options));
}
