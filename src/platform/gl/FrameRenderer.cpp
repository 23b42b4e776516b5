#include "platform/gl/FrameRenderer.hpp"

#include <utility>
#include <variant>

#include "platform/gl/GlHeaders.hpp"
#include "platform/render/FrameDamage.hpp"

namespace ff::gl {

std::unique_ptr<FrameRenderer> FrameRenderer::Create(const FontFiles& fonts, std::string& error, ShaderTarget dialect,
                                                     Log* log) {
    std::unique_ptr<FrameRenderer> r(new FrameRenderer(fonts, log));
    r->keepFrames_ = dialect == ShaderTarget::Desktop;
    // The page's canvas is made without an alpha channel (the page shows
    // nothing through it); the window's framebuffer has one.
    r->targetAlpha_ = dialect == ShaderTarget::Desktop;
    if (!r->scene_.Init(dialect, error) || !r->ui_.Init(dialect, error)) return nullptr;
    if (const GLenum problem = glGetError(); problem != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(problem) + " while setting up the renderer";
        return nullptr;
    }
    return r;
}

bool FrameRenderer::LoadGlyphBake(const std::filesystem::path& file) {
    ui_.UseGlyphBake(nullptr);
    bake_ = GlyphBake::Load(file, fonts_, log_);
    if (!bake_ || bake_->size() == 0) return false;
    ui_.UseGlyphBake(&*bake_);
    return true;
}

bool FrameRenderer::AddGlyphBake(const std::filesystem::path& file) {
    if (!bake_) return LoadGlyphBake(file);
    auto more = GlyphBake::Load(file, fonts_, log_);
    if (!more || more->size() == 0) return false;
    bake_->Merge(std::move(*more));
    return true;
}

void FrameRenderer::Render(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer) {
    if (viewport.x <= 0 || viewport.y <= 0) return;
    Prepare(engine, viewport, pointer);
    Draw();
}

void FrameRenderer::Prepare(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer) {
    uiListBuilt_ = &uiList_.Build(engine, glm::vec2(viewport), pointer, textures_);
    sceneView_ = CaptureScene(engine, viewport);
}

namespace {

// Whether the list starts with an opaque square fill over the whole screen
// (a menu's backdrop): nothing of the 3D scene would show through.
bool CoversScreen(const UiDrawList& list) {
    if (list.commands.empty() || list.commands.front().clip) return false;
    const auto* fill = std::get_if<UiFill>(&list.commands.front().shape);
    return fill && fill->blur == 0.0f && fill->radius == 0.0f && fill->top.a >= 1.0f && fill->bottom.a >= 1.0f &&
           fill->rect.min.x <= 0.0f && fill->rect.min.y <= 0.0f && fill->rect.max.x >= list.screen.x &&
           fill->rect.max.y >= list.screen.y;
}

} // namespace

void FrameRenderer::Draw() {
    const bool inPlace = std::exchange(inPlace_, false);
    const bool targetHoldsLast = std::exchange(targetHoldsLast_, false);
    drawnPart_.reset();
    if (!uiListBuilt_ || sceneView_.viewport.x <= 0 || sceneView_.viewport.y <= 0) return;
    const glm::ivec2 viewport = sceneView_.viewport;
    const bool uiAlone = keepFrames_ && CoversScreen(*uiListBuilt_);
    if (uiAlone && inPlace) {
        // The target is its own kept frame: no copy, and only the changed
        // part goes on screen.
        kept_.Forget();
        const Rect whole{glm::vec2(0.0f), glm::vec2(viewport)};
        const Rect damage = targetHoldsLast ? DamagedArea(keptList_, *uiListBuilt_) : whole;
        if (damage.max.x > damage.min.x && damage.max.y > damage.min.y)
            ui_.Render(*uiListBuilt_, viewport, textures_, damage);
        keptList_ = *uiListBuilt_;
        drawnPart_ = damage;
        return;
    }
    const bool kept = uiAlone && kept_.Keep(viewport);
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (!uiAlone || !kept_.ready()) {
        kept_.Forget();
        const bool covered = CoversScreen(*uiListBuilt_);
        // Shapes in view need their edges smoothed by samples; a single-sampled
        // target (the window's, the page's canvas) gets them from a
        // multisampled frame resolved into it. The UI smooths its own edges,
        // so frames without shapes go straight to the target.
        const bool shapes = !covered && sceneView_.hasCamera && sceneView_.AnyVisible();
        GLint samples = 0;
        if (shapes) glGetIntegerv(GL_SAMPLES, &samples);
        // A frame in motion is drawn rough, a sample a pixel: straight into
        // the target, which spares the samples' memory traffic and the resolve.
        const bool resolve = shapes && samples == 0 && !scene_.WouldDrawRough(sceneView_) &&
                             multisampled_.Make(viewport, kSamples, targetAlpha_);
        if (resolve) multisampled_.Bind();
        scene_.Render(sceneView_, textures_, covered);
        ui_.Render(*uiListBuilt_, viewport, textures_);
        if (resolve) multisampled_.ResolveInto(static_cast<unsigned>(target));
        return;
    }
    // The UI's backdrop hides the scene, so the frame is the list alone; where
    // the list did not change the kept pixels are already right.
    const Rect damage = kept ? DamagedArea(keptList_, *uiListBuilt_) : Rect{glm::vec2(0.0f), glm::vec2(viewport)};
    if (damage.max.x > damage.min.x && damage.max.y > damage.min.y) {
        kept_.Bind();
        ui_.Render(*uiListBuilt_, viewport, textures_, damage);
    }
    kept_.CopyTo(static_cast<unsigned>(target));
    keptList_ = *uiListBuilt_;
}

} // namespace ff::gl
