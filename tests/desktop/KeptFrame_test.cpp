// A menu frame drawn over the kept last one, only where it changed, holds the
// same pixels as the frame drawn whole by a renderer that never saw the last
// one, whether the last one is kept aside or is still in the target (drawn in
// place); a table frame drawn for a target without samples is smoothed as
// one drawn with them, also in OpenGL ES for a target without an alpha
// channel (the page's canvas). Needs a display (run under Xvfb); without one
// it is skipped.
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/MultisampledFrame.hpp"
#include "platform/gl/OffscreenTarget.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff::desktop {
namespace {

const glm::ivec2 kSize{960, 540};

template <typename T>
T* LastShown(Engine& engine) {
    T* found = nullptr;
    engine.ForEachObject([&](Object& o) {
        if (auto* c = o.GetComponent<T>(); c && o.activeInHierarchy()) found = c;
    });
    return found;
}

TEST(KeptFrame, DamagedMenuFrame) {
    WindowOptions options;
    options.visible = false;
    options.size = {64, 64};
    options.samples = 0;
    std::string why;
    auto window = GameWindow::Open(options, why);
    if (!window) GTEST_SKIP() << "no display: " << why;

    struct Case {
        const char* name;
        std::function<void(Engine&)> change;
        bool inPart; // the lists match command for command: only the change is redrawn
    };
    const Case cases[] = {
        {"a button fades", [](Engine& e) { LastShown<Image>(e)->CrossFadeAlpha(0.5f, 0.0, true); }, true},
        {"an image moves",
         [](Engine& e) { LastShown<Image>(e)->gameObject()->GetComponent<RectTransform>()->anchoredPosition += glm::vec2(37.0f, -21.0f); },
         true},
        {"a text changes", [](Engine& e) { LastShown<Label>(e)->text = "Wq"; }, true},
        {"a picture goes", [](Engine& e) { LastShown<Image>(e)->gameObject()->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        MemoryPreferenceStore store;
        std::ostringstream out, err;
        ScriptDriver driver(store, out, err);
        std::istringstream script("start\nwait 1\n");
        ASSERT_EQ(driver.Run(script), 0) << c.name;
        Engine& engine = driver.engine();
        engine.screenSize = glm::vec2(kSize);

        gl::OffscreenTarget target;
        ASSERT_TRUE(target.Create(kSize, 0, why)) << why;
        auto keeping = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
        ASSERT_TRUE(keeping) << why;
        target.Bind();
        keeping->Render(engine, kSize);
        const gl::RgbaImage before = target.Read();

        // The same two frames drawn into a target of their own, in place.
        gl::OffscreenTarget own;
        ASSERT_TRUE(own.Create(kSize, 0, why)) << why;
        auto inPlace = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
        ASSERT_TRUE(inPlace) << why;
        own.Bind();
        inPlace->Prepare(engine, kSize);
        inPlace->DrawNextInPlace(false);
        inPlace->Draw();
        ASSERT_TRUE(inPlace->drawnPart()) << c.name << ": a menu frame can be drawn in place";
        EXPECT_TRUE(*inPlace->drawnPart() == (Rect{glm::vec2(0.0f), glm::vec2(kSize)})) << c.name << ": the first is whole";

        c.change(engine);
        engine.Tick(1.0 / 60.0);
        target.Bind();
        keeping->Render(engine, kSize);
        const gl::RgbaImage damaged = target.Read();
        own.Bind();
        inPlace->Prepare(engine, kSize);
        inPlace->DrawNextInPlace(true);
        inPlace->Draw();
        const std::optional<Rect> part = inPlace->drawnPart();
        const gl::RgbaImage drawnInPlace = own.Read();

        auto fresh = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
        ASSERT_TRUE(fresh) << why;
        target.Bind();
        fresh->Render(engine, kSize);
        const gl::RgbaImage whole = target.Read();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;

        EXPECT_TRUE(before.pixels != whole.pixels) << c.name << ": the change shows";
        EXPECT_TRUE(damaged.pixels == whole.pixels) << c.name << ": the pixels differ";
        EXPECT_TRUE(drawnInPlace.pixels == whole.pixels) << c.name << ": the pixels drawn in place differ";
        ASSERT_TRUE(part) << c.name;
        const float area = part->size().x * part->size().y, screen = static_cast<float>(kSize.x * kSize.y);
        EXPECT_GT(area, 0.0f) << c.name << ": the change is in the part shown";
        if (c.inPart) {
            EXPECT_LT(area, 0.5f * screen) << c.name << ": only the change is shown";
        } else {
            EXPECT_EQ(area, screen) << c.name << ": a list that does not match is drawn whole";
        }
    }
}

// The roulette spinning changes the same commands every frame: from the
// second such frame on, what lies under the wheel comes from a layer drawn
// once. Frame after frame, kept aside or drawn in place, the pixels are those
// of the frame drawn whole.
TEST(KeptFrame, SteadyChangeOverALayerDrawnOnce) {
    WindowOptions options;
    options.visible = false;
    options.size = {64, 64};
    options.samples = 0;
    std::string why;
    auto window = GameWindow::Open(options, why);
    if (!window) GTEST_SKIP() << "no display: " << why;

    MemoryPreferenceStore store;
    std::ostringstream out, err;
    ScriptDriver driver(store, out, err);
    std::istringstream script("seed 7\nnow 2026-12-23T10:00:00Z\npref-int GAMES_DONE 5\n"
                              "pref-text NEXT_CHEST \"2026-12-23 20:00:00\"\nstart\n"
                              "tap //ShowPanelGifts\ntap //spinRoulette\nwait 1\n");
    ASSERT_EQ(driver.Run(script), 0) << err.str();
    Engine& engine = driver.engine();
    engine.screenSize = glm::vec2(kSize);

    gl::OffscreenTarget kept, own, fresh;
    ASSERT_TRUE(kept.Create(kSize, 0, why) && own.Create(kSize, 0, why) && fresh.Create(kSize, 0, why)) << why;
    auto keeping = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
    auto inPlace = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
    ASSERT_TRUE(keeping && inPlace) << why;
    gl::RgbaImage first;
    for (int frame = 0; frame < 5; ++frame) {
        if (frame > 0) engine.Tick(1.0 / 60.0);
        kept.Bind();
        keeping->Render(engine, kSize);
        own.Bind();
        inPlace->Prepare(engine, kSize);
        inPlace->DrawNextInPlace(frame > 0);
        inPlace->Draw();
        const std::optional<Rect> part = inPlace->drawnPart();
        auto whole = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
        ASSERT_TRUE(whole) << why;
        fresh.Bind();
        whole->Render(engine, kSize);
        const gl::RgbaImage expected = fresh.Read();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
        if (frame == 0) first = expected;
        EXPECT_TRUE(kept.Read().pixels == expected.pixels) << "frame " << frame << ": the kept frame's pixels differ";
        EXPECT_TRUE(own.Read().pixels == expected.pixels) << "frame " << frame << ": the pixels drawn in place differ";
        ASSERT_TRUE(part) << "frame " << frame;
        if (frame > 0) {
            EXPECT_LT(part->size().x * part->size().y, 0.5f * static_cast<float>(kSize.x * kSize.y)) << "frame " << frame;
        }
    }
    engine.Tick(1.0 / 60.0);
    fresh.Bind();
    gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why)->Render(engine, kSize);
    EXPECT_TRUE(fresh.Read().pixels != first.pixels) << "the wheel did not turn";
}

TEST(KeptFrame, TableFrameWithoutSamplesOfItsOwn) {
    WindowOptions options;
    options.visible = false;
    options.size = {64, 64};
    options.samples = 0;
    std::string why;
    auto window = GameWindow::Open(options, why);
    if (!window) GTEST_SKIP() << "no display: " << why;

    MemoryPreferenceStore store;
    std::ostringstream out, err;
    ScriptDriver driver(store, out, err);
    std::istringstream script("pref-int PLAYERS 1\nstart room1\nwait 8\n");
    ASSERT_EQ(driver.Run(script), 0) << err.str();
    Engine& engine = driver.engine();
    engine.screenSize = glm::vec2(kSize);

    // Drawn as the window draws it (no samples in the target), and into a
    // target with samples of its own, as screenshots are.
    const auto draw = [&](int samples, bool inPlace) {
        gl::OffscreenTarget target;
        EXPECT_TRUE(target.Create(kSize, samples, why)) << why;
        auto renderer = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
        EXPECT_TRUE(renderer) << why;
        if (!renderer) return gl::RgbaImage{};
        target.Bind();
        renderer->Prepare(engine, kSize);
        if (inPlace) renderer->DrawNextInPlace(true);
        renderer->Draw();
        // Shapes in view: never in place, always presented whole.
        EXPECT_FALSE(renderer->drawnPart());
        return target.Read();
    };
    const gl::RgbaImage single = draw(0, true);
    const gl::RgbaImage sampled = draw(gl::FrameRenderer::kSamples, false);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_FALSE(single.pixels.empty());
    EXPECT_TRUE(single.pixels == sampled.pixels) << "the edges of the shapes are not smoothed alike";
}

// The page's canvas has no alpha channel, and OpenGL ES resolves samples only
// into a target of the same colour format: the frame must still land on it.
TEST(KeptFrame, WebTableFrameOnATargetWithoutAlpha) {
    WindowOptions options;
    options.es3 = true;
    options.visible = false;
    options.size = {64, 64};
    options.samples = 0;
    std::string why;
    auto window = GameWindow::Open(options, why);
    if (!window) GTEST_SKIP() << "no display: " << why;

    MemoryPreferenceStore store;
    std::ostringstream out, err;
    ScriptDriver driver(store, out, err);
    std::istringstream script("pref-int PLAYERS 1\nstart room1\nwait 8\n");
    ASSERT_EQ(driver.Run(script), 0) << err.str();
    Engine& engine = driver.engine();
    engine.screenSize = glm::vec2(kSize);
    const auto renderer = [&] {
        auto r = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why, gl::ShaderTarget::Web);
        EXPECT_TRUE(r) << why;
        return r;
    };

    // Into a target with samples of its own, as screenshots are.
    gl::OffscreenTarget sampledTarget;
    ASSERT_TRUE(sampledTarget.Create(kSize, gl::FrameRenderer::kSamples, why)) << why;
    auto first = renderer();
    ASSERT_TRUE(first);
    sampledTarget.Bind();
    first->Render(engine, kSize);
    const gl::RgbaImage sampled = sampledTarget.Read();

    // Into a single-sampled RGB target, as the canvas is.
    unsigned fbo = 0, colour = 0, depth = 0;
    ASSERT_TRUE(gl::MakeSampledFramebuffer(kSize, 0, fbo, colour, depth, false));
    auto second = renderer();
    ASSERT_TRUE(second);
    second->Render(engine, kSize);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kSize.x) * kSize.y * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize.x, kSize.y, GL_RGBA, GL_UNSIGNED_BYTE, canvas.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);

    // The same colours (rows bottom-up here, top-down in the picture).
    std::size_t differing = 0;
    for (int y = 0; y < kSize.y; ++y)
        for (int x = 0; x < kSize.x; ++x)
            for (int c = 0; c < 3; ++c)
                if (canvas[(static_cast<std::size_t>(kSize.y - 1 - y) * kSize.x + x) * 4 + c] != sampled.At(x, y)[c])
                    ++differing;
    EXPECT_EQ(differing, 0u) << "the frame did not reach the target as a sampled one";
}

} // namespace
} // namespace ff::desktop
