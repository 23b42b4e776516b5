/*
 * Renders one engine frame without showing a window: a hidden window supplies the GL context, a
 * frame renderer draws into an offscreen target, and the pixels read back go to a PNG. Each step
 * needs the one before it, and the first failure ends the call with a reason in `error`.
 */
#include "platform/desktop/Screenshot.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/gl/FrameRenderer.hpp"
#include "platform/desktop/GameWindow.hpp"
#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/OffscreenTarget.hpp"

namespace ff::desktop {

bool TakeScreenshot(Engine& engine, const std::filesystem::path& out, std::string& error, glm::ivec2 size,
                    gl::ShaderTarget dialect) {
    WindowOptions options;
    options.es3 = dialect == gl::ShaderTarget::Web;
    options.visible = false;
    // The window can be tiny because the picture's size comes from the offscreen target.
    options.size = {64, 64};
    options.samples = 0;
    std::string why;
    // Declared before the renderer and target, so it is destroyed after them.
    auto window = GameWindow::Open(options, why);
    if (!window) {
        error = "no OpenGL context for the screenshot: " + why;
        return false;
    }
    auto renderer = gl::FrameRenderer::Create(gl::FontFiles::WithCjkCut(engine.resources().roots()), why, dialect, &engine.log());
    if (!renderer) {
        error = "the renderer could not start: " + why;
        return false;
    }
    gl::OffscreenTarget target;
    if (!target.Create(size, 4, why)) {
        error = why;
        return false;
    }
    engine.screenSize = glm::vec2(size);
    target.Bind();
    renderer->Render(engine, size);
    const gl::RgbaImage image = target.Read();
    // Asked after Read, so errors from the read-back count too.
    if (const GLenum problem = glGetError(); problem != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(problem) + " while drawing the screenshot";
        return false;
    }
    if (!gl::WritePng(out, image)) {
        error = "cannot write " + out.string();
        return false;
    }
    return true;
}

} // namespace ff::desktop
