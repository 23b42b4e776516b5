#include "ads/ADManager.hpp"

#include <array>
#include <memory>

#include "platform/host/HostActivity.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {

namespace {

constexpr const char* kNames[] = {"None", "FreeCoinVideo", "TipVideo", "DetailAD",
                                  "RecordAD", "SettingAD", "StartAD", "AskingAD"};

// Owned here, so that the map outlives every scene and dies with the program.
std::unique_ptr<std::map<ADName, ADManager::CallBack>>& Map() {
    static std::unique_ptr<std::map<ADName, ADManager::CallBack>> map;
    return map;
}

// Per placement, for the whole program (see ADManager::RewardsPaid).
std::array<int, std::size(kNames)>& Paid() {
    static std::array<int, std::size(kNames)> paid{};
    return paid;
}

ADManager* FindPlaced(Engine& engine) {
    ADManager* found = nullptr;
    engine.ForEachObject([&found](Object& o) {
        if (found || o.destroyed()) return;
        found = o.GetComponent<ADManager>();
    });
    return found;
}

} // namespace

ADManager* ADManager::instance_ = nullptr;
ADName ADManager::currentAD_ = ADName::None;
ADName ADManager::lastReward_ = ADName::None;
std::map<ADName, ADManager::CallBack>* ADManager::callBacks_ = nullptr;

const char* ADNameText(ADName name) {
    const auto i = static_cast<std::size_t>(name);
    return i < std::size(kNames) ? kNames[i] : "None";
}

bool IsRewardPlacement(ADName name) { return name == ADName::FreeCoinVideo || name == ADName::TipVideo; }

ADManager& ADManager::Instance() {
    if (instance_) return *instance_;
    if (ADManager* placed = FindPlaced(Engine::Current())) {
        instance_ = placed;
        return *placed;
    }
    CreateInstance();
    return *instance_;
}

void ADManager::CreateInstance() {
    ADManager* manager = Engine::Current().CreateObject("ADManager")->AddComponent<ADManager>();
    instance_ = manager; // also when another manager was registered before
    InitCallBacks();
}

void ADManager::InitCallBacks() {
    auto map = std::make_unique<std::map<ADName, CallBack>>();
    for (std::size_t i = 0; i < std::size(kNames); ++i) (*map)[static_cast<ADName>(i)] = {};
    Map() = std::move(map);
    callBacks_ = Map().get();
}

std::map<ADName, ADManager::CallBack>& ADManager::CallBackDictionary() {
    if (!callBacks_) InitCallBacks();
    return *callBacks_;
}

ADName ADManager::CurrentAD() { return currentAD_; }

int ADManager::RewardsPaid(ADName adName) {
    const auto i = static_cast<std::size_t>(adName);
    return i < Paid().size() ? Paid()[i] : 0;
}

void ADManager::ShowAD(ADName adName, CallBack callBack) {
    if (adName == ADName::None) return;
    if (!instance_) CreateInstance();
    currentAD_ = adName;
    if (IsRewardPlacement(adName)) lastReward_ = adName;
    SetCallBack(adName, std::move(callBack));
    ShowAD(ADNameText(adName));
}

void ADManager::ShowAD(const std::string& name) { Host::Call(name); }

void ADManager::SetCallBack(ADName adName, CallBack callBack) { CallBackDictionary()[adName] = std::move(callBack); }

void ADManager::Video_CallBack() {
    if (!IsRewardPlacement(lastReward_)) return;
    const auto found = CallBackDictionary().find(lastReward_);
    // One report pays one request: a report with no video asked for since
    // (a repeated or stray message) pays nothing.
    lastReward_ = ADName::None;
    if (found == CallBackDictionary().end() || !found->second) return;
    CallBack reward = found->second; // a reward may request another placement
    ++Paid()[static_cast<std::size_t>(found->first)];
    reward();
}

void ADManager::Awake() {
    if (!instance_) instance_ = this;
    RegisterReceiver(*this, "Video_CallBack", [this](const std::string&) { Video_CallBack(); });
    // Kept from its first moment: a request made just before a scene load
    // must find the same manager, under the name the host addresses, after it.
    if (gameObject()->parent() == nullptr) engine().DontDestroyOnLoad(gameObject());
}

void ADManager::OnDestroy() {
    if (instance_ != this) return;
    // The manager goes only with its engine: the next one starts from nothing.
    instance_ = nullptr;
    currentAD_ = lastReward_ = ADName::None;
    Map().reset();
    callBacks_ = nullptr;
}

} // namespace ff
