#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ff {

/// `path` made fit for a URL (RFC 3986): letters, digits, "-._~" and '/'
/// are kept, every other byte becomes %XX (upper-case hex), so that blanks,
/// '#', '?', '%' and non-ASCII names reach the opener as the same file.
std::string PercentEncodePath(std::string_view path);

/// The file:// link of the absolute file `file`, its path percent-encoded.
std::string FileUrl(const std::filesystem::path& file);

/// A page path from the host's settings ("host/policy.html") in its plain
/// form: '/'-separated, "." parts dropped. Nothing when it could lead out of
/// the folder it is looked up in: empty, absolute ("/etc/passwd"), with a
/// ".." part, a backslash, a ':' (a drive or a scheme) or a control byte.
std::optional<std::string> NormalisePagePath(std::string_view page);

/// The regular file that `page` names under the folder `root`, resolved
/// (symbolic links followed), or nothing, with the reason in `why`, when
/// the path is refused by NormalisePagePath, there is no such file, or the
/// file it resolves to lies outside `root` (a link out of the folder).
std::optional<std::filesystem::path> PageFileUnder(const std::filesystem::path& root, std::string_view page,
                                                   std::string& why);

} // namespace ff
