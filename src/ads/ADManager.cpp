#include "ads/ADManager.hpp"

#include "platform/scene/Engine.hpp"

namespace ff {

namespace {

constexpr const char* kNames[] = {"None", "FreeCoinVideo", "TipVideo", "DetailAD",
                                  "RecordAD", "SettingAD", "StartAD", "AskingAD"};

ADManager* Registered(Engine& engine) {
    for (Object* root : engine.Roots())
        if (root->name() == "ADManager")
            if (auto* manager = root->GetComponent<ADManager>(); manager && !root->destroyed()) return manager;
    return nullptr;
}

} // namespace

const char* ADNameText(ADName name) {
    const auto i = static_cast<std::size_t>(name);
    return i < std::size(kNames) ? kNames[i] : "None";
}

ADManager& ADManager::Instance() {
    Engine& engine = Engine::Current();
    if (ADManager* manager = Registered(engine)) return *manager;
    return *engine.CreateObject("ADManager")->AddComponent<ADManager>();
}

ADName ADManager::CurrentAD() {
    ADManager* manager = Registered(Engine::Current());
    return manager ? manager->currentAD : ADName::None;
}

void ADManager::ShowAD(ADName adName, CallBack callBack) {
    if (adName == ADName::None) return;
    ADManager& manager = Instance();
    manager.currentAD = adName;
    SetCallBack(adName, std::move(callBack));
    ShowAD(ADNameText(adName));
}

void ADManager::ShowAD(const std::string& name) {
    // No host activity is attached yet: the request is noted for developers and dropped.
    Engine::Current().log().Write("host: " + name);
}

void ADManager::SetCallBack(ADName adName, CallBack callBack) {
    const auto i = static_cast<std::size_t>(adName);
    if (i < kPlacements) Instance().callBacks_[i] = std::move(callBack);
}

void ADManager::Video_CallBack() {
    const auto i = static_cast<std::size_t>(currentAD);
    if (i < kPlacements && callBacks_[i]) {
        CallBack reward = callBacks_[i]; // a reward may request another placement
        reward();
    }
}

void ADManager::Awake() {
    // The host finds the manager by this name, whatever object it was placed on.
    if (gameObject()->parent() == nullptr) engine().DontDestroyOnLoad(gameObject());
}

void ADManager::OnDestroy() { callBacks_ = {}; }

} // namespace ff
