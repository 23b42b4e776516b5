// libFuzzer target for the host's settings (host.xml): any text parsed as
// the demo host reads it, then every page it names resolved as a link is
// (kept inside its folder, percent-encoded), and every answer taken as a
// link a store page could be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/DemoHost.hpp"
#include "platform/host/PageLink.hpp"
#include "platform/host/StoreLink.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const ff::DemoHostSettings settings = ff::DemoHostSettings::Parse(xml);
    if (!(settings.videoSeconds >= 0.0 && settings.videoSeconds <= 600.0)) std::abort();
    for (const auto& [method, page] : settings.pages) {
        const auto plain = ff::NormalisePagePath(page);
        if (plain && (plain->find("..") == 0 || plain->find("/../") != std::string::npos || plain->front() == '/'))
            std::abort(); // a path kept must never climb out
        const std::string encoded = ff::PercentEncodePath(plain.value_or(page));
        for (const char c : encoded)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
    }
    for (const auto& [method, answer] : settings.answers) (void)ff::BrowsableLink("market://details?id=" + answer);
    return 0;
}
