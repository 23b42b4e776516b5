#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ff {
class Engine;
}

namespace ff::web {

struct PageOptions {
    /// Starts the game (loads its first scene); called once, after the page
    /// has set the engine's screen size, system language and UTC start.
    std::function<void(Engine&)> boot;
    /// The canvas the game draws on (a CSS selector).
    std::string canvas = "#canvas";
    /// Data packages (file packager scripts, "later.js") fetched once the
    /// first frame is on screen: what the first screen does not show. Each
    /// holds the empty file /packages/<name>.ready ("later.ready"), which
    /// tells the page it has arrived: then the sounds and pictures that were
    /// missing are looked for again.
    /// A later package may list, in /packages/<name>.list ("table.list"),
    /// one resource path a line of the pictures it brings ("chars/ask"):
    /// those are expected later (Resources::ExpectLater), so that the
    /// screens built before it came fill in when it does, and a match waits
    /// for it (Resources::Coming).
    std::vector<std::string> laterPackages;
    /// The tag of the language the game shows now ("fr"); empty: none yet.
    /// A language listed in /packages/glyphs.list (one tag a line) has its
    /// glyph fields in a package of its own, "glyphs-<tag>.js" with
    /// /generated/glyphs/<tag>.sdf, fetched once the game shows it; the
    /// first package holds those every first screen draws.
    std::function<std::string()> shownLanguage;
    /// Folders of pictures fetched only when the game wants them
    /// (Resources::ExpectLater and Want): each resource folder ("chars/1")
    /// with its package script ("chars-1.js"), which holds the empty file
    /// /packages/<name>.ready like the later packages. A package that could
    /// not be fetched is asked for again the next time it is wanted.
    std::vector<std::pair<std::string, std::string>> packagesOnDemand;
    /// Where the fonts' fallback for Chinese is fetched from when a text
    /// first needs it, relative to the page.
    std::string cjkFontUrl = "fonts/wqy-microhei.ttc";
    /// A small font in the first package with the Chinese characters that
    /// every language shows; tried before the fallback, so that texts made
    /// of those alone fetch nothing. Empty: none.
    std::string cjkEverywhereFont;
    /// What the page says once the game has quit (Device::Quit), in the
    /// player's language: a page cannot close its own tab, so the game gives
    /// way to these two texts, the second on the control that loads it
    /// again. Asked for when the game quits. Empty: English.
    struct LeavingTexts {
        std::string ended = "The game has ended. You can close this tab.";
        std::string playAgain = "Play again";
    };
    std::function<LeavingTexts()> leavingTexts;
};

/// Plays the game in the page for as long as it is open: a frame runs at
/// each animation frame of the browser while anything moves (Engine::Tick
/// with the real time elapsed, at most 0.1 s), draws only when the frame
/// differs from the one on screen, and stops asking for frames while nothing
/// moves until input comes or the scheduler's next call falls due. Touches
/// and the mouse are the game's fingers, Escape, Backspace and the browser's
/// back gesture its back key. What another tab of the site stores, the
/// engine's preference store takes in (PreferenceStore::ReadAgain) as the
/// browser tells of it and when the page comes back into view; frames run
/// for it only when a value changed. The audio output runs only while a sound is
/// heard (a muted track counts as silence). When the game quits, the loop and the sounds
/// stop and the page shows PageOptions::leavingTexts. Returns at once: the browser runs the loop
/// (the engine must outlive the page, so it is never destroyed). Returns 2
/// with one line on standard error when the page has no WebGL 2.
int PlayInPage(Engine& engine, PageOptions options);

} // namespace ff::web
