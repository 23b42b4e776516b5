/*
 * Turns the engine's state into a frame in two steps that share one texture store: Prepare gathers
 * the UI list and a view of the scene, Draw renders them without going back to the engine, and
 * Render does both at once.
 */
#include "platform/desktop/FrameRenderer.hpp"

#include "platform/desktop/GlHeaders.hpp"

namespace ff::desktop {

std::unique_ptr<FrameRenderer> FrameRenderer::Create(const FontFiles& fonts, std::string& error, ShaderTarget dialect) {
    std::unique_ptr<FrameRenderer> r(new FrameRenderer(fonts));
    if (!r->scene_.Init(dialect, error) || !r->ui_.Init(dialect, error)) return nullptr;
    if (const GLenum problem = glGetError(); problem != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(problem) + " while setting up the renderer";
        return nullptr;
    }
    return r;
}

void FrameRenderer::Render(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer) {
    if (viewport.x <= 0 || viewport.y <= 0) return;
    Prepare(engine, viewport, pointer);
    Draw();
}

void FrameRenderer::Prepare(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer) {
    // Only the address of the list is kept, so what Build returned must stay alive and unchanged
    // until Draw has used it.
    uiListBuilt_ = &uiList_.Build(engine, glm::vec2(viewport), pointer, textures_);
    sceneView_ = CaptureScene(engine, viewport);
}

void FrameRenderer::Draw() {
    if (!uiListBuilt_ || sceneView_.viewport.x <= 0 || sceneView_.viewport.y <= 0) return;
    scene_.Render(sceneView_, textures_);
    ui_.Render(*uiListBuilt_, sceneView_.viewport, textures_);
}

} // namespace ff::desktop
