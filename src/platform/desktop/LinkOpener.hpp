#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ff::desktop {

/// Hands links to the desktop's URL opener (xdg-open) without waiting for it
/// and without a shell: the program is started directly (posix_spawnp, found
/// on PATH) with the link as its one argument, so nothing in a link (";",
/// "$(...)", quotes, blanks) is ever interpreted. Each child is reaped once it
/// has exited (Reap, called at every open and by the window's loop), so no
/// zombie is left behind during a run; one still running when the opener goes
/// is left to the system, which reaps it once the game has exited.
/// One thread at a time.
class LinkOpener {
public:
    /// Opens links with `program` (a name looked up on PATH, or a path).
    explicit LinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    /// Starts `program url`, a store link of the phone ("market://...") turned
    /// into the store's web page first (BrowsableLink); the id of the child,
    /// or -1 (with the reason in `error`) when it could not be started, e.g.
    /// the program is not installed.
    pid_t Open(const std::string& url, std::string& error);
    /// Reaps the children that have exited, without waiting for the others;
    /// returns how many are still running.
    std::size_t Reap();

    /// Children started and not reaped yet.
    const std::vector<pid_t>& running() const { return running_; }

private:
    std::string program_;
    std::vector<pid_t> running_;
};

} // namespace ff::desktop
