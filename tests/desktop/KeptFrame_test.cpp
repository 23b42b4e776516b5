// A menu frame drawn over the kept last one, only where it changed, holds the
// same pixels as the frame drawn whole by a renderer that never saw the last
// one. Needs a display (run under Xvfb); without one it is skipped.
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/gl/GlHeaders.hpp"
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
    };
    const Case cases[] = {
        {"a button fades", [](Engine& e) { LastShown<Image>(e)->CrossFadeAlpha(0.5f, 0.0, true); }},
        {"an image moves",
         [](Engine& e) { LastShown<Image>(e)->gameObject()->GetComponent<RectTransform>()->anchoredPosition += glm::vec2(37.0f, -21.0f); }},
        {"a text changes", [](Engine& e) { LastShown<Label>(e)->text = "Wq"; }},
        {"a picture goes", [](Engine& e) { LastShown<Image>(e)->gameObject()->SetActive(false); }},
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

        c.change(engine);
        engine.Tick(1.0 / 60.0);
        target.Bind();
        keeping->Render(engine, kSize);
        const gl::RgbaImage damaged = target.Read();

        auto fresh = gl::FrameRenderer::Create(gl::FontFiles::SystemDefault(), why);
        ASSERT_TRUE(fresh) << why;
        target.Bind();
        fresh->Render(engine, kSize);
        const gl::RgbaImage whole = target.Read();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;

        EXPECT_TRUE(before.pixels != whole.pixels) << c.name << ": the change shows";
        EXPECT_TRUE(damaged.pixels == whole.pixels) << c.name << ": the pixels differ";
    }
}

} // namespace
} // namespace ff::desktop
