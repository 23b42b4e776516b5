// The card mover: a fold and a raise as steps of one degree eased in and
// out over repeating calls, each test of a stop angle before its move, the last request winning, and
// stop angles on the match scene's cards that really end both motions.
#include "presentation/fichaMover.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "GameFixture.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {
namespace {

constexpr double kStep = 0.01; // frames of one timed step each

class CardMoverTest : public ::testing::Test {
protected:
    /// An upright card of height 0.9 (local y scale) under a board node, with
    /// stop angles that end a fold a quarter turn down and a raise upright.
    fichaMover& MakeCard(bool player1 = true) {
        Object* board = engine.CreateObject("board");
        card_ = engine.CreateObject("ficha1", board);
        card_->localPosition = {1.0f, 2.0f, 3.0f};
        card_->localScale = {1.0f, 0.9f, 1.0f};
        auto* mover = card_->AddComponent<fichaMover>();
        mover->isPlayer1 = player1;
        mover->posOculta = 270.5f;
        mover->posVisible = 0.5f;
        return *mover;
    }
    /// Runs steps until the motion ends (at most `limit`); the steps run.
    int RunToRest(const fichaMover& m, int limit = 1000) {
        int steps = 0;
        while (m.enMovimiento() && steps < limit) {
            engine.Tick(kStep);
            ++steps;
        }
        return steps;
    }

    Engine engine;
    Object* card_ = nullptr;
};

TEST_F(CardMoverTest, AFoldTurnsInEqualStepsEasedInAndOutAndEndsOneCallAfterItsLastMove) {
    fichaMover& m = MakeCard();
    EXPECT_NEAR(m.bajarPos(), 0.005f, 1e-7f) << "a card 0.9 high shifts 0.005 a step";
    const glm::vec3 start = card_->position();
    m.BajarFicha();
    EXPECT_TRUE(m.isClosed) << "from the moment of the request";
    EXPECT_EQ(card_->position(), start) << "the first step comes with the next frame";
    // One call a 0.01 s frame (two in the first: asked between frames, the
    // first call is due at once). Every step is one degree with its shift;
    // few steps a frame as it sets off and lands, up to two in its middle.
    std::vector<int> perFrame;
    int made = 0;
    while (m.enMovimiento() && perFrame.size() < 200) {
        engine.Tick(kStep);
        // Degrees turned: the reading goes 0, 359, 358 ... down to 270.
        const int turned = static_cast<int>(std::lround(360.0f - m.Angulo())) % 360;
        perFrame.push_back(turned - made);
        made = turned;
        EXPECT_NEAR(card_->position().z - start.z, 0.005f * static_cast<float>(made), 1e-4f);
        EXPECT_NEAR(card_->position().y - start.y, -0.005f * static_cast<float>(made), 1e-4f);
        EXPECT_NEAR(card_->position().x, start.x, 1e-6f);
    }
    ASSERT_EQ(made, 90);
    for (const int n : perFrame) EXPECT_LE(n, 2);
    const auto sum = [&](std::size_t from, std::size_t to) {
        int total = 0;
        for (std::size_t i = from; i < to; ++i) total += perFrame[i];
        return total;
    };
    const std::size_t frames = perFrame.size();
    EXPECT_LT(sum(0, 10), sum(frames / 2 - 5, frames / 2 + 5)) << "slow off";
    EXPECT_LT(sum(frames - 11, frames), sum(frames / 2 - 5, frames / 2 + 5)) << "a soft landing";
    // All 90 steps are made by the 90th call, as evenly spaced steps were.
    EXPECT_LE(1 + frames, 91u);
    EXPECT_GE(1 + frames, 80u);
    EXPECT_EQ(perFrame.back(), 0) << "the last call only finds the stop";
    EXPECT_NEAR(m.Angulo(), 270.0f, 1e-3f);
    EXPECT_NEAR(card_->position().z - start.z, 0.45f, 1e-4f) << "half its height back";
    EXPECT_NEAR(card_->position().y - start.y, -0.45f, 1e-4f) << "and half its height down";
    EXPECT_NEAR(card_->forward().y, -1.0f, 1e-5f) << "flat, its picture (facing -z) up";
    EXPECT_FALSE(m.IsInvoking("ProcesoBajar"));
    EXPECT_TRUE(m.isClosed);
}

TEST_F(CardMoverTest, AFoldThatLandsSaysSoOnceAndARaiseOrARefoldOfAFlatCardDoesNot) {
    fichaMover& m = MakeCard();
    int landed = 0;
    m.onFolded = [&] { ++landed; };
    m.BajarFicha();
    for (int i = 0; i < 40; ++i) engine.Tick(kStep);
    EXPECT_EQ(landed, 0) << "not before it lies flat";
    RunToRest(m);
    EXPECT_EQ(landed, 1);
    m.BajarFicha(); // already flat: nothing moves
    RunToRest(m);
    m.SubirFicha();
    RunToRest(m);
    EXPECT_EQ(landed, 1);
}

TEST_F(CardMoverTest, ARaiseRetracesTheFoldInAsManySteps) {
    fichaMover& m = MakeCard();
    const glm::vec3 start = card_->position();
    const glm::quat upright = card_->rotation();
    m.BajarFicha();
    const int fold = RunToRest(m);
    m.SubirFicha();
    EXPECT_FALSE(m.isClosed) << "cleared when the raise starts";
    const int raise = RunToRest(m);
    EXPECT_EQ(raise, fold);
    EXPECT_NEAR(glm::distance(card_->position(), start), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(card_->rotation(), upright)), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Angulo(), 0.0f, 1e-3f);
    EXPECT_FALSE(m.IsInvoking("ProcesoSubir"));
}

