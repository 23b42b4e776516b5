#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/HostActivity.hpp"
#include "platform/scene/Component.hpp"
#include "platform/schedule/Sequence.hpp"

namespace ff {

class Resources;

/// What the demo host answers and shows, read from "host.xml" among the
/// resources:
///   <host videoSeconds="5">
///     <answer method="SetEmail">support</answer>
///     <answer method="SetMoreGame">1</answer>   <!-- "-1" hides the element -->
///     <page method="MoreGame">host/moregames.html</page>
///   </host>
/// A missing file, element or attribute keeps the defaults below.
struct DemoHostSettings {
    /// How long a reward video plays before it counts as watched, in seconds.
    double videoSeconds = 5.0;
    /// The answer to each publisher question, by host method.
    std::vector<std::pair<std::string, std::string>> answers{
        {"SetEmail", "support"}, {"SetMoreGame", "1"}, {"SetPolicy", "1"}};
    /// The local page each page method opens, a path under a resource folder.
    std::vector<std::pair<std::string, std::string>> pages{
        {"MoreGame", "host/moregames.html"}, {"Policy", "host/policy.html"}};
    /// Where the pages open. Without a prefix (the desktop) a page is the
    /// file under the first resource folder that has it, opened as a
    /// percent-encoded file:// link; with one (a browser, whose file links
    /// are blocked) it is the prefix followed by the page's path,
    /// percent-encoded: "./" opens "./host/policy.html", the copy served
    /// beside the page. Either way a path that could lead out of its folder
    /// ("..", absolute, a link out of it) is refused with a log line. Not
    /// read from host.xml: the backend sets it.
    std::optional<std::string> pageUrlPrefix;

    /// The settings of `xml`; what it lacks (or all, when it does not parse) keeps the defaults.
    static DemoHostSettings Parse(std::string_view xml);
    /// The settings of "host.xml" in `resources`, or the defaults without it.
    static DemoHostSettings Load(const Resources& resources);
    /// The answer for `method`, or nullptr.
    const std::string* AnswerFor(const std::string& method) const;
    /// The page for `method`, or nullptr.
    const std::string* PageFor(const std::string& method) const;
};

/// A local stand-in for the app's host that a player can use on the
/// desktop: a reward video is a full-screen overlay with a countdown and a
/// close control, and it reports the video watched ("Video_CallBack" to
/// "ADManager") only when the countdown ran out; the publisher questions get
/// the settings' answers; the page methods open local pages through the
/// device's link handler; "CleanPackageData" asks for a confirmation, then
/// removes every stored key and opens the menu, as the app starting again
/// after its data was cleared (the menu's start writes the first-start
/// defaults). Every other method (the plain placements) shows nothing.
class DemoHost final : public HostActivity {
public:
    explicit DemoHost(DemoHostSettings settings = {}) : settings_(std::move(settings)) {}

    void Call(Engine& engine, const std::string& method, const std::vector<std::string>& args) override;
    const DemoHostSettings& settings() const { return settings_; }

    /// Names of the overlays' root objects, kept across scene loads.
    static constexpr const char* kVideoObject = "HostVideo";
    static constexpr const char* kConfirmObject = "HostConfirm";
    /// The scene the app opens on after its data was cleared.
    static constexpr const char* kRestartScene = "menu";
    /// Drawn above every canvas of the game.
    static constexpr int kSortOrder = 1000000;

private:
    void ShowVideo(Engine& engine, const std::string& method);
    void AskToClear(Engine& engine);
    void OpenPage(Engine& engine, const std::string& page);

    DemoHostSettings settings_;
};

/// The demo host's video: counts down in real seconds (whatever the game's
/// time scale), shows what is left, and reports the video watched when it
/// ran out; Close ends it without reward.
class DemoVideo final : public Component {
    FF_COMPONENT(DemoVideo)
public:
    /// Seconds still to play.
    FF_FIELD(double, secondsLeft) = 5.0;
    /// Ends the video now, without reward.
    FF_METHOD(Close);
    void Awake() override;
    void Start() override;

private:
    Sequence Play();
    double startedAt_ = 0.0; // real seconds since the engine started
    void ShowLeft();
    bool done_ = false;
};

} // namespace ff
