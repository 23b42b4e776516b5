#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// An ad placement; its name is also the host method asked to act on it.
enum class ADName { None = 0, FreeCoinVideo, TipVideo, DetailAD, RecordAD, SettingAD, StartAD, AskingAD };

/// The host method name of a placement ("TipVideo"), "None" for None.
const char* ADNameText(ADName name);
/// True for the placements that show a reward video (FreeCoinVideo, TipVideo).
bool IsRewardPlacement(ADName name);

/// The single entry point of every ad placement and reward video. One manager
/// lives for the whole run, on the object "ADManager" kept across scene loads
/// (the host addresses it by that name); the placement requested last and the
/// callbacks are static, one copy for the app. A request names a placement and
/// may leave a reward to run when the host reports the video watched
/// (Video_CallBack).
class ADManager final : public Component {
    FF_COMPONENT(ADManager)
public:
    using CallBack = std::function<void()>;

    /// Requests `adName` and registers `callBack` for it (empty for plain
    /// placements), then asks the host to act on it. A request for None does
    /// nothing at all.
    static void ShowAD(ADName adName, CallBack callBack = {});
    /// Asks the host to run its method `name`, without arguments; a failure is dropped.
    static void ShowAD(const std::string& name);
    /// Replaces the callback of `adName`.
    static void SetCallBack(ADName adName, CallBack callBack);
    /// The manager in use: the registered one, else one found in the loaded
    /// scenes, else a new one (CreateInstance).
    static ADManager& Instance();
    /// The placement requested last.
    static ADName CurrentAD();
    /// The rewards of `adName` paid since the program started: each watched
    /// video whose callback ran counts once, just before its callback runs,
    /// so that whatever the callback changes (a wallet's balance) can be told
    /// apart from a change made anywhere else. Readers compare it with a
    /// count they took before; it never goes down, not even when a manager
    /// goes. 0 for plain placements.
    static int RewardsPaid(ADName adName);
    /// The callback of every placement, built (all empty) when there is none yet.
    static std::map<ADName, CallBack>& CallBackDictionary();
    /// Creates the object "ADManager" with a manager on it, registers that
    /// manager and builds the callback map afresh.
    static void CreateInstance();
    /// Builds a new callback map: every placement, None included, empty.
    static void InitCallBacks();

    /// The host reports a reward video watched: runs the callback of the
    /// reward placement requested last (FreeCoinVideo or TipVideo), once per
    /// request: a second report with no new request pays nothing; plain placements requested while the video played change
    /// nothing, and plain placements never run a callback. The callback stays
    /// registered until the next request of its placement replaces it. The
    /// host reaches it as the receiver "Video_CallBack" of the object.
    FF_METHOD(Video_CallBack);

    /// Registers the manager when none is, listens to the host, and keeps its
    /// object across scene loads. Nothing later empties the callbacks: the
    /// video whose request created the manager pays like any other.
    void Awake() override;
    void OnDestroy() override;

    /// The placement requested last (driver: 0 to 7).
    FF_READ_ONLY(currentAD, static_cast<int>(currentAD_));

private:
    static ADManager* instance_;
    static ADName currentAD_;
    static ADName lastReward_; // the reward placement requested last and not paid yet
    static std::map<ADName, CallBack>* callBacks_;
};

} // namespace ff
