/*
 * Thin C++ wrappers over JavaScript bodies that read the browser's language and network state,
 * open tabs, fetch files and load scripts. Text passed in is decoded with UTF8ToString; text
 * handed back is malloc'd and freed by the C++ caller. A fetch keeps its callback on the heap
 * until one of two handlers runs it, while a script that fails to load reports through
 * ff_web_package_failed.
 */
#include "platform/web/BrowserPage.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/system/LocaleLanguage.hpp"

namespace {

EM_JS(char*, ff_page_language, (), {
    const text = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

EM_JS(int, ff_page_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, ff_page_open, (const char* url), {
    const opened = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    if (opened) opened.opener = null;
});

// The name is decoded up front because onerror runs after this call has returned, when the
// caller's string may be gone.
EM_JS(void, ff_page_load_package, (const char* src), {
    const name = UTF8ToString(src);
    const script = document.createElement("script");
    script.src = name;
    script.async = true;
    // Gone with no network and never kept: it may be asked for again.
    script.onerror = function() {
        script.remove();
        Module.ccall("ff_web_package_failed", null, ["string"], [name]);
    };
    document.body.appendChild(script);
});

EM_JS(void, ff_page_first_frame, (), {
    if (typeof window.facefoldFirstFrame === "function") window.facefoldFirstFrame();
});

struct Pending {
    std::function<void(bool)> done;
};

void Arrived(unsigned, void* arg, const char*) {
    // Takes back the ownership FetchFile gave up, so the callback is freed once it has run.
    std::unique_ptr<Pending> pending(static_cast<Pending*>(arg));
    pending->done(true);
}

void Failed(unsigned, void* arg, int) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(arg));
    pending->done(false);
}

} // namespace

namespace ff::web {

std::string BrowserLanguage() {
    char* text = ff_page_language();
    // The browser's tags use a hyphen where the system's locales use "_".
    std::string tag = text != nullptr ? text : "en";
    // The tag holds its own copy by now, so the buffer from JavaScript can go.
    std::free(text);
    for (char& c : tag)
        if (c == '-') c = '_';
    return LanguageFromLocale(tag);
}

bool BrowserOnline() { return ff_page_online() != 0; }

void OpenInNewTab(const std::string& url) { ff_page_open(url.c_str()); }

void FetchFile(const std::string& url, const std::filesystem::path& file, std::function<void(bool)> done) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // A raw pointer, since the C interface carries only a void*; Arrived or Failed deletes it.
    auto* pending = new Pending{std::move(done)};
    emscripten_async_wget2(url.c_str(), file.c_str(), "GET", "", pending, Arrived, Failed, nullptr);
}

void LoadPackage(const std::string& script) { ff_page_load_package(script.c_str()); }

void ShowFirstFrame() { ff_page_first_frame(); }

} // namespace ff::web
