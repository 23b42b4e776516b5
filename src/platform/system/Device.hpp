#pragma once
#include <string>
#include <vector>

namespace ff {

/// What the device tells and does for the game. A backend fills the facts;
/// the game's requests (quit, open a link) are recorded for the backend to act
/// on after the frame.
struct Device {
    /// The system language by its catalogue name ("English", "Spanish", ...);
    /// empty when the device could not tell.
    std::string systemLanguage = "English";
    bool networkReachable = true;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;

    void Quit() { quitRequested = true; }
    void OpenURL(const std::string& url) { openedUrls.push_back(url); }
};

} // namespace ff
