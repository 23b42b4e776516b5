#pragma once
#include <string>
#include <string_view>

namespace ff {

/// The link a desktop's or a browser's opener can follow for `url`. The
/// game opens the phone's store links; off the phone they become the store's
/// web pages: "market://details?id=X" is
/// "https://play.google.com/store/apps/details?id=X", "market://search?q=Y"
/// is "https://play.google.com/store/search?q=Y", any other "market://" link
/// goes to the store's apps page with its path and query. The query is kept
/// as it is but for the bytes a URL cannot hold (blanks, quotes, '#', '<',
/// controls, non-ASCII), which are percent-encoded. Every other link comes
/// back unchanged. Both the desktop's link opener and the page's call it.
std::string BrowsableLink(std::string_view url);

} // namespace ff
