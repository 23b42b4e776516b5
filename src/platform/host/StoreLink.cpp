#include "platform/host/StoreLink.hpp"

#include <cstdio>

namespace ff {

namespace {

constexpr std::string_view kMarket = "market://";
constexpr std::string_view kStore = "https://play.google.com/store/";

// The characters RFC 3986 allows in a path or query as they are.
bool KeptInQuery(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '-': case '.': case '_': case '~':                                    // unreserved
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
    case ':': case '@': case '/': case '?':
        return true;
    default:
        return false;
    }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

std::string BrowsableLink(std::string_view url) {
    if (url.substr(0, kMarket.size()) != kMarket) return std::string(url);
    std::string_view rest = url.substr(kMarket.size());
    std::string out(kStore);
    // Searches live at the store's top; an app's page and the rest under "apps/".
    if (rest.substr(0, 6) != "search") out += "apps/";
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // An escape already made stays one; a stray '%' is encoded.
        if (KeptInQuery(static_cast<unsigned char>(c)) ||
            (c == '%' && i + 2 < rest.size() && IsHex(rest[i + 1]) && IsHex(rest[i + 2]))) {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            out += escaped;
        }
    }
    return out;
}

} // namespace ff
