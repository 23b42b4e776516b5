#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// An ad placement; its name is also the host method asked to act on it.
enum class ADName { None = 0, FreeCoinVideo, TipVideo, DetailAD, RecordAD, SettingAD, StartAD, AskingAD };

/// The host method name of a placement ("TipVideo"), "None" for None.
const char* ADNameText(ADName name);

/// The single entry point of every ad placement and reward video. One manager
/// lives for the whole run, on the object "ADManager" kept across scene loads
/// (the host addresses it by that name). A request names a placement and may
/// leave a reward to run when the host reports the video watched
/// (Video_CallBack); the reward belongs to the placement requested last.
class ADManager final : public Component {
    FF_COMPONENT(ADManager)
public:
    using CallBack = std::function<void()>;

    /// Requests `adName` and registers `callBack` for it (empty for plain
    /// placements). A request for None does nothing at all.
    static void ShowAD(ADName adName, CallBack callBack = {});
    /// Asks the host to run its method `name`, without arguments; a failure is dropped.
    static void ShowAD(const std::string& name);
    /// Replaces the reward of `adName`.
    static void SetCallBack(ADName adName, CallBack callBack);
    /// The manager in use: the registered one, else one found in the loaded
    /// scenes, else a new one.
    static ADManager& Instance();
    /// The placement requested last.
    static ADName CurrentAD();

    /// The host reports a reward video watched: runs the reward of the
    /// placement requested last, if it has one; the reward stays registered.
    FF_METHOD(Video_CallBack);

    /// Keeps the manager's object across scene loads. Rewards registered
    /// before it woke are kept, so the first video of a run pays like any other.
    void Awake() override;
    void OnDestroy() override;

    /// The placement requested last (driver: 0 to 7).
    FF_FIELD(ADName, currentAD) = ADName::None;

private:
    static constexpr std::size_t kPlacements = 8;
    std::array<CallBack, kPlacements> callBacks_{};
};

} // namespace ff
