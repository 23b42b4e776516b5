#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace ff::web {

/// The game's language name for the browser's first preferred language
/// (navigator.language, e.g. "es-ES" gives "Spanish"); "English" for one the
/// game does not speak.
std::string BrowserLanguage();
/// navigator.onLine: whether the browser believes a network is there.
bool BrowserOnline();
/// Opens `url` in a new tab, never in the game's own page; the new page gets
/// no handle back to the game's.
void OpenInNewTab(const std::string& url);
/// Fetches `url` (relative to the page) into the file `file` of the page's
/// memory file system, then calls `done` with whether it arrived. The call
/// returns at once; `done` runs later, between frames.
void FetchFile(const std::string& url, const std::filesystem::path& file, std::function<void(bool)> done);
/// Loads the data package `script` (made by the file packager) after start:
/// its files appear in the memory file system once it has arrived. When the
/// script cannot be fetched, the page calls ff_web_package_failed(script).
void LoadPackage(const std::string& script);
/// Tells the page that the first frame is on screen (the loading text goes,
/// the test's clock stops).
void ShowFirstFrame();

} // namespace ff::web