TEST_F(CardMoverTest, TheLastRequestWinsAndTheCardTurnsBackFromWhereItIs) {
    fichaMover& m = MakeCard();
    const glm::vec3 standing = card_->position();
    // A quick un-cross: the fold turns back into a raise 30 degrees down.
    m.BajarFicha();
    for (int i = 0; i < 30; ++i) engine.Tick(kStep);
    m.SubirFicha();
    EXPECT_FALSE(m.isClosed);
    RunToRest(m);
    EXPECT_NEAR(m.Angulo(), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(card_->position(), standing), 0.0f, 1e-4f) << "back on its own path";
    EXPECT_FALSE(m.IsInvoking("ProcesoBajar"));

    // Cross, un-cross, cross again: it ends folded.
    m.BajarFicha();
    for (int i = 0; i < 20; ++i) engine.Tick(kStep);
    m.SubirFicha();
    for (int i = 0; i < 5; ++i) engine.Tick(kStep);
    m.BajarFicha();
    EXPECT_TRUE(m.isClosed);
    RunToRest(m);
    EXPECT_NEAR(m.Angulo(), 270.0f, 1e-3f);

    // A request in the direction already under way changes nothing.
    m.SubirFicha();
    const int once = RunToRest(m);
    m.BajarFicha();
    RunToRest(m);
    m.SubirFicha();
    for (int i = 0; i < 30; ++i) engine.Tick(kStep);
    m.SubirFicha();
    EXPECT_EQ(30 + RunToRest(m), once) << "the raise runs on as if asked once";
    EXPECT_NEAR(m.Angulo(), 0.0f, 1e-3f);
}

TEST_F(CardMoverTest, AFoldedCardGreysOutAndARaiseGivesItsColourBack) {
    fichaMover& m = MakeCard();
    auto* renderer = card_->AddComponent<Renderer>();
    renderer->material.color = {1.0f, 0.8f, 0.6f, 1.0f};
    m.BajarFicha();
    EXPECT_EQ(renderer->material.color, (Color{1.0f * 0.55f, 0.8f * 0.55f, 0.6f * 0.55f, 1.0f}));
    for (int i = 0; i < 10; ++i) engine.Tick(kStep);
    m.SubirFicha(); // a quick un-cross: back to its own colour at once
    EXPECT_EQ(renderer->material.color, (Color{1.0f, 0.8f, 0.6f, 1.0f}));
    m.BajarFicha();
    m.BajarFicha(); // asked twice: greyed once, not twice as dark
    RunToRest(m);
    EXPECT_EQ(renderer->material.color, (Color{1.0f * 0.55f, 0.8f * 0.55f, 0.6f * 0.55f, 1.0f}));
    m.SubirFicha();
    RunToRest(m);
    EXPECT_EQ(renderer->material.color, (Color{1.0f, 0.8f, 0.6f, 1.0f}));
}

