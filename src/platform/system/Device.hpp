#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace ff {

/// What the device tells and does for the game. The backend (or the driver)
/// states the facts through the setters; the game reads them, and asks to quit
/// or to open a link, which the backend acts on.
class Device {
public:
    /// How many opened links are kept for tests and the driver to read.
    static constexpr std::size_t kRecentUrls = 32;

    /// The system language by its catalogue name ("English", "Spanish", ...);
    /// empty when the device could not tell.
    const std::string& systemLanguage() const { return systemLanguage_; }
    bool networkReachable() const { return networkReachable_; }
    /// True once the game asked to quit; the backend ends its loop after the frame.
    bool quitRequested() const { return quitRequested_; }
    /// The links the game opened, oldest first: the last kRecentUrls of them.
    const std::deque<std::string>& openedUrls() const { return openedUrls_; }

    void Quit() { quitRequested_ = true; }
    /// Opens `url` in the device's browser (through the backend's handler).
    void OpenURL(const std::string& url) {
        openedUrls_.push_back(url);
        if (openedUrls_.size() > kRecentUrls) openedUrls_.pop_front();
        if (onOpenURL_) onOpenURL_(url);
    }

    // --- for the backend and the driver ------------------------------------------
    void SetSystemLanguage(std::string language) { systemLanguage_ = std::move(language); }
    void SetNetworkReachable(bool reachable) { networkReachable_ = reachable; }
    /// Receives every link the game opens, as it opens it.
    void SetUrlHandler(std::function<void(const std::string&)> handler) { onOpenURL_ = std::move(handler); }

private:
    std::string systemLanguage_ = "English";
    bool networkReachable_ = true;
    bool quitRequested_ = false;
    std::deque<std::string> openedUrls_;
    std::function<void(const std::string&)> onOpenURL_;
};

} // namespace ff
