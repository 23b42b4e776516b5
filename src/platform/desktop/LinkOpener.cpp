#include "platform/desktop/LinkOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/StoreLink.hpp"

extern char** environ;

namespace ff::desktop {

pid_t LinkOpener::Open(const std::string& url, std::string& error) {
    Reap();
    // argv is exactly {program, url}: the link stays one argument whatever it holds.
    std::string program = program_;
    // The phone's store links mean nothing to a desktop: their web page opens instead.
    std::string link = BrowsableLink(url);
    char* const args[] = {program.data(), link.data(), nullptr};
    pid_t child = -1;
    const int rc = posix_spawnp(&child, program_.c_str(), nullptr, nullptr, args, environ);
    if (rc != 0) {
        error = program_ + ": " + std::strerror(rc);
        return -1;
    }
    running_.push_back(child);
    return child;
}

std::size_t LinkOpener::Reap() {
    const auto gone = [](pid_t child) {
        int status = 0;
        pid_t rc = 0;
        do {
            rc = waitpid(child, &status, WNOHANG);
        } while (rc < 0 && errno == EINTR);
        // Exited (reaped now) or no longer ours to wait for (reaped elsewhere).
        return rc == child || (rc < 0 && errno == ECHILD);
    };
    running_.erase(std::remove_if(running_.begin(), running_.end(), gone), running_.end());
    return running_.size();
}

} // namespace ff::desktop
