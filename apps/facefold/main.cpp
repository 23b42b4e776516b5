// facefold: plays in a window, or headless from a script with --script.
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "ScriptDriver.hpp"
#include "platform/MemoryPreferenceStore.hpp"
#include "platform/SqlitePreferenceStore.hpp"

namespace {

int Usage() {
    std::cerr << "usage: facefold --script FILE|- [--prefs PATH]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string script;
    std::string prefsPath;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--script" && i + 1 < argc) {
            script = argv[++i];
            haveScript = true;
        } else if (arg == "--prefs" && i + 1 < argc) {
            prefsPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::cerr << "facefold: unknown argument " << arg << '\n';
            return Usage();
        }
    }
    if (!haveScript) {
        std::cerr << "facefold: this build has no window yet; run headless with "
                     "`facefold --script FILE` (see tests/driver/ for examples)\n";
        return 2;
    }

    std::unique_ptr<ff::PreferenceStore> store;
    if (prefsPath.empty()) {
        store = std::make_unique<ff::MemoryPreferenceStore>();
    } else {
        std::string notice;
        store = ff::SqlitePreferenceStore::Open(prefsPath, notice);
        if (!notice.empty()) std::cerr << "facefold: " << notice << '\n';
        if (!store) return 2;
    }

    ff::ScriptDriver driver(*store, std::cout, std::cerr);
    if (script == "-") return driver.Run(std::cin);
    std::ifstream in(script);
    if (!in) {
        std::cerr << "facefold: cannot read script " << script << '\n';
        return 2;
    }
    return driver.Run(in);
}
