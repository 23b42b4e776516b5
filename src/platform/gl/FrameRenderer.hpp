#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/KeptFrame.hpp"
#include "platform/gl/MultisampledFrame.hpp"
#include "platform/gl/ReducedFrame.hpp"
#include "platform/gl/SceneRenderer.hpp"
#include "platform/gl/TextureCache.hpp"
#include "platform/gl/UiRenderer.hpp"
#include "platform/gl/UnderLayer.hpp"
#include "platform/render/FrameDrawer.hpp"

namespace ff {
class Engine;
class Log;
}

namespace ff::gl {

/// Draws one whole frame of the game into the bound framebuffer: the 3D scene
/// from the main camera, then the UI's draw list on top. Needs a current GL
/// 3.3 context for its whole life. The frame step of both backends draws
/// through it (FrameDrawer).
class FrameRenderer final : public FrameDrawer {
public:
    /// Samples a pixel of the frames with 3D shapes in view, where the bound
    /// framebuffer has none of its own (the window's, the page's canvas); at
    /// most what the driver offers.
    static constexpr int kSamples = 4;

    /// Builds the renderer for a context of the given shader dialect, or
    /// returns nullptr with a one-line reason. Fonts, pictures and glyph files
    /// that cannot be used are reported to `log` when given (it must outlive
    /// the renderer).
    static std::unique_ptr<FrameRenderer> Create(const FontFiles& fonts, std::string& error,
                                                 ShaderTarget dialect = ShaderTarget::Desktop, Log* log = nullptr);

    /// Copies the glyph fields of `file` (made at build time, see GlyphBake)
    /// instead of rendering them, as far as they fit the fonts; whether any do.
    bool LoadGlyphBake(const std::filesystem::path& file);
    /// Like LoadGlyphBake, keeping the fields loaded so far (a page's fields
    /// of one more language); whether `file` brought any that fit.
    bool AddGlyphBake(const std::filesystem::path& file);

    /// Draws the engine's current state at `viewport` pixels, which should be
    /// the engine's screen size so that the UI lands where taps are tested.
    void Render(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer = {});

    /// Works out what a frame of the engine's current state would show (its
    /// UI draw list and 3D scene) without drawing it; pictures the UI needs
    /// are loaded. Valid until the next Prepare.
    void Prepare(const Engine& engine, glm::ivec2 viewport, const UiPointer& pointer = {}) override;
    /// Draws the frame last prepared into the bound framebuffer. In the
    /// desktop dialect a frame of the UI alone is drawn over a kept copy of
    /// the last such frame, only where the two differ, and copied out whole;
    /// a frame with 3D shapes in view bound for a single-sampled framebuffer
    /// is drawn with kSamples samples a pixel and resolved into it, unless its
    /// scene moved since the last frame: then the scene is drawn a sample a
    /// pixel at ReducedFrame's size, scaled up into it, and the UI drawn over
    /// it at full size.
    void Draw() override;
    /// In the desktop dialect a frame of the UI alone is then drawn into the
    /// bound framebuffer itself, where it changed since the last one drawn
    /// there when that is still in it, and whole otherwise; other frames are
    /// drawn as Draw says.
    void DrawNextInPlace(bool targetHoldsLast) override {
        inPlace_ = true;
        targetHoldsLast_ = targetHoldsLast;
    }
    std::optional<Rect> drawnPart() const override { return drawnPart_; }
    const UiDrawList& preparedUi() const override { return *uiListBuilt_; }
    const SceneView& preparedScene() const override { return sceneView_; }
    bool WantsStillFrame() const override { return scene_.wantsStillFrame(); }
    const SceneRenderer& sceneRenderer() const { return scene_; }
    const FontSet& fonts() const { return fonts_; }

private:
    FrameRenderer(const FontFiles& fonts, Log* log)
        : log_(log), fonts_(fonts, log), styles_(fonts_), textures_(log), uiList_(styles_), ui_(fonts_) {}

    /// For a frame of the UI alone drawn over the last one within `damage`:
    /// puts back what lies under the change from under_ into the bound
    /// framebuffer and returns the index of the first command still to draw,
    /// or 0 (all of them) when the change is not a steady one.
    std::size_t PutBackUnderChange(Rect damage);

    Log* log_;
    FontSet fonts_;
    std::optional<GlyphBake> bake_;
    FontSetStyles styles_;
    TextureCache textures_;
    SceneRenderer scene_;
    UiDrawListBuilder uiList_;
    UiRenderer ui_;
    const UiDrawList* uiListBuilt_ = nullptr;
    SceneView sceneView_;
    // OpenGL ES cannot copy into a multisampled framebuffer: there every
    // frame is drawn whole.
    bool keepFrames_ = true;
    bool targetAlpha_ = true; // whether the target has an alpha channel, which a resolve must match
    KeptFrame kept_;
    MultisampledFrame multisampled_;
    ReducedFrame reduced_;
    UiDrawList keptList_; // what kept_ holds, while it holds anything; or the target, drawn in place
    UnderLayer under_;
    std::size_t lastFirstChanged_ = 0; // FirstChangedCommand of the last frame of the UI alone drawn in part
    bool inPlace_ = false, targetHoldsLast_ = false; // asked for the next Draw
    std::optional<Rect> drawnPart_;
};

} // namespace ff::gl
