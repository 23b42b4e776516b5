#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/gl/FontSet.hpp"
#include "platform/gl/GlProgram.hpp"
#include "platform/gl/GlyphAtlas.hpp"
#include "platform/render/UiDrawList.hpp"

namespace ff::gl {

class TextureCache;

/// Rasterises a UI draw list over the scene: fills and pictures as rounded,
/// anti-aliased rectangles (soft-edged where they are shadows), glyph runs as
/// distance-field text from the font atlas, each inside its clip rectangle.
/// What is drawn, and how it looks, the list has decided.
class UiRenderer {
public:
    /// `fonts` must outlive the renderer.
    explicit UiRenderer(const FontSet& fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Makes the program (in the context's shader dialect), buffers and atlas
    /// texture; needs a current GL context.
    bool Init(ShaderTarget dialect, std::string& error);
    /// Glyph fields made ahead, copied rather than rendered; `bake` must
    /// outlive the renderer.
    void UseGlyphBake(const GlyphBake* bake) { atlas_.UseBake(bake); }
    /// Draws `list` over the bound framebuffer of `viewport` pixels, which
    /// should be the list's screen size. With `only`, nothing outside that
    /// rectangle (screen pixels, y down) is touched. Only the commands from
    /// index `first` up to (not including) `last` are drawn: the layers of a
    /// frame can be drawn apart, in order.
    void Render(const UiDrawList& list, glm::ivec2 viewport, TextureCache& textures,
                const std::optional<Rect>& only = std::nullopt, std::size_t first = 0,
                std::size_t last = static_cast<std::size_t>(-1));

private:
    ShaderTarget dialect_ = ShaderTarget::Desktop;
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;
        glm::vec4 shape;
        float mode;
    };
    struct Batch {
        unsigned texture;
        glm::ivec4 scissor; // x, y, w, h in GL's bottom-up pixels; w < 0 for none
        int first;
        int count;
    };

    /// With `only`, the commands that touch nothing inside it are left out.
    void Rasterise(const UiDrawList& list, TextureCache& textures, const std::optional<Rect>& only, std::size_t first,
                   std::size_t last);
    /// `angle` turns the quad about the centre of `r` (radians, counter-clockwise on screen).
    void AddRect(Rect r, glm::vec4 top, glm::vec4 bottom, float radius, float mode, float soft, unsigned texture,
                 glm::vec2 uv0 = glm::vec2(0.0f), glm::vec2 uv1 = glm::vec2(1.0f), float angle = 0.0f);
    void AddGlyphs(const UiGlyphRun& run);
    void AddGlyphQuad(Rect r, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float mode, float pxPerTexel, float soft);
    void Push(unsigned texture, const Vertex* v, int count);

    const FontSet& fonts_;
    GlyphAtlas atlas_;
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, atlasTexture_ = 0, whiteTexture_ = 0;
    int uploadedGeneration_ = -1;
    glm::ivec2 viewport_{0};
    std::optional<Rect> clip_;

    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

} // namespace ff::gl
