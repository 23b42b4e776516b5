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

std::size_t FrameRenderer::PutBackUnderChange(Rect damage) {
    const UiDrawList& list = *uiListBuilt_;
    const std::size_t first = FirstChangedCommand(keptList_, list);
    // Only a change that starts at the same command as the last one did (a
    // wheel spinning, a countdown ticking) pays for drawing what lies under
    // it once, on its own: a change seen once would pay for nothing.
    const bool steady = first > 0 && first < list.commands.size() && first == lastFirstChanged_;
    lastFirstChanged_ = first;
    if (!steady) return 0;
    if (!under_.Holds(list, first) && !under_.Draw(ui_, list, first, sceneView_.viewport, textures_)) return 0;
    under_.CopyPartIntoBound(damage);
    return first;
}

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
        if (damage.max.x > damage.min.x && damage.max.y > damage.min.y) {
            const std::size_t from = targetHoldsLast ? PutBackUnderChange(damage) : 0;
            ui_.Render(*uiListBuilt_, viewport, textures_, damage, from);
        }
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
        // A frame in motion is drawn rough, a sample a pixel, which spares the
        // samples' memory traffic and the resolve; its scene over fewer
        // pixels, scaled up (a software renderer or a phone's GPU pays by the
        // pixel shaded), and the UI, which does not move with it, sharp over that.
        const bool rough = shapes && scene_.WouldDrawRough(sceneView_);
        const bool resolve = shapes && samples == 0 && !rough && multisampled_.Make(viewport, kSamples, targetAlpha_);
        const bool reduce = rough && samples == 0 && reduced_.Make(viewport);
        if (resolve) multisampled_.Bind();
        else if (reduce) reduced_.Bind();
        scene_.Render(sceneView_, textures_, covered, reduce ? reduced_.size() : glm::ivec2(0));
        if (reduce) reduced_.ScaleInto(static_cast<unsigned>(target));
        ui_.Render(*uiListBuilt_, viewport, textures_);
        if (resolve) multisampled_.ResolveInto(static_cast<unsigned>(target));
        return;
    }
    // The UI's backdrop hides the scene, so the frame is the list alone; where
    // the list did not change the kept pixels are already right.
    const Rect damage = kept ? DamagedArea(keptList_, *uiListBuilt_) : Rect{glm::vec2(0.0f), glm::vec2(viewport)};
    if (damage.max.x > damage.min.x && damage.max.y > damage.min.y) {
        kept_.Bind();
        const std::size_t from = kept ? PutBackUnderChange(damage) : 0;
        ui_.Render(*uiListBuilt_, viewport, textures_, damage, from);
    }
    kept_.CopyTo(static_cast<unsigned>(target));
    keptList_ = *uiListBuilt_;
}

} // namespace ff::gl
