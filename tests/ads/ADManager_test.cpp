// The ad manager: placements, rewards that belong to the last request, one
// manager kept across scene loads.
#include "ads/ADManager.hpp"

#include <gtest/gtest.h>

#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"

namespace ff {
namespace {

class ADManagerTest : public ::testing::Test {
protected:
    ADManagerTest() {
        engine.SetPrefs(&store);
        engine.RegisterScene("a", [](Engine& e) { e.CreateObject("thing"); });
        engine.LoadScene("a");
    }
    MemoryPreferenceStore store;
    Engine engine;
};

TEST_F(ADManagerTest, TheRewardBelongsToThePlacementRequestedLast) {
    int rewards = 0;
    ADManager::ShowAD(ADName::None, [&] { ++rewards; });
    EXPECT_EQ(ADManager::CurrentAD(), ADName::None) << "a request for None creates nothing";
    EXPECT_EQ(engine.Find("ADManager"), nullptr);

    ADManager::ShowAD(ADName::FreeCoinVideo, [&] { ++rewards; });
    EXPECT_EQ(ADManager::CurrentAD(), ADName::FreeCoinVideo);
    engine.Tick(1.0 / 60);
    ADManager::Instance().Video_CallBack();
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 2) << "the reward stays registered";

    ADManager::ShowAD(ADName::DetailAD);
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 2) << "a plain placement requested since takes the call-back";
}

TEST_F(ADManagerTest, OneManagerOutlivesSceneLoadsAndKeepsItsRewards) {
    int rewards = 0;
    ADManager::ShowAD(ADName::TipVideo, [&] { ++rewards; });
    Object* manager = engine.Find("ADManager");
    ASSERT_NE(manager, nullptr);
    engine.LoadScene("a");
    engine.Tick(1.0 / 60);
    EXPECT_EQ(engine.Find("ADManager"), manager);
    EXPECT_EQ(&ADManager::Instance(), manager->GetComponent<ADManager>());
    ADManager::Instance().Video_CallBack();
    EXPECT_EQ(rewards, 1) << "the first video of a run pays too";
    EXPECT_TRUE(engine.log().Contains("host: TipVideo"));
}

} // namespace
} // namespace ff