TEST_F(CardMoverTest, AFoldOfAFoldedCardEndsOnItsFirstStepWithoutMoving) {
    fichaMover& m = MakeCard();
    m.BajarFicha();
    RunToRest(m);
    const glm::vec3 folded = card_->position();
    m.BajarFicha();
    EXPECT_TRUE(m.enMovimiento());
    EXPECT_EQ(RunToRest(m), 1);
    EXPECT_EQ(card_->position(), folded);
}

TEST_F(CardMoverTest, PlayerTwosCardsShiftTheOtherWayAlongZ) {
    const struct {
        bool player1;
        float foldDz;
    } cases[] = {{true, 0.005f}, {false, -0.005f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player1 ? "player 1" : "player 2");
        fichaMover& m = MakeCard(c.player1);
        const glm::vec3 start = card_->position();
        m.BajarFicha();
        for (int i = 0; i < 40; ++i) engine.Tick(kStep);
        const float down = 360.0f - m.Angulo(); // degrees, one step each
        EXPECT_NEAR(card_->position().z - start.z, down * c.foldDz, 1e-5f);
        RunToRest(m);
        m.SubirFicha();
        const glm::vec3 folded = card_->position();
        for (int i = 0; i < 40; ++i) engine.Tick(kStep);
        const float up = m.Angulo() - 270.0f;
        EXPECT_GT(up, 0.0f);
        EXPECT_NEAR(card_->position().z - folded.z, -up * c.foldDz, 1e-5f);
        EXPECT_NEAR(card_->position().y - folded.y, up * 0.005f, 1e-5f);
    }
}

TEST_F(CardMoverTest, TheDefaultStopAnglesNeverEndAFold) {
    fichaMover& m = MakeCard();
    m.posOculta = -90.0f;
    m.posVisible = 0.0f;
    m.BajarFicha();
    EXPECT_EQ(RunToRest(m, 720), 720) << "no angle from 0 to 360 lies in (0, -90]";
}

// --- the match scene's cards -------------------------------------------------------------

class SceneCardsTest : public testing::GameFixture {};

TEST_F(SceneCardsTest, EveryCardOfEveryDesignFoldsFlatAndStandsUpAsBefore) {
    for (int design = 0; design < 3; ++design) {
        SCOPED_TRACE("design " + std::to_string(design));
        prefs.SetInt("BOARD", design);
        Start("room1");
        for (const int side : {1, 2}) {
            const std::string board = "P" + std::to_string(side) + "Board" + std::to_string(design);
            for (int n = 1; n <= 24; ++n) {
                Object* card = engine.FindPath("//" + board + "/fichas/ficha" + std::to_string(n));
                ASSERT_NE(card, nullptr);
                auto* m = card->GetComponent<fichaMover>();
                ASSERT_NE(m, nullptr) << board << " card " << n;
                EXPECT_EQ(m->isPlayer1, side == 1);
                if (n != 1 && n != 24) continue; // one front and one back card moved per board
                const glm::vec3 standing = card->position();
                const glm::quat upright = card->rotation();
                m->BajarFicha();
                Wait(1.2);
                EXPECT_FALSE(m->enMovimiento()) << board << " card " << n << ": the fold ended";
                EXPECT_NEAR(-card->forward().y, 1.0f, 1e-4f) << board << " card " << n << ": flat, picture up";
                const glm::vec3 away = card->position() - standing;
                EXPECT_GT(side == 1 ? away.z : -away.z, 0.0f) << "tipped back, away from its owner";
                m->SubirFicha();
                Wait(1.2);
                EXPECT_FALSE(m->enMovimiento()) << board << " card " << n << ": the raise ended";
                EXPECT_LT(glm::distance(card->position(), standing), 1e-4f);
                EXPECT_NEAR(std::abs(glm::dot(card->rotation(), upright)), 1.0f, 1e-6f) << "leaning as before";
            }
        }
    }
}

} // namespace
} // namespace ff
